# The drawing bridge carries its web page inside the program: the files under
# src/kalidraw/web/dist (and the server's built-in status page) are turned
# into a generated source of the core library at build time.
set(VAREK_KALIDRAW_WEB_ROOT ${PROJECT_SOURCE_DIR}/src/kalidraw/web/dist)
set(VAREK_KALIDRAW_BUILTIN_PAGE ${PROJECT_SOURCE_DIR}/src/kalidraw/web/builtin/bridge.html)
set(VAREK_KALIDRAW_EMBED_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/scripts/embed_web_files.cmake)
set(VAREK_KALIDRAW_EMBEDDED ${PROJECT_BINARY_DIR}/generated/kalidraw/embedded_web_files.cpp)

file(GLOB_RECURSE VAREK_KALIDRAW_WEB_FILES CONFIGURE_DEPENDS ${VAREK_KALIDRAW_WEB_ROOT}/*)

add_custom_command(
  OUTPUT ${VAREK_KALIDRAW_EMBEDDED}
  COMMAND ${CMAKE_COMMAND} -DWEB_ROOT=${VAREK_KALIDRAW_WEB_ROOT}
          -DBUILTIN_PAGE=${VAREK_KALIDRAW_BUILTIN_PAGE} -DOUTPUT=${VAREK_KALIDRAW_EMBEDDED}
          -P ${VAREK_KALIDRAW_EMBED_SCRIPT}
  DEPENDS ${VAREK_KALIDRAW_WEB_FILES} ${VAREK_KALIDRAW_BUILTIN_PAGE} ${VAREK_KALIDRAW_EMBED_SCRIPT}
  COMMENT "Embedding the Kalidraw web files"
  VERBATIM)
target_sources(varek_core PRIVATE ${VAREK_KALIDRAW_EMBEDDED})
