# Installing the plug-in: `make install` (cmake --install with the prefix
# PREFIX, by default the home folder) puts the CLAP bundle where hosts look
# for the user's plug-ins, <prefix>/.clap.
if(VAREK_ENTRY_SOURCES)
  install(FILES "$<TARGET_FILE:varek_plugin>" DESTINATION .clap RENAME varek.clap)
endif()
