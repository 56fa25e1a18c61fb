#!/usr/bin/env bash
# Load check: 100 coils on a grid of 100 x 100 x 100 = 10^6 points through
# zelmar-cli calc. Reports the wall time and the peak memory (maximum
# resident set size) and fails when the run fails, when its results file is
# not the expected 10000 rows, or when the peak exceeds LOAD_MAX_RSS_MB
# (default 256): the run must not hold the whole grid in memory.
#
#   ZELMAR_BUILD_DIR  build folder with cli/zelmar-cli (default: build/ beside
#                     tools/; zelmar-cli is built there when missing)
#   LOAD_MAX_RSS_MB   the memory bound
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZELMAR_BUILD_DIR:-$root/build}
limit_mb=${LOAD_MAX_RSS_MB:-256}
cli=$build/cli/zelmar-cli

if [ ! -x "$cli" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target zelmar-cli
fi
source "$root/tools/install-packages.sh"
install_missing time

work=$(mktemp -d /tmp/zelmar-load-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The headers in windows-1251 ("м" 0xEC, "А" 0xC0, "О" 0xCE, "В" 0xC2).
m=$'\xEC'
{
  printf 'dz, %s;a, %s;b, %s;N;I, \xC0;D, %s%s;Roe, \xCE%s*%s;R, \xCE%s;U, \xC2' \
    "$m" "$m" "$m" "$m" "$m" "$m" "$m" "$m"
  # Coil planes halfway between the z levels: no grid point lies on a side.
  for i in $(seq 0 99); do
    printf '\r\n%s.5;%s;%s;100;1;1;1.7E-8;0;0' "$i" $((20 + i % 7)) $((30 + i % 5))
  done
} > "$work/load.csv"
{
  printf 'Xmin, %s;Xmax, %s;StepX, %s;Ymin, %s;Ymax, %s;StepY, %s;Zmin, %s;Zmax, %s;StepZ, %s\r\n' \
    "$m" "$m" "$m" "$m" "$m" "$m" "$m" "$m" "$m"
  printf -- '-49.5;50;1;-49.5;50;1;0;99.5;1'
} > "$work/load_Range.csv"

echo "zelmar-cli calc: 100 coils, 100 x 100 x 100 points"
status=0
/usr/bin/time -v "$cli" calc "$work/load.csv" --decimal-separator . \
  --results "$work/load_Results.csv" 2> "$work/time.log" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/time.log" >&2
  echo "zelmar-cli failed (exit $status)" >&2
  exit 1
fi

rss_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.log")
wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.log")
cpu_user=$(sed -n 's/^[[:space:]]*User time (seconds): //p' "$work/time.log")
rows=$(tr -cd '\n' < "$work/load_Results.csv" | wc -c)
echo "wall time ${wall}, user CPU ${cpu_user} s, peak memory $((rss_kb / 1024)) MB (max RSS ${rss_kb} kB)"
echo "results file: $(stat -c %s "$work/load_Results.csv") bytes, ${rows} line breaks"

# Header, then rows 1 to 10000, each followed by a line break since the grid
# goes on past the table's last row.
if [ "$rows" -ne 10001 ]; then
  echo "expected 10001 line breaks in the results file" >&2
  exit 1
fi
if [ $((rss_kb / 1024)) -gt "$limit_mb" ]; then
  echo "peak memory above ${limit_mb} MB" >&2
  exit 1
fi
