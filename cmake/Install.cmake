# The portable folder: the executable with everything it keeps beside it.
# Installing never deletes or overwrites a user's file there.

# Installed programs carry no debug data (18 MB of it); a Debug build keeps it,
# and `cmake --install --strip` or CPack's own choice still win.
install(CODE "
  if(NOT DEFINED CMAKE_INSTALL_DO_STRIP AND NOT CMAKE_INSTALL_CONFIG_NAME STREQUAL \"Debug\")
    set(CMAKE_INSTALL_DO_STRIP TRUE)
  endif()
")
install(TARGETS nutrevo RUNTIME DESTINATION .)
# The user manual, built from its HTML source: the PDF, and the same text as
# one HTML file for a browser or a screen reader.
install(FILES ${NUTREVO_MANUAL_PDF} ${NUTREVO_MANUAL_HTML} DESTINATION .)
# The README goes with the program: the login window's help sends a first-time
# user to it (and to the manual) for the initial password.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# Building the program builds everything installed beside it (the targets it
# depends on below), so run.sh and package.sh build the `nutrevo` target alone.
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

# A system install (the Debian package): the program folder above goes to
# <prefix>/lib/nutrevo, and this component adds the command, the menu entry,
# the icon and the package's documents under <prefix>. Not part of a plain
# `cmake --install`, which makes the portable folder only.
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/nutrevo.desktop
        DESTINATION share/applications COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/nutrevo.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/copyright
        DESTINATION share/doc/nutrevo COMPONENT system EXCLUDE_FROM_ALL)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/bin\")
  file(CREATE_LINK ../lib/nutrevo/nutrevo \"\${root}/bin/nutrevo\" SYMBOLIC)
" COMPONENT system EXCLUDE_FROM_ALL)
# The package's change log and manual page, compressed as Debian wants them.
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/nutrevo.1.in ${PROJECT_BINARY_DIR}/nutrevo.1 @ONLY)
string(TIMESTAMP NUTREVO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/changelog
  "nutrevo (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- Nutrevo <${NUTREVO_MAKER_MAIL}>  ${NUTREVO_CHANGELOG_DATE}\n")
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(pair \"changelog:share/doc/nutrevo/changelog.gz\" \"nutrevo.1:share/man/man1/nutrevo.1.gz\")
    string(REPLACE \":\" \";\" pair \"\${pair}\")
    list(GET pair 0 from)
    list(GET pair 1 to)
    get_filename_component(dir \"\${root}/\${to}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${dir}\")
    execute_process(COMMAND gzip -9nc \"${PROJECT_BINARY_DIR}/\${from}\"
                    OUTPUT_FILE \"\${root}/\${to}\" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"Could not compress \${from}\")
    endif()
  endforeach()
" COMPONENT system EXCLUDE_FROM_ALL)
