#!/usr/bin/env bash
# Builds the Debian package of Zelmar with CMake's own packager:
#   tools/package.sh        -> build-package/zelmar_<version>_amd64.deb
# Installs what is missing first; the package's path is the last line printed.
# Install it with: apt-get install ./build-package/zelmar_*.deb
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
rm -f "$build"/zelmar_*.deb
(cd "$build" && cpack -G DEB >&2)
package=$(ls "$build"/zelmar_*_amd64.deb)
echo "$package"
