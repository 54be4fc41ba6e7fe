# make deb: a Debian package of what make install installs (CPack's DEB
# generator), for /usr. The programs are stripped on the way; the reader and
# the demo are installed as programs, not targets, so they are left as they
# are (stripped before binding, see SelfContainedReader.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "quire maintainers <maintainers@quire.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "reader for self-contained hypertext magazine issues
A quire issue is one file: the fonts, pictures, texts and tables of a
hypertext magazine issue, bound onto the reader that shows them. This
package holds the reader, quire-open, which shows an issue someone sent on
the local reader without running the program it came in, quire-bind, the
tool that builds, inspects, unbinds and renders issues, and a demo issue.")

# Why lintian's embedded-library finding is intended here.
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quire)

include(CPack)
