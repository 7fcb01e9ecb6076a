# Install rules of the desktop build: the executable, its desktop entry, the icon in the
# hicolor theme (PNG at the sizes of cmake/AppIcon.cmake and the SVG), the AppStream
# metainfo, the manual page, and the copyright with the third-party notices.
include(GNUInstallDirs)

set(TEVRA_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging/linux")
set(TEVRA_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
# Named after the package, not the CMake project.
set(TEVRA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/tevra-terminal")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The version of the metainfo release and of the manual page comes from project().
configure_file("${TEVRA_PACKAGING_DIR}/org.tevra.Terminal.metainfo.xml"
               "${TEVRA_PACKAGING_OUT}/org.tevra.Terminal.metainfo.xml" @ONLY)
configure_file("${TEVRA_PACKAGING_DIR}/tevra-terminal.1.in" "${TEVRA_PACKAGING_OUT}/tevra-terminal.1" @ONLY)

# Manual pages are installed compressed; -n keeps the output free of names and times.
find_program(GZIP_EXE gzip REQUIRED)
add_custom_command(
  OUTPUT "${TEVRA_PACKAGING_OUT}/tevra-terminal.1.gz"
  COMMAND "${GZIP_EXE}" -9 -n -f -k "${TEVRA_PACKAGING_OUT}/tevra-terminal.1"
  DEPENDS "${TEVRA_PACKAGING_OUT}/tevra-terminal.1"
  VERBATIM)
add_custom_target(tevra-man-page ALL DEPENDS "${TEVRA_PACKAGING_OUT}/tevra-terminal.1.gz")

install(TARGETS tevra-terminal RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${TEVRA_PACKAGING_DIR}/tevra-terminal.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(DIRECTORY "${TEVRA_ICON_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${TEVRA_LOGO_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME tevra-terminal.svg)
install(FILES "${TEVRA_PACKAGING_OUT}/org.tevra.Terminal.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${TEVRA_PACKAGING_OUT}/tevra-terminal.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${TEVRA_PACKAGING_DIR}/copyright" "${CMAKE_SOURCE_DIR}/THIRD_PARTY_NOTICES.md"
              "${CMAKE_SOURCE_DIR}/THIRD_PARTY_LICENSES.md"
        DESTINATION "${TEVRA_DOC_DIR}")
