# Fuzz targets for the settings file and the command line.
lumero_add_fuzzer(integer_text_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/integer_text_fuzzer.cpp lumero_settings)
lumero_add_fuzzer(profile_text_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/profile_text_fuzzer.cpp lumero_settings)
lumero_add_fuzzer(command_line_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/command_line_fuzzer.cpp startup_cmdline)
