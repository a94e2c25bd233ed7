# Storage safety: hostile files, whole-file rewrites, the diary's lock and
# journal, with real writer processes.
add_executable(diary_driver diary_driver.cpp)
target_link_libraries(diary_driver PRIVATE nutrevo_core)
target_include_directories(diary_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)

nutrevo_core_test(tst_safeio)
target_compile_definitions(tst_safeio PRIVATE NUTREVO_DIARY_DRIVER="$<TARGET_FILE:diary_driver>")
add_dependencies(tst_safeio diary_driver)
nutrevo_core_test(tst_diarylock)
target_compile_definitions(tst_diarylock PRIVATE NUTREVO_DIARY_DRIVER="$<TARGET_FILE:diary_driver>")
add_dependencies(tst_diarylock diary_driver)
nutrevo_core_test(tst_backups)
