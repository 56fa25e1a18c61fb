#!/usr/bin/env bash
# Compares what two builds of Zelmar write, byte for byte: the results file
# of `zelmar-cli calc` (both units, both separators), its messages and exit
# statuses, and the coil, range and results files of Open + Calculate + Save
# As, for the examples and a few hundred random coil systems and grids
# (refused and faulting ones among them).
#
#   tools/compare-builds.sh OLD_COMMIT [COUNT]
# builds OLD_COMMIT and the working tree in folders of their own under
# ${COMPARE_DIR:-/tmp/zelmar-compare} and prints the cases that differ;
# exits 1 if any does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
old_ref=${1:?usage: tools/compare-builds.sh OLD_COMMIT [COUNT]}
count=${2:-300}
work=${COMPARE_DIR:-/tmp/zelmar-compare}
rm -rf "$work/cases" "$work/out"
mkdir -p "$work/cases" "$work/out/old" "$work/out/new"

build_tree() {  # SOURCE BUILD
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMAR_BUILD_TESTS=OFF \
    -DZELMAR_BUILD_BENCH=OFF >/dev/null
  cmake --build "$2" --target zelmar-cli >/dev/null
  # The Save driver, against that tree's core libraries.
  local libs
  libs=$(find "$2" -maxdepth 1 -name 'libzelmar_*.a' | sort)
  local order=()
  for l in files session plots calc model numeric core; do
    [ -f "$2/libzelmar_$l.a" ] && order+=("$2/libzelmar_$l.a")
  done
  g++ -std=c++20 -O2 -ffp-contract=off -fno-fast-math -ftrapping-math -I"$1" \
    "$root/tools/compare/SaveDriver.cpp" "${order[@]}" -pthread -o "$2/save-driver"
}

echo "Building $old_ref and the working tree ..."
rm -rf "$work/old-src"
git -C "$root" worktree remove --force "$work/old-src" 2>/dev/null || true
git -C "$root" worktree add --detach "$work/old-src" "$old_ref" >/dev/null 2>&1
build_tree "$work/old-src" "$work/old-build"
build_tree "$root" "$work/new-build"
git -C "$root" worktree remove --force "$work/old-src"

python3 "$root/tools/compare/gen_cases.py" "$work/cases" "$count" 1
cp "$root"/examples/*.csv "$work/cases/"

run_case() {  # SIDE DATA
  local side=$1 data=$2 base out
  base=$(basename "$data" .csv)
  out="$work/out/$side/$base"
  mkdir -p "$out"
  for unit in gauss tesla; do
    for sep in . ,; do
      local tag="$unit$sep"
      set +e
      "$work/$side-build/cli/zelmar-cli" calc "$data" --unit "$unit" --decimal-separator "$sep" \
        --results "$out/results-$tag.csv" >"$out/stdout-$tag" 2>"$out/stderr-$tag"
      echo $? >"$out/status-$tag"
      set -e
    done
  done
  for fmt in point comma; do
    mkdir -p "$out/save-$fmt"
    cp "$data" "$out/save-$fmt/in.csv"
    [ -f "${data%.csv}_Range.csv" ] && cp "${data%.csv}_Range.csv" "$out/save-$fmt/in_Range.csv"
    "$work/$side-build/save-driver" "$out/save-$fmt/in.csv" "$out/save-$fmt/saved.csv" "$fmt" gauss \
      >"$out/save-$fmt/outcome" 2>&1 || true
    rm -f "$out/save-$fmt/in.csv" "$out/save-$fmt/in_Range.csv"
  done
}

echo "Running $(ls "$work/cases" | grep -vc '_Range\|_Results') cases on both builds ..."
for data in "$work"/cases/*.csv; do
  case "$data" in *_Range.csv|*_Results.csv) continue ;; esac
  run_case old "$data"
  run_case new "$data"
done

if diff -r "$work/out/old" "$work/out/new" >"$work/differences.txt"; then
  computed=$(grep -lx 0 "$work"/out/new/*/status-gauss. | wc -l)
  echo "Same bytes in every output ($computed cases computed, the others refused or faulted)."
else
  echo "Outputs differ (see $work/differences.txt):"
  head -40 "$work/differences.txt"
  exit 1
fi
