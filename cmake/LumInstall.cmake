# What `cmake --install` puts where, and the Debian package made from it.
#
#   bin/lumiscriptorium, bin/lumi
#   share/applications/lumiscriptorium.desktop
#   share/metainfo/org.lumiscriptorium.lumiscriptorium.metainfo.xml
#   share/mime/packages/lumiscriptorium.xml        (LIT and HA files)
#   share/icons/hicolor/{scalable,NxN}/apps/lumiscriptorium.{svg,png}
#   share/man/man1/{lumiscriptorium,lumi}.1.gz
#   share/lumiscriptorium/help/{en,ru}/             (the user guide)
#
# The guide is also copied into the build folder at the same place relative
# to the program (BUILD/share/lumiscriptorium/help), so a program started
# from its build folder opens it with F1 as the installed one does.
include(GNUInstallDirs)

set(LUM_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(LUM_HELP_SOURCE_DIR "${CMAKE_SOURCE_DIR}/docs/help")
set(LUM_HELP_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/lumiscriptorium/help")
set(LUM_ICON_SIZES 16 22 24 32 48 64 128 256)

# ---- The guide beside the build's programs --------------------------------
file(GLOB_RECURSE lum_help_files CONFIGURE_DEPENDS "${LUM_HELP_SOURCE_DIR}/*")
set(lum_help_stamp "${CMAKE_BINARY_DIR}/share/lumiscriptorium/help.stamp")
add_custom_command(OUTPUT "${lum_help_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E remove_directory "${CMAKE_BINARY_DIR}/share/lumiscriptorium/help"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${LUM_HELP_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/share/lumiscriptorium/help"
  COMMAND "${CMAKE_COMMAND}" -E touch "${lum_help_stamp}"
  DEPENDS ${lum_help_files}
  COMMENT "Copying the user guide into the build folder" VERBATIM)
add_custom_target(lum_help ALL DEPENDS "${lum_help_stamp}")

# ---- Manual pages and metainfo, with the version filled in ---------------
# The date honours SOURCE_DATE_EPOCH, so a reproducible build can fix it.
string(TIMESTAMP LUM_MAN_DATE "%Y-%m-%d" UTC)
set(lum_man_pages)
find_program(LUM_GZIP gzip REQUIRED)
foreach(page lumiscriptorium lumi)
  configure_file("${LUM_PACKAGING_DIR}/man/${page}.1.in" "${CMAKE_BINARY_DIR}/man/${page}.1" @ONLY)
  # Debian keeps manual pages compressed; -n leaves the name and time out
  # of the archive, so the same page always gives the same bytes.
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/man/${page}.1.gz"
    COMMAND "${LUM_GZIP}" -9 -n -c "${CMAKE_BINARY_DIR}/man/${page}.1" > "${CMAKE_BINARY_DIR}/man/${page}.1.gz"
    DEPENDS "${CMAKE_BINARY_DIR}/man/${page}.1"
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND lum_man_pages "${CMAKE_BINARY_DIR}/man/${page}.1.gz")
endforeach()
add_custom_target(lum_man_pages ALL DEPENDS ${lum_man_pages})
set(lum_metainfo "${CMAKE_BINARY_DIR}/packaging/org.lumiscriptorium.lumiscriptorium.metainfo.xml")
configure_file("${LUM_PACKAGING_DIR}/org.lumiscriptorium.lumiscriptorium.metainfo.xml.in" "${lum_metainfo}" @ONLY)

# ---- Install rules -----------------------------------------------------------
if(TARGET lumiscriptorium)
  install(TARGETS lumiscriptorium RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
install(TARGETS lumi RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${LUM_PACKAGING_DIR}/lumiscriptorium.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${lum_metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${LUM_PACKAGING_DIR}/lumiscriptorium-mime.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME lumiscriptorium.xml)
install(FILES "${LUM_PACKAGING_DIR}/icons/lumiscriptorium.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(size ${LUM_ICON_SIZES})
  install(FILES "${LUM_PACKAGING_DIR}/icons/png/lumiscriptorium-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME lumiscriptorium.png)
endforeach()
install(FILES ${lum_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(DIRECTORY "${LUM_HELP_SOURCE_DIR}/" DESTINATION "${LUM_HELP_INSTALL_DIR}")

include(cmake/LumPackage.cmake)
