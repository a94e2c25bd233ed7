# Where the data lives, the version, the installed and packaged program.
nutrevo_core_test(tst_programfolder)

nutrevo_gui_test(tst_version)
target_compile_definitions(tst_version PRIVATE NUTREVO_PROJECT_VERSION="${PROJECT_VERSION}")

# --version answers without a display and ignores every other argument.
add_test(NAME version_option COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
  $<TARGET_FILE:nutrevo> extra --version other)
set_tests_properties(version_option PROPERTIES TIMEOUT 30
  PASS_REGULAR_EXPRESSION "^Nutrevo ${PROJECT_VERSION}\n$")
