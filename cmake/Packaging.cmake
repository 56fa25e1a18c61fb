# The Debian package: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (tools/package.sh does both) makes
# zelmar_<version>_amd64.deb with the desktop program, the batch tool and its
# map helper, the Python module, the desktop file, icon, AppStream metainfo,
# the batch tool's manual page and the examples. Its Depends come from
# dpkg-shlibdeps.
find_program(ZELMAR_APPSTREAMCLI appstreamcli)
if(NOT ZELMAR_APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli not found: install the Debian package appstream "
                      "(tools/zelmar.sh build installs everything Zelmar needs)")
endif()
find_program(ZELMAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT ZELMAR_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps not found: install the Debian package dpkg-dev "
                      "(tools/zelmar.sh build installs everything Zelmar needs)")
endif()

set(ZELMAR_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${ZELMAR_PACKAGING_DIR}/zelmar.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME io.github.zelmar.Zelmar.metainfo.xml)
install(FILES ${ZELMAR_PACKAGING_DIR}/zelmar-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/examples/helmholtz_square.csv
              ${CMAKE_SOURCE_DIR}/examples/helmholtz_square_Range.csv
              ${CMAKE_SOURCE_DIR}/examples/helmholtz_square_Results.csv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelmar/examples)

set(CPACK_PACKAGE_NAME zelmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "static magnetic field of coaxial rectangular coils")
set(CPACK_PACKAGE_CONTACT "Zelmar maintainers <zelmar@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: the font the pictures and the
# window draw their texts with, and Qt's Russian texts for its own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, python3-numpy")
# The long description under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zelmar computes the static magnetic field of a system of up to 100 coaxial
rectangular coils: the exact closed-form Biot-Savart field of each straight
side of each coil, in 80-bit extended precision. The package holds the Qt
desktop program zelmar, the batch tool zelmar-cli (calc, point, map, stats)
and the Python module zelmar.")
include(CPack)

if(ZELMAR_BUILD_TESTS)
  add_test(NAME packaging.MetainfoIsValid
           COMMAND ${ZELMAR_APPSTREAMCLI} validate --no-net ${ZELMAR_PACKAGING_DIR}/zelmar.metainfo.xml)
endif()
