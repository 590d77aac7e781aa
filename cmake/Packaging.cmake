# Installation layout and the Debian package (`cpack -G DEB` in the build folder, or
# scripts/package): the program, the SQL scripts that build its databases, a desktop entry and
# its icon. The package depends only on what the program needs at run time: the shared
# libraries it links (found by dpkg-shlibdeps) and the Firebird engine it loads as a plug-in.
include(GNUInstallDirs)

install(TARGETS tomamuestras RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES db/general.sql db/zentavo.sql db/zentavo_seed.sql db/demo_general.sql db/demo_zentavo.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tomamuestras/sql)
install(DIRECTORY db/pasos DESTINATION ${CMAKE_INSTALL_DATADIR}/tomamuestras/sql)
install(FILES dist/tomamuestras.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/tomamuestras.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tomamuestras)
set(CPACK_PACKAGE_VENDOR "tomamuestras")
set(CPACK_PACKAGE_CONTACT "tomamuestras <tomamuestras@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sample-taking desk of a clinical laboratory")
set(CPACK_PACKAGE_DESCRIPTION
    "Records patients, sample tubes and exams at the sample-taking desk of a clinical laboratory and prints one bar-code label per exam, laid out by formats kept in the database. Firebird 3 embedded or on a server; labels through CUPS.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked but loaded: the embedded engine (plug-in, character sets) and CUPS for printing;
# run: gbak, which backs up every database before an upgrade.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, firebird3.0-utils, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server, cups")
include(CPack)
