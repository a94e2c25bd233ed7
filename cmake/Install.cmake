# The portable folder: the executable with everything it keeps beside it.
# Installing never deletes or overwrites a user's file there.
install(TARGETS nutrevo RUNTIME DESTINATION .)
# The user manual, built from its HTML source.
install(FILES ${NUTREVO_MANUAL_PDF} DESTINATION .)

# The password store, written with the program's own cipher. The tool keeps any
# store that holds a readable password, so reinstalling never resets a changed
# one; it writes the initial password only where there is none (or it is damaged).
add_dependencies(nutrevo nutrevo_mkstore manual)
install(CODE "
  set(store \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/unins000.dll\")
  execute_process(COMMAND \"$<TARGET_FILE:nutrevo_mkstore>\" \"\${store}\" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"Could not write the password store \${store}\")
  endif()
")

# The food table, converted at build time from the USDA data.
add_dependencies(nutrevo foodtable)
install(FILES ${NUTREVO_FOOD_TABLE} DESTINATION .)
