# The whole core archive linked into a program that has Qt Core alone: a widget,
# window or print symbol used anywhere in the core fails this link, and so the build.
add_executable(tst_corelayer tst_corelayer.cpp)
target_link_libraries(tst_corelayer PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,nutrevo_core>" Qt6::Core)
add_test(NAME tst_corelayer COMMAND tst_corelayer)
set_tests_properties(tst_corelayer PROPERTIES TIMEOUT 60)
