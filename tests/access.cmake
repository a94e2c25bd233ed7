# Password store, cipher, login and change-password windows.
nutrevo_core_test(tst_crypt)
nutrevo_gui_test(tst_password)

# The install step writes the store once and never resets a changed one.
add_test(NAME install_keeps_store
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_check
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_store.cmake)
set_tests_properties(install_keeps_store PROPERTIES TIMEOUT 120)
