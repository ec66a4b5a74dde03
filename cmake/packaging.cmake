# The client as a Debian package "korvet" for the department's workstations
# (bash scripts/package.sh builds it into dist/).
#
# The package holds the client, its menu entry "Табель" with its icon, and the README. Its
# dependencies are the packages of the shared libraries the client links (found by
# dpkg-shlibdeps) and, declared here, what the client loads at run time: the Qt ODBC SQL
# plugin, the PostgreSQL ODBC driver with odbcinst (the postinst registers the driver name the
# client asks for when nothing answers to it yet) and Qt's Russian translations.

include(GNUInstallDirs)

install(TARGETS korvet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvet)

# Installing (and so packaging) needs the client only, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Табель")
set(CPACK_PACKAGE_CONTACT "Табель developers <root@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Табель: piece-rate production accounting of a department")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop client for the piece-rate production accounting of one manufacturing\n\
department: shift records, reference lists, time-paid work, monthly timesheets, payroll\n\
summaries and printed reports, kept in the department's shared PostgreSQL database.\n\
Start it from the menu entry Табель, or as: korvet [database [server]]")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-odbc, odbc-postgresql, odbcinst, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst
                                       ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
