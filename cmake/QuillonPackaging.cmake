# cpack -G DEB: one Debian package "quillon" of everything cmake --install puts in place, under
# /usr. Its dependencies are the run-time packages of what the programs link and load.
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillon")
set(CPACK_PACKAGE_CONTACT "Quillon developers <quillon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editor for the adaptive program of Taldor and Mirelt DC drives")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillon edits the function-block program that a DC drive runs inside itself, offline in\n\
.ap files or online in a drive connected over Modbus. It comes with quillon-sim, a\n\
simulated drive that runs the program, and quillon-cli for scripts.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# qt6-qpa-plugins holds the platform plug-ins a window needs; the Liberation fonts stand in
# for the Arial that the diagram asks for by name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), \
libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), qt6-qpa-plugins, libmodbus5, \
fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS 
    "shared-mime-info, desktop-file-utils, qt6-translations-l10n")
include(CPack)
