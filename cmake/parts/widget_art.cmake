# The editor's pictures (the knob filmstrip and the logo) are drawn at build
# time by a small program of our own (tools/widget_art) and embedded into the
# core library with the assembler's .incbin, like the fonts.
add_executable(varek_widget_art
  ${PROJECT_SOURCE_DIR}/tools/widget_art/widget_art.cpp
  ${PROJECT_SOURCE_DIR}/tools/widget_art/canvas.cpp)
target_link_libraries(varek_widget_art PRIVATE /usr/lib/x86_64-linux-gnu/libstb.a m varek_warnings)

set(VAREK_WIDGET_ART_DIR ${PROJECT_BINARY_DIR}/generated/widgets)
file(MAKE_DIRECTORY ${VAREK_WIDGET_ART_DIR})
add_custom_command(
  OUTPUT ${VAREK_WIDGET_ART_DIR}/embedded_art.cpp ${VAREK_WIDGET_ART_DIR}/knob_filmstrip.png
         ${VAREK_WIDGET_ART_DIR}/logo.png
  COMMAND varek_widget_art ${VAREK_WIDGET_ART_DIR}
  DEPENDS varek_widget_art
  COMMENT "Drawing the knob filmstrip and the logo")
target_sources(varek_core PRIVATE ${VAREK_WIDGET_ART_DIR}/embedded_art.cpp)
set_source_files_properties(${VAREK_WIDGET_ART_DIR}/embedded_art.cpp PROPERTIES
  OBJECT_DEPENDS "${VAREK_WIDGET_ART_DIR}/knob_filmstrip.png;${VAREK_WIDGET_ART_DIR}/logo.png")
