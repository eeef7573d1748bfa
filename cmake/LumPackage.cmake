# The Debian package: `cmake --build <build> --target package` (scripts/package
# makes a release build for it). Its library dependencies are computed by
# dpkg-shlibdeps from the programs themselves; what they start or load at
# run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumiscriptorium)
set(CPACK_PACKAGE_VERSION "${LUM_VERSION_TEXT}")
set(CPACK_PACKAGE_VENDOR "Lumiscriptorium")
set(CPACK_PACKAGE_CONTACT "Lumiscriptorium maintainers <maintainers@lumiscriptorium.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader of long plain-text books with smooth automatic scrolling")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumiscriptorium imports a text once, in whatever code page it was written\n"
  "(or from HTML, RTF, DOC, Palm DOC, LIT, EPUB, FB2, MOBI, AZW3 and PDF,\n"
  "also inside ZIP, RAR, ARJ, LZH and HA archives), keeps a library grouped by author, and draws the text\n"
  "itself, with antialiasing and smooth automatic scrolling at a constant\n"
  "speed or a reading speed, as a scroll, page by page or as a wave.\n"
  "\n"
  "The package holds the desktop reader and lumi, its command-line\n"
  "companion.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lumiscriptorium.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# antiword converts DOC files; the interface and the logo are drawn in
# the DejaVu fonts; Qt's platform plugins come with libqt6gui6, which the
# programs link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "antiword, fonts-dejavu-core")
# xdg-open shows the user guide in the desktop's browser; qt6-wayland lets
# the reader run as a Wayland client (without it Qt falls back to X11
# through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
