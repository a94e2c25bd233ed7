# The Debian package: `cpack -G DEB` in the build folder (see package.sh) writes
# nutrevo_<version>_amd64.deb. The program folder goes to /usr/lib/nutrevo, with
# /usr/bin/nutrevo, the menu entry and the icon beside it; where that folder
# cannot be written the program keeps its data in the user's data folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nutrevo)
set(CPACK_PACKAGE_VENDOR "Nutrevo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nutrevo <${NUTREVO_MAKER_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "food diary for people on a diet")
set(CPACK_PACKAGE_DESCRIPTION
    "Nutrevo keeps food diaries: one card a day with the weight measured that day,\n"
    "the target weight and the difference, the foods of five meals with proteins,\n"
    "fats, carbohydrates and kilocalories, the physical activity and notes.\n"
    "The interface is in Italian.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NUTREVO_MAKER_WEB}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not name: the X11 platform plugin, the desktop opener,
# the fonts the windows ask for; Qt's Italian dialog texts are welcome.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# The program folder in /usr/lib/nutrevo, the system parts under /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};Nutrevo;Unspecified;/usr/lib/nutrevo"
    "${PROJECT_BINARY_DIR};Nutrevo;system;/usr")
include(CPack)
