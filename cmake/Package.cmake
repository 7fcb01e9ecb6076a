# The Debian package, built by CPack (`cpack -G DEB` in a build folder) from the install
# rules of cmake/Install.cmake. Its Depends come from the shared libraries the executable
# links (dpkg-shlibdeps), not from a list kept by hand; its maintainer scripts register
# it as an x-terminal-emulator alternative.
set(TEVRA_MAINTAINER "Tevra Terminal maintainers <maintainers@tevra.org>")

configure_file("${TEVRA_PACKAGING_DIR}/changelog.in" "${TEVRA_PACKAGING_OUT}/changelog" @ONLY)
add_custom_command(
  OUTPUT "${TEVRA_PACKAGING_OUT}/changelog.gz"
  COMMAND "${GZIP_EXE}" -9 -n -f -k "${TEVRA_PACKAGING_OUT}/changelog"
  DEPENDS "${TEVRA_PACKAGING_OUT}/changelog"
  VERBATIM)
add_custom_target(tevra-changelog ALL DEPENDS "${TEVRA_PACKAGING_OUT}/changelog.gz")
install(FILES "${TEVRA_PACKAGING_OUT}/changelog.gz" DESTINATION "${TEVRA_DOC_DIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tevra-terminal)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tevra Terminal maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal manager: several shells side by side in one window")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tevra Terminal runs several shells in one window, each in a named tab,
shown one at a time or all at once in a grid. It offers the shells it finds
installed and any the user defines, with themes, key bindings and a find bar.
Launching it again opens a new tab in the running window.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TEVRA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opens folders and links from the page with the desktop's default program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Debian's virtual package of terminals that take -e and -T (x-terminal-emulator).
set(CPACK_DEBIAN_PACKAGE_PROVIDES "x-terminal-emulator")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${TEVRA_PACKAGING_DIR}/maintainer/postinst"
                                       "${TEVRA_PACKAGING_DIR}/maintainer/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
