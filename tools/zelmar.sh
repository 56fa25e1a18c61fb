#!/usr/bin/env bash
# Sets up, builds, runs and tests Zelmar on a Debian machine.
#   tools/zelmar.sh run     install what is missing, build, start the program
#   tools/zelmar.sh test    install what is missing, build, run every test
#   tools/zelmar.sh build   install what is missing and build
# ZELMAR_BUILD_DIR chooses the build folder (default: build/ beside tools/).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZELMAR_BUILD_DIR:-$root/build}


source "$root/tools/install-packages.sh"
mapfile -t packages < <(zelmar_packages)

build_all() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build"
}

case "${1:-run}" in
  run)
    install_missing "${packages[@]}"
    build_all
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting Zelmar under xvfb-run (nothing to see); set DISPLAY to use it." >&2
      exec xvfb-run -a "$build/ui/zelmar"
    fi
    exec "$build/ui/zelmar"
    ;;
  test)
    install_missing "${packages[@]}"
    generate_locale ru_RU.UTF-8
    generate_locale en_US.UTF-8  # the English runs of the tests
    generate_locale ru_RU.CP1251  # messages in a locale whose charset is not UTF-8
    build_all
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
    ;;
  build)
    install_missing "${packages[@]}"
    build_all
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
