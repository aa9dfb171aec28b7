# The Debian package: every installed file under /usr, dependencies worked out by
# dpkg-shlibdeps from the programs' libraries. Built by `cmake --build build --target package`.
set(FSCOPE_PACKAGE_MAINTAINER "Folioscope developers <packages@folioscope.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Files Debian requires of every package: the copyright statement and the changelog.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/folioscope)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/changelog > changelog.gz
  DEPENDS changelog)
add_custom_target(fscope_package_docs ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(FILES snapshot.env DESTINATION ${doc_dir}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folioscope)
set(CPACK_PACKAGE_VENDOR "Folioscope developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk space analyser: folder sizes, file types, snapshots")
set(CPACK_PACKAGE_DESCRIPTION
    "Folioscope scans a drive or folder once and shows what fills it: a folder
tree with sizes, a file list with share bars, reports by file type, size,
date, owner and custom type, and lists of big, old, junk and duplicate
files. Reports export as HTML, CSV and XML.
.
Snapshots are saved as disk report archives (.mxf), by the desktop program
or unattended by the console tool fscopecmd; a systemd user timer takes one
every night once enabled.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FSCOPE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
