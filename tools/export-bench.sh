#!/usr/bin/env bash
# Time per point and peak memory of the full-grid export, VTKHDF and CSV,
# for 10^6 and 10^7 points (2 coils by default):
#   tools/export-bench.sh [BUILD_DIR] [COILS] [FOLDER]
# The files go to FOLDER (default: a temporary folder, removed at the end);
# 10^7 points take about 0.5 GB of VTKHDF and 2 GB of CSV. Peak memory must
# not grow with the grid.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${ZELMAR_BUILD_DIR:-$root/build}}
coils=${2:-2}
bench=$build/bench/zelmar_export_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
folder=${3:-}
if [ -z "$folder" ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
fi
printf '%-8s %-6s %10s %9s %12s %12s %10s\n' points format written seconds "us/point" "peak MiB" "file MiB"
for points in 1000000 10000000; do
  for format in hdf csv; do
    file=$folder/field.$format
    out=$( { /usr/bin/time -f '%M' "$bench" "$points" "$coils" "$file" ; } 2>&1 )
    read -r written seconds <<<"$(echo "$out" | head -1)"
    peak=$(echo "$out" | tail -1)
    size=$(stat -c %s "$file")
    awk -v p="$points" -v f="$format" -v w="$written" -v s="$seconds" -v k="$peak" -v z="$size" 'BEGIN {
      printf "%-8s %-6s %10d %9.2f %12.3f %12.1f %10.1f\n", p, f, w, s, s * 1e6 / w, k / 1024, z / 1048576 }'
    rm -f "$file"
  done
done
