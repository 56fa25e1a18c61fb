#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in a build folder of their own and runs each for
# a bounded time, starting from its seed corpus in fuzz/corpus/<target>/.
# Any crash, leak, sanitizer report, hang or failed assertion fails the run;
# the input that caused it is kept in <build>/findings/<target>/.
#
#   FUZZ_SECONDS    time per target (default 60)
#   FUZZ_BUILD_DIR  build folder (default: build-fuzz/ beside tools/)
#   FUZZ_TARGETS    the targets to run, separated by blanks (default: all built)
#
#   tools/fuzz.sh                       build and run every target
#   tools/fuzz.sh <target> <input>...   build, then replay inputs through one target
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

packages=(cmake ninja-build clang libclang-rt-dev llvm)

source "$root/tools/install-packages.sh"

install_missing "${packages[@]}"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

symbolizer=$(command -v llvm-symbolizer || ls /usr/bin/llvm-symbolizer-* 2>/dev/null | head -n1 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Replay mode: one target, given inputs (a finding, a corpus file).
if [ $# -gt 0 ]; then
  target=$1
  shift
  exec "$build/$target" "$@"
fi

mapfile -t built < "$build/fuzz-targets.txt"
targets=(${FUZZ_TARGETS:-${built[@]}})
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz target is built yet." >&2
  exit 1
fi

failed=()
summary=()
for t in "${targets[@]}"; do
  seeds=$root/fuzz/corpus/$t
  work=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/logs/$t.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  # Inputs long enough to reach the readers' bounds: the file targets lower
  # the line limit to 2 KiB, the project file allows 16 such lines (32 KiB).
  max_len=8192
  case $t in
    fuzz_cage_project) max_len=65536 ;;
    fuzz_coil_file | fuzz_range_file) max_len=16384 ;;
  esac
  echo "--- $t: ${seconds} s, inputs up to $max_len bytes"
  status=0
  # The work corpus grows in the build folder; the seeds stay as they are.
  "$build/$t" "$work" "$seeds" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    summary+=("$(printf '%-20s %12s runs %8s/s  FINDING (exit %d)' "$t" "${runs:-?}" "${rate:-?}" "$status")")
    echo "Finding in $t (log $log):" >&2
    grep -E -A30 'FUZZ FINDING|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | sed -n 1,60p >&2 || tail -n40 "$log" >&2
    ls "$findings" >&2
  else
    summary+=("$(printf '%-20s %12s runs %8s/s  ok' "$t" "${runs:-?}" "${rate:-?}")")
  fi
done

echo "Fuzzing summary (${seconds} s per target):"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}; replay with tools/fuzz.sh <target> <input>" >&2
  exit 1
fi
