# Where the data lives, the version, the installed and packaged program.
nutrevo_core_test(tst_programfolder)

nutrevo_gui_test(tst_version)
target_compile_definitions(tst_version PRIVATE NUTREVO_PROJECT_VERSION="${PROJECT_VERSION}")

# --version answers without a display and ignores every other argument.
add_test(NAME version_option COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
  $<TARGET_FILE:nutrevo> extra --version other)
set_tests_properties(version_option PROPERTIES TIMEOUT 30
  PASS_REGULAR_EXPRESSION "^Nutrevo ${PROJECT_VERSION}\n$")

# The Debian package, built, unpacked and started where dpkg-deb exists.
find_program(NUTREVO_DPKG_DEB dpkg-deb)
if(NUTREVO_DPKG_DEB)
  add_test(NAME package_deb COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/package_test.sh
    ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/package_deb ${PROJECT_VERSION})
  set_tests_properties(package_deb PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endif()

# The portable folder carries its Qt and starts with the machine's Qt hidden.
add_test(NAME portable_folder COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/portable_test.sh
  ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/portable_folder)
set_tests_properties(portable_folder PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# `cmake --install` strips the program unless the build is a Debug one.
add_test(NAME install_strips
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_strips
    -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_strip.cmake)
set_tests_properties(install_strips PROPERTIES TIMEOUT 120)

# A read-only program folder and no data folder: the program says so and ends.
add_test(NAME start_unwritable COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/start_unwritable.sh
  $<TARGET_FILE:nutrevo>)
set_tests_properties(start_unwritable PROPERTIES TIMEOUT 180)
