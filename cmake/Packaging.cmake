# The Debian package (cpack -G DEB in a Release tree): everything that
# `cmake --install` puts in place, stripped, with its dependencies read from
# the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VORNALITE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vornalite developers")
set(CPACK_PACKAGE_CONTACT "Vornalite developers <vornalite@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satellite receiver channel list editor and loader")
set(CPACK_PACKAGE_DESCRIPTION
    "Vornalite Loader prepares the channel list of a satellite receiver (satellites
and their transponders with name, frequency, polarisation and symbol rate) and
sends it to the receiver over a serial line at 9600 baud.

The companion command vornalite-tool imports transponders from scan tables,
exports the list as CSV or satellites.xml, checks it and uploads it from a
terminal. Messages come in English and Turkish.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/vornalite/vornalite)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders made by the install get the usual permissions whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The version names the commit at the time cpack runs, not when the tree was
# configured, so that a package of older sources can never pass for a newer one.
set(VORNALITE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

include(CPack)
