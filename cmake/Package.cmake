# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelune)
set(CPACK_PACKAGE_VENDOR "The Tavelune developers")
set(CPACK_PACKAGE_CONTACT "The Tavelune developers <tavelune@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch resizer and thumbnail maker for folders of images")
set(CPACK_PACKAGE_DESCRIPTION
  "Tavelune lists the JPEG and TGA images of a folder (and, if asked, of its\n\
sub-folders), lets the user prune the list, then rewrites every image at a\n\
reduced size as JPEG or PNG and makes a thumbnail of each. Its interface is\n\
in French. The pixel work is done by its own command-line converter.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries come from dpkg-shlibdeps; what it cannot see: Qt's
# platform plugins (loaded at run time, needed to show any window) and Qt's
# French translations (the texts of Qt's own dialogs; without them those
# show in English, so they are only recommended).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
