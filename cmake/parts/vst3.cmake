# The VST3 bundle: hosts on Linux look for a folder named after the plug-in
# with the library in Contents/x86_64-linux, and `make install` (cmake
# --install with the prefix PREFIX, by default the home folder) puts it where
# they look for the user's plug-ins, <prefix>/.vst3.
if(VAREK_ENTRY_SOURCES)
  set(VAREK_VST3_BUNDLE "${PROJECT_BINARY_DIR}/VAReK Drum Synth.vst3")
  set(VAREK_VST3_BINARY "${VAREK_VST3_BUNDLE}/Contents/x86_64-linux/VAReK Drum Synth.so")
  add_custom_command(
    OUTPUT "${VAREK_VST3_BINARY}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VAREK_VST3_BUNDLE}/Contents/x86_64-linux"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:varek_plugin>" "${VAREK_VST3_BINARY}"
    DEPENDS varek_plugin "$<TARGET_FILE:varek_plugin>"
    COMMENT "Building the VST3 bundle"
    VERBATIM)
  add_custom_target(varek_vst3_bundle ALL DEPENDS "${VAREK_VST3_BINARY}")
  install(DIRECTORY "${VAREK_VST3_BUNDLE}" DESTINATION .vst3 USE_SOURCE_PERMISSIONS)
endif()
