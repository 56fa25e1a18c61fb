#!/usr/bin/env bash
# Builds Zelmar's three Debian packages with CMake's own packager, one per
# install component (cmake/Packaging.cmake):
#   tools/package.sh   -> build-package/zelmar_<version>-1_amd64.deb      (desktop program)
#                         build-package/zelmar-cli_<version>-1_amd64.deb  (batch tool, no Qt)
#                         build-package/python3-zelmar_<version>-1_amd64.deb
# Installs what is missing first; the packages' paths are the last three
# lines printed. Install them with: apt-get install ./build-package/*.deb
# ZELMAR_PACKAGE_BUILD_DIR chooses the build folder (default: build-package/).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZELMAR_PACKAGE_BUILD_DIR:-$root/build-package}

source "$root/tools/install-packages.sh"
mapfile -t packages < <(zelmar_packages)
install_missing "${packages[@]}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >&2)
for package in zelmar zelmar-cli python3-zelmar; do
  ls "$build/${package}_"*_amd64.deb
done
