# Every library the core links, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
find_package(nlohmann_json 3 REQUIRED)

# Debian ships Dear ImGui as a static library without a CMake package; stb
# (its font rasteriser) goes in statically too, so the plug-in needs no
# library of it at run time.
add_library(varek_imgui INTERFACE)
target_include_directories(varek_imgui SYSTEM INTERFACE /usr/include/imgui)
# Its FreeType font builder and OpenGL 3 renderer come with it; the renderer
# loads its GL functions at run time (dlopen).
target_link_libraries(varek_imgui INTERFACE /usr/lib/x86_64-linux-gnu/libimgui.a
                      /usr/lib/x86_64-linux-gnu/libstb.a PkgConfig::FREETYPE ${CMAKE_DL_LIBS})

# CLAP and VST3 (travesty) ABI declarations from Debian's dpf-source; nothing
# else of that package is used.
set(VAREK_PLUGIN_ABI_DIR /usr/share/dpf/distrho/src)
if(NOT EXISTS ${VAREK_PLUGIN_ABI_DIR}/clap/entry.h)
  message(FATAL_ERROR "CLAP headers not found in ${VAREK_PLUGIN_ABI_DIR}: run scripts/install-deps")
endif()
add_library(varek_plugin_abi INTERFACE)
target_include_directories(varek_plugin_abi SYSTEM INTERFACE ${VAREK_PLUGIN_ABI_DIR})

add_library(varek_deps INTERFACE)
# FFmpeg's headers only: its libraries are loaded when a file is first
# decoded (io/ffmpeg_library.h), so that loading the plug-in does not load
# them and their codecs' hundred-odd libraries.
target_include_directories(varek_deps SYSTEM INTERFACE ${FFMPEG_INCLUDE_DIRS})
# libcurl's headers only, for the same reason: the first request loads it
# (soundgen/curl_library.h).
target_include_directories(varek_deps SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(varek_deps INTERFACE
  Threads::Threads ${CMAKE_DL_LIBS}
  PkgConfig::RTMIDI PkgConfig::RTAUDIO PkgConfig::ALSA PkgConfig::LIBSECRET PkgConfig::ICU PkgConfig::ZSTD
  PkgConfig::X11 PkgConfig::GL
  nlohmann_json::nlohmann_json varek_plugin_abi varek_imgui)
