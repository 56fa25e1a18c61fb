#!/usr/bin/env bash
# Takes the screenshots in docs/ from the windows in their demo states:
#   tests/ui/screenshots.sh [BUILD_DIR] [ru|en]
# ru (the default) writes docs/*.png in the Russian locale, en writes
# docs/en/*.png with the English interface.
# Needs xvfb-run and imagemagick; with openbox installed the windows get
# their title bars.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-${ZELMAR_BUILD_DIR:-$root/build}}
language=${2:-ru}
demo=$build/tests/ui/zelmar_ui_demo
[ -x "$demo" ] || { echo "no $demo: build first" >&2; exit 1; }
# In the locale of the program's users: the windows write and the demo
# types numbers with its decimal comma.
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
out=$root/docs
if [ "$language" = en ]; then
  # English, with the decimal point of an English locale.
  export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
  out=$root/docs/en
  mkdir -p "$out"
fi
# The language of the locale, not one chosen in the user's settings.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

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
  convert "$raw" -fuzz 1% -trim +repage "$out/$2"
  rm -f "$raw"
}

shot main main-window.png 3
shot dialog identical-coils.png 3
shot info information.png 3
shot progress progress.png 2.5
shot plots plots-map.png 3
shot profile plots-profile.png 3
shot inductance inductance.png 3
shot design design-dialog.png 6
shot threeaxis three-axis.png 4
shot cagedesign cage-design.png 6
echo "in $out: main-window.png identical-coils.png information.png progress.png" \
  "plots-map.png plots-profile.png inductance.png design-dialog.png three-axis.png cage-design.png"
