#!/usr/bin/env bash
# Takes the screenshots in docs/ from the windows in their demo states:
#   tests/ui/screenshots.sh [BUILD_DIR]
# Needs xvfb-run and imagemagick; with openbox installed the windows get
# their title bars.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-${ZELMAR_BUILD_DIR:-$root/build}}
demo=$build/tests/ui/zelmar_ui_demo
[ -x "$demo" ] || { echo "no $demo: build first" >&2; exit 1; }
# The demo's numbers are written with "."; the windows take the separator
# of the locale.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

shot() {  # mode, output file, seconds before the picture
  local raw
  raw=$(mktemp --suffix=.png)
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
    "$1" "$2" & pid=$!
    sleep "$3"
    import -window root "$4"
    kill $pid' _ "$demo" "$1" "$3" "$raw"
  # The black desktop around the windows goes.
  convert "$raw" -fuzz 1% -trim +repage "$root/docs/$2"
  rm -f "$raw"
}

shot main main-window.png 3
shot dialog identical-coils.png 3
shot info information.png 3
shot progress progress.png 2.5
shot plots plots-map.png 3
shot profile plots-profile.png 3
shot inductance inductance.png 3
echo "docs/main-window.png docs/identical-coils.png docs/information.png docs/progress.png" \
  "docs/plots-map.png docs/plots-profile.png docs/inductance.png"
