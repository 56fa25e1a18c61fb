#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC, -DZELMAR_SANITIZE=ON) in a build folder of
# its own and runs every test, the GUI tests on the offscreen platform.
# Any sanitizer report fails the test that made it.
#
#   SANITIZE_BUILD_DIR  build folder (default: build-sanitize/ beside tools/)
#   CTEST_ARGS          more arguments for ctest (for example -R Files)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}


source "$root/tools/install-packages.sh"
mapfile -t packages < <(zelmar_packages)

# The fault-injection tests mount small file systems on zelmar-files-*
# folders; they unmount them themselves, and this catches what a crashed
# test left behind.
unmount_leftovers() {
  local m
  for m in $(awk '$2 ~ /\/zelmar-files-/ {print $2}' /proc/mounts 2>/dev/null | sort -r); do
    umount -l "$m" 2>/dev/null || true
  done
}
trap unmount_leftovers EXIT

install_missing "${packages[@]}"
generate_locale ru_RU.UTF-8
generate_locale en_US.UTF-8
generate_locale ru_RU.CP1251
# -O1 keeps the sanitized tests quick without hiding reports; line tables are
# enough for the stack traces.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DZELMAR_SANITIZE=ON -DZELMAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

# A report ends the process with a failing status rather than abort(): the
# UI tests' crash handler would otherwise run a debugger over the whole
# process before ctest hears of it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QTEST_DISABLE_STACK_DUMP=1
export QT_QPA_PLATFORM=offscreen

cd "$build"
# Sanitized tests run several times slower: a generous per-test limit.
ctest --output-on-failure -j2 --timeout 900 ${CTEST_ARGS:-}
