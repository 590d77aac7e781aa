# Installation layout and the Debian package (`cpack -G DEB` in the build folder, or
# scripts/package): the program, its manual page, a desktop entry and its icon, and the
# Debian documents (copyright, changelog). The databases are made from scripts built into the
# program. The package depends only on what the program needs at run time: the shared
# libraries it links (found by dpkg-shlibdeps), the Firebird engine it loads as a plug-in, and
# adduser for the desk users' group its postinst makes.
include(GNUInstallDirs)

# Packing installs what is built; it does not build every target (the tests) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TM_MAINTAINER "Equipo de tomamuestras <soporte@tomamuestras.example.org>"
    CACHE STRING "Maintainer of the Debian package (name <mail>)")

# Compressed as Debian wants them: best compression, no name or time stamp inside.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(tm_gz_dir ${CMAKE_BINARY_DIR}/dist)
foreach(doc tomamuestras.1 debian/changelog)
    get_filename_component(name ${doc} NAME)
    add_custom_command(OUTPUT ${tm_gz_dir}/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${tm_gz_dir}
                       COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/dist/${doc} > ${tm_gz_dir}/${name}.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/dist/${doc}
                       VERBATIM)
    list(APPEND tm_gz_files ${tm_gz_dir}/${name}.gz)
endforeach()
add_custom_target(package_documents ALL DEPENDS ${tm_gz_files})

install(TARGETS tomamuestras RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${tm_gz_dir}/tomamuestras.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES dist/tomamuestras.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/tomamuestras.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md dist/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${tm_gz_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tomamuestras)
set(CPACK_PACKAGE_VENDOR "tomamuestras")
set(CPACK_PACKAGE_CONTACT "${TM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sample-taking desk of a clinical laboratory")
# Below the summary; short lines, as the control file wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Records patients, the sample tubes taken and the exam of each at the
sample-taking desk of a clinical laboratory, and prints one bar-code label
per exam, laid out by formats kept in the database.
.
The databases are opened by the embedded Firebird 3 engine on one
workstation, or served by a Firebird server to many; labels are printed
through CUPS.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/dist/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Not linked but loaded: the embedded engine (plug-in, character sets) and CUPS for printing;
# run: gbak, which backs up every database before an upgrade; adduser, by the postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, firebird3.0-server-core, firebird3.0-utils, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server, cups")
include(CPack)
