# cpack -G DEB: one Debian package "quillon" of everything cmake --install puts in place, under
# /usr. Its dependencies are the run-time packages of what the programs link and load.
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillon")
set(CPACK_PACKAGE_CONTACT "${QUILLON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editor for the adaptive program of Taldor and Mirelt DC drives")
# Debian shows each line of the description after one space: none may start with a dot (that
# would be a control statement) or run past 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Quillon edits the function-block program that a DC drive runs inside itself,\n\
offline in program files (.ap) or online in a drive connected over Modbus. It\n\
comes with quillon-sim, a simulated drive that runs the program, and\n\
quillon-cli for scripts.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the programs link (Qt Charts for the trend window among them, Qt SVG for
# quillon-export) are found by dpkg-shlibdeps, so the list follows the code.
# Named here is what is loaded at run time instead: the platform plug-ins a window needs
# (qt6-qpa-plugins) and the Liberation fonts that stand in for the Arial the diagram asks for
# by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "shared-mime-info, desktop-file-utils, qt6-translations-l10n")
include(CPack)
