# cpack -G DEB (from the build folder): the Debian package mirtal32 with the program, its menu
# entry, its icon and its manual page; the libraries it needs are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME mirtal32)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mirtal 32 developers <bugs@mirtal32.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small emulator of the NES game console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Plays iNES cartridge images (mapper 0) in a Qt window with the keyboard or a game controller,\n\
 with a ROM browser, ROM information, a debugger, skins and a headless runner for scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
include(CPack)
