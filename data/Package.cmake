# The Debian package: "cpack -G DEB" in the build folder. Its dependencies on shared libraries
# come from dpkg-shlibdeps; installing it runs the triggers of the MIME database, the desktop
# entries and the icon theme.
set(CPACK_PACKAGE_NAME zentavio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zentavio developers")
set(CPACK_PACKAGE_CONTACT "Zentavio developers <developers@zentavio.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video recorder and player for the PC-Zentavio capture card")
# The lines stay within the 80 columns a package description may take.
set(CPACK_PACKAGE_DESCRIPTION
    "Zentavio shows the live picture of the PC-Zentavio capture card, records
short movies into memory at a chosen frame rate, plays them with six
tape-recorder buttons, saves and opens them as FLM files, cuts frames away
and exports frames as 24-bit bitmaps. With no card in the machine it records
from a simulated card.
.
The package also holds zentavio-flm, which works on FLM movies from the
command line (information, export to BMP and PNG, YUV4MPEG2 streams both
ways, thumbnails), and makes FLM movies known to the desktop: their file
type, their thumbnails and the program that opens them.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds the display through a plugin, which no library dependency names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
