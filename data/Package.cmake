# The Debian packages: "cpack -G DEB" in the build folder makes zentavio_VERSION_ARCH.deb and
# zentavio-video_VERSION_ARCH.deb. zentavio holds the recorder, zentavio-flm and what the desktop
# needs, and starts without FFmpeg's libraries; zentavio-video holds the two pieces that load
# them, which zentavio recommends: without it the recorder and the tool say what is missing when
# a video is asked for. The dependencies on shared libraries come from dpkg-shlibdeps; installing
# zentavio runs the triggers of the MIME database, the desktop entries and the icon theme.
include(cmake/Version.cmake)

set(CPACK_PACKAGE_NAME zentavio)
set(CPACK_PACKAGE_VERSION ${ZENTAVIO_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Zentavio developers")
set(CPACK_PACKAGE_CONTACT "Zentavio developers <developers@zentavio.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zentavio video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_ZENTAVIO_PACKAGE_NAME zentavio)
# The lines stay within the 80 columns a package description may take.
set(CPACK_DEBIAN_ZENTAVIO_DESCRIPTION
    "video recorder and player for the PC-Zentavio capture card
Zentavio shows the live picture of the PC-Zentavio capture card, records
short movies into memory at a chosen frame rate, plays them with six
tape-recorder buttons, saves and opens them as FLM files, cuts frames away
and exports frames as 24-bit bitmaps. With no card in the machine it records
from a simulated card.
.
The package also holds zentavio-flm, which works on FLM movies from the
command line (information, export to BMP and PNG, YUV4MPEG2 streams both
ways, thumbnails), and makes FLM movies known to the desktop: their file
type, their thumbnails and the program that opens them. Video files, cameras
and the screen as the simulated card's picture, and the tool's video
commands, come with zentavio-video.")
# Qt finds the display through a plugin, which no library dependency names; Wayland's plugin
# lets the window run natively there, and Qt's translations give the German buttons of the
# message boxes and file dialogs.
set(CPACK_DEBIAN_ZENTAVIO_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_ZENTAVIO_PACKAGE_RECOMMENDS
    "zentavio-video (= ${ZENTAVIO_PACKAGE_VERSION}), qt6-wayland, qt6-translations-l10n, hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_ZENTAVIO_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)

set(CPACK_DEBIAN_VIDEO_PACKAGE_NAME zentavio-video)
set(CPACK_DEBIAN_VIDEO_DESCRIPTION
    "video files, cameras and the screen for the Zentavio recorder
The recorder's simulated card shows a video file, a camera, the X screen or
a stream through FFmpeg's libraries, and zentavio-flm encodes FLM movies as
videos and makes movies from videos (to-video, from-video). This package
holds the two pieces that load those libraries, so that the recorder and
the tool start without them.")
# The module and the video program are the programs' own: only the same build fits.
set(CPACK_DEBIAN_VIDEO_PACKAGE_DEPENDS "zentavio (= ${ZENTAVIO_PACKAGE_VERSION})")

include(CPack)
