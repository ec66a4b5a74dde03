# The client as a Debian package "korvet" for the department's workstations
# (bash scripts/package.sh builds it into dist/).
#
# The package holds the client, its menu entry "Табель" with its icon, its manual page
# korvet(1), the README, the copyright and the changelog. Its dependencies are the packages of
# the shared libraries the client links (found by dpkg-shlibdeps) and, declared here, what the
# client loads at run time: the Qt ODBC SQL plugin, the PostgreSQL ODBC driver with odbcinst
# (the postinst registers the driver name the client asks for when nothing answers to it yet)
# and Qt's Russian translations. Its version is the project's followed by the client's build
# stamp (1.0+YYYYMMDD.seconds): a newer build is a newer package, and the package built from a
# clone carries the stamp of the client built from it.

include(GNUInstallDirs)

# Hardening, as Debian builds its own packages: the C library's checked functions wherever the
# compiler optimises (in the client and in every library of it), and relocations read-only and
# bound before the client starts.
function(korvet_harden target)
    get_property(done GLOBAL PROPERTY KORVET_HARDENED)
    if(${target} IN_LIST done OR NOT TARGET ${target})
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY KORVET_HARDENED ${target})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
    else()
        target_compile_options(${target} PRIVATE
                               "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
        get_target_property(libs ${target} LINK_LIBRARIES)
    endif()
    foreach(lib ${libs})
        if(lib MATCHES "^korvet_")
            korvet_harden(${lib})
        endif()
    endforeach()
endfunction()
korvet_harden(korvet)
target_link_options(korvet PRIVATE -Wl,-z,relro,-z,now)

# The manual page and the changelog go in compressed as Debian wants them; the client's build
# makes them.
find_program(KORVET_GZIP gzip REQUIRED)
set(KORVET_DOC_DIR ${CMAKE_BINARY_DIR}/packaging)
set(KORVET_DOCS)
foreach(doc korvet.1 changelog)
    add_custom_command(
        OUTPUT ${KORVET_DOC_DIR}/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVET_DOC_DIR}
        COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${KORVET_GZIP}
                ${CMAKE_SOURCE_DIR}/packaging/${doc} ${KORVET_DOC_DIR}/${doc}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc}
        COMMENT "Compressing ${doc}"
        VERBATIM)
    list(APPEND KORVET_DOCS ${KORVET_DOC_DIR}/${doc}.gz)
endforeach()
add_custom_target(korvet_docs DEPENDS ${KORVET_DOCS})
add_dependencies(korvet korvet_docs)

install(TARGETS korvet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KORVET_DOC_DIR}/korvet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${KORVET_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvet)

# Installing (and so packaging) needs the client only, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The version is settled when cpack runs, from the stamp of the client it packs.
get_property(KORVET_STAMP_FILE GLOBAL PROPERTY KORVET_STAMP_FILE)
set(KORVET_CPACK_VERSION_FILE ${CMAKE_BINARY_DIR}/korvet-cpack-version.cmake)
file(WRITE ${KORVET_CPACK_VERSION_FILE} "\
# Written by cmake/packaging.cmake: the package's version from the client's build stamp.
if(NOT EXISTS \"${KORVET_STAMP_FILE}\")
    message(FATAL_ERROR \"No build stamp (${KORVET_STAMP_FILE}): build the client first\")
endif()
file(STRINGS \"${KORVET_STAMP_FILE}\" korvet_stamp LIMIT_COUNT 1)
set(CPACK_PACKAGE_VERSION \"${PROJECT_VERSION}+\${korvet_stamp}\")
set(CPACK_DEBIAN_PACKAGE_VERSION \"\${CPACK_PACKAGE_VERSION}\")
")
set(CPACK_PROJECT_CONFIG_FILE ${KORVET_CPACK_VERSION_FILE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Табель")
set(CPACK_PACKAGE_CONTACT
    "Табель maintainers <maintainers@users.noreply.c-seed-7d4d7901.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Табель: piece-rate production accounting of a department")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop client for the piece-rate production accounting of one\n\
manufacturing department: shift records, reference lists, time-paid work,\n\
monthly timesheets, payroll summaries and printed reports, kept in the\n\
department's shared PostgreSQL database. Start it from the menu entry\n\
Табель, or as: korvet [database [server]] (see korvet(1)).")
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
