# The Debian packages: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (tools/package.sh does both) makes three
# packages from the install components, each lintian-clean:
#   zelmar          the desktop program, its menu entry, icon, AppStream
#                   metainfo and manual page, and the map helper of
#                   zelmar-cli (it draws with Qt); depends on zelmar-cli
#   zelmar-cli      the batch tool and its export helper, its manual page, its
#                   bash completion and the example files; no Qt
#   python3-zelmar  the Python module zelmar and the Dask example
# Each holds its copyright file (packaging/copyright) and the Debian changelog
# (packaging/changelog), gzipped as the manual pages are. Depends come from
# dpkg-shlibdeps and the lists below.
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
find_program(ZELMAR_GZIP gzip REQUIRED)

set(ZELMAR_MAINTAINER "Zelmar developers <zelmar@users.noreply.github.com>" CACHE STRING
    "Maintainer of the Debian packages (also in packaging/changelog and packaging/copyright)")
set(ZELMAR_DEBIAN_REVISION 1)
set(ZELMAR_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ZELMAR_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

# Compressed as Debian wants them: gzip -9n (no name, no time stamp, so the
# same bytes every build).
set(gzipped)
function(zelmar_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELMAR_PACKAGE_FILES}
    COMMAND sh -c "${ZELMAR_GZIP} -9n < \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(gzipped ${gzipped} ${output} PARENT_SCOPE)
endfunction()
zelmar_gzip(${ZELMAR_PACKAGING_DIR}/changelog ${ZELMAR_PACKAGE_FILES}/changelog.Debian.gz)
zelmar_gzip(${ZELMAR_PACKAGING_DIR}/zelmar.1 ${ZELMAR_PACKAGE_FILES}/zelmar.1.gz)
zelmar_gzip(${ZELMAR_PACKAGING_DIR}/zelmar-cli.1 ${ZELMAR_PACKAGE_FILES}/zelmar-cli.1.gz)
add_custom_target(zelmar_package_files ALL DEPENDS ${gzipped})

set(ZELMAR_DEBIAN_PACKAGES zelmar zelmar-cli python3-zelmar)
foreach(package ${ZELMAR_DEBIAN_PACKAGES})
  install(FILES ${ZELMAR_PACKAGING_DIR}/copyright ${ZELMAR_PACKAGE_FILES}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
  # Tags that do not apply to a package built outside the Debian archive.
  install(FILES ${ZELMAR_PACKAGING_DIR}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package} COMPONENT ${package})
endforeach()

# zelmar (the binary, desktop file and icon: ui/CMakeLists.txt; the map
# helper: cli/CMakeLists.txt).
install(FILES ${ZELMAR_PACKAGING_DIR}/zelmar.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME io.github.zelmar.zelmar.metainfo.xml COMPONENT zelmar)
install(FILES ${ZELMAR_PACKAGE_FILES}/zelmar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zelmar)

# zelmar-cli (the binary and the export helper: cli/CMakeLists.txt).
install(FILES ${ZELMAR_PACKAGE_FILES}/zelmar-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zelmar-cli)
install(FILES ${ZELMAR_PACKAGING_DIR}/zelmar-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zelmar-cli COMPONENT zelmar-cli)
install(FILES ${CMAKE_SOURCE_DIR}/examples/helmholtz_square.csv
              ${CMAKE_SOURCE_DIR}/examples/helmholtz_square_Range.csv
              ${CMAKE_SOURCE_DIR}/examples/helmholtz_square_Results.csv
              ${CMAKE_SOURCE_DIR}/examples/cage.toml
              ${CMAKE_SOURCE_DIR}/examples/cage_X.csv
              ${CMAKE_SOURCE_DIR}/examples/cage_Y.csv
              ${CMAKE_SOURCE_DIR}/examples/cage_Z.csv
              ${CMAKE_SOURCE_DIR}/examples/cage_Range.csv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelmar-cli/examples COMPONENT zelmar-cli)

# python3-zelmar (the module: python/CMakeLists.txt).
install(FILES ${CMAKE_SOURCE_DIR}/examples/dask_sweep.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-zelmar/examples COMPONENT python3-zelmar)
# The maintainer scripts byte-compile the module and remove what that wrote.
foreach(script postinst prerm)
  configure_file(${ZELMAR_PACKAGING_DIR}/python3-zelmar.${script} ${ZELMAR_PACKAGE_FILES}/python3-zelmar/${script}
                 COPYONLY)
endforeach()

# Stripped as Debian strips (dh_strip): the compiler's .comment and .note
# sections go too, after the install's own strip.
function(zelmar_strip_sections component)
  set(paths)
  foreach(file ${ARGN})
    string(APPEND paths " \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"")
  endforeach()
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note ${paths}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT ${component})
endfunction()
zelmar_strip_sections(zelmar ${CMAKE_INSTALL_BINDIR}/zelmar ${ZELMAR_HELPERS_DIR}/zelmar-cli-map)
zelmar_strip_sections(zelmar-cli ${CMAKE_INSTALL_BINDIR}/zelmar-cli ${ZELMAR_HELPERS_DIR}/zelmar-cli-export)
zelmar_strip_sections(python3-zelmar ${ZELMAR_PYTHON_INSTALL_DIR}/zelmar/$<TARGET_FILE_NAME:zelmar_python>)

set(CPACK_PACKAGE_NAME zelmar)
# Each package's synopsis is the first line of its description below. CPack
# would put the project's one summary above each of them unless the summary
# is its own default, which it leaves out.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZELMAR_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZELMAR_DEBIAN_PACKAGES})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZELMAR_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE zelmar)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Highway's library is opened when the float64 field is first used, not
# linked (calc/FastField.cpp), so dpkg-shlibdeps does not see it.
set(ZELMAR_DLOPENED_DEPENDS "libhwy1 (>= 1.0.3)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(ZELMAR_DEBIAN_VERSION ${PROJECT_VERSION}-${ZELMAR_DEBIAN_REVISION})

# The desktop program. Beside the libraries dpkg-shlibdeps finds: zelmar-cli
# (the map helper is its, and the batch tool goes with the program), the font
# the pictures and the window draw their texts with; Qt's Russian texts for
# its own dialogs are recommended.
set(CPACK_DEBIAN_ZELMAR_PACKAGE_NAME zelmar)
set(CPACK_DEBIAN_ZELMAR_PACKAGE_DEPENDS "zelmar-cli (= ${ZELMAR_DEBIAN_VERSION}), fonts-dejavu-core, ${ZELMAR_DLOPENED_DEPENDS}")
set(CPACK_DEBIAN_ZELMAR_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_ZELMAR_PACKAGE_SUGGESTS "python3-zelmar")
set(CPACK_DEBIAN_ZELMAR_DESCRIPTION
    "static magnetic field of coaxial rectangular coils
Zelmar computes the static magnetic field of a system of up to 100 coaxial
rectangular coils: the exact closed-form Biot-Savart field of each straight
side of each coil, in 80-bit extended precision.
.
This package holds the Qt desktop program zelmar (in Russian): the coil
table, the calculation over a grid of points, colour maps, profiles and
uniformity figures, the coil-system designer and the export for ParaView.
It also holds the helper that draws the maps of zelmar-cli.")

# The batch tool, for headless nodes: no Qt. The map helper comes with zelmar.
set(CPACK_DEBIAN_ZELMAR-CLI_PACKAGE_NAME zelmar-cli)
set(CPACK_DEBIAN_ZELMAR-CLI_PACKAGE_DEPENDS "${ZELMAR_DLOPENED_DEPENDS}")
set(CPACK_DEBIAN_ZELMAR-CLI_PACKAGE_SUGGESTS "zelmar, python3-zelmar")
set(CPACK_DEBIAN_ZELMAR-CLI_DESCRIPTION
    "static magnetic field of coaxial rectangular coils - batch tool
Zelmar computes the static magnetic field of a system of up to 100 coaxial
rectangular coils: the exact closed-form Biot-Savart field of each straight
side of each coil, in 80-bit extended precision.
.
This package holds the batch tool zelmar-cli, which needs no display and no
Qt: calculations over a grid (the desktop program's files, byte for byte),
the field at a point, uniformity figures, the coil-system designer,
inductances and forces, and the export of every grid point to VTKHDF (for
ParaView) or CSV. Its map command needs the package zelmar.")

# The Python module, built for the system's Python version.
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" python_major "${ZELMAR_PYTHON_VERSION}")
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" python_minor "${ZELMAR_PYTHON_VERSION}")
math(EXPR python_next_minor "${python_minor} + 1")
set(CPACK_DEBIAN_PYTHON3-ZELMAR_PACKAGE_NAME python3-zelmar)
set(CPACK_DEBIAN_PYTHON3-ZELMAR_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON3-ZELMAR_PACKAGE_DEPENDS
    "python3 (>= ${ZELMAR_PYTHON_VERSION}~), python3 (<< ${python_major}.${python_next_minor}), python3-numpy, ${ZELMAR_DLOPENED_DEPENDS}")
set(CPACK_DEBIAN_PYTHON3-ZELMAR_PACKAGE_SUGGESTS "zelmar-cli, python3-distributed, python3-h5py")
set(CPACK_DEBIAN_PYTHON3-ZELMAR_PACKAGE_CONTROL_EXTRA
    ${ZELMAR_PACKAGE_FILES}/python3-zelmar/postinst ${ZELMAR_PACKAGE_FILES}/python3-zelmar/prerm)
set(CPACK_DEBIAN_PYTHON3-ZELMAR_DESCRIPTION
    "static magnetic field of coaxial rectangular coils - Python 3 module
Zelmar computes the static magnetic field of a system of up to 100 coaxial
rectangular coils: the exact closed-form Biot-Savart field of each straight
side of each coil, in 80-bit extended precision.
.
This package holds the Python 3 module zelmar: the field at any points as
numpy arrays (numpy.longdouble, bit for bit the program's values), the
program's calculation and files, the coil-system designer, inductances and
forces, and the full-grid export. An example sweeps coil pairs with Dask.")
include(CPack)

if(ZELMAR_BUILD_TESTS)
  add_test(NAME packaging.MetainfoIsValid
           COMMAND ${ZELMAR_APPSTREAMCLI} validate --no-net ${ZELMAR_PACKAGING_DIR}/zelmar.metainfo.xml)
endif()
