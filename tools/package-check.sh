#!/usr/bin/env bash
# Builds the three Debian packages (tools/package.sh), checks them with
# lintian (any error or warning fails), and installs, runs and removes them:
#   zelmar-cli alone: its Depends reach no Qt library; --version, a calc of
#     the example compared with its results file (also on standard output),
#     an export through the installed helper, the manual page and the bash
#     completion; map says that it needs the package zelmar;
#   python3-zelmar: the module imports with its version, byte-compiled by the
#     package, and computes;
#   zelmar: every library of the desktop program and the map helper found,
#     the metainfo valid, and zelmar-cli's map draws;
# then all three are purged, and not a file of theirs, nor a __pycache__, is
# left. The packages are removed also when a check fails. Run as root on a
# machine where no other zelmar package is installed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mapfile -t built < <("$root/tools/package.sh" | tail -n 3)
gui=${built[0]} cli=${built[1]} python=${built[2]}
for package in "${built[@]}"; do
  echo "Package: $package"
  dpkg-deb --field "$package" Depends Recommends Suggests | sed 's/^/  /'
done

echo "lintian:"
lintian --info --display-info --pedantic --fail-on error,warning "${built[@]}"
echo "lintian: no error or warning"

work=$(mktemp -d)
names=(zelmar zelmar-cli python3-zelmar)
remove() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap remove EXIT
install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" </dev/null >/dev/null
}

# The batch tool alone, as on a headless node.
install "$cli"
if apt-cache depends --recurse --important zelmar-cli 2>/dev/null | grep -i 'libqt\|qt6'; then
  echo "zelmar-cli depends on Qt" >&2
  exit 1
fi
cd "$work"
[ "$(/usr/bin/zelmar-cli --version)" = "zelmar-cli 1.0" ]
/usr/bin/zelmar-cli --help | sed -n 1,3p
cp "$root"/examples/helmholtz_square.csv "$root"/examples/helmholtz_square_Range.csv .
/usr/bin/zelmar-cli calc helmholtz_square.csv --results results.csv
cmp results.csv "$root/examples/helmholtz_square_Results.csv"
/usr/bin/zelmar-cli calc helmholtz_square.csv --unit Gauss --results - | cmp - results.csv
ZELMAR_THREADS=1 /usr/bin/zelmar-cli export helmholtz_square.csv -o map.hdf
[ "$(head -c 8 map.hdf | od -An -c | tr -d ' ')" = '211HDF\r\n032\n' ]
status=0
/usr/bin/zelmar-cli map helmholtz_square.csv --plane xz -o map.svg 2>map.err || status=$?
[ "$status" -eq 4 ] && grep -q "apt-get install zelmar" map.err
man -w zelmar-cli
bash -n /usr/share/bash-completion/completions/zelmar-cli
cmp /usr/share/doc/zelmar-cli/examples/helmholtz_square.csv helmholtz_square.csv
# The three-axis example, from where the package puts it.
/usr/bin/zelmar-cli cage /usr/share/doc/zelmar-cli/examples/cage.toml --target 0,0,1e-4 --json >cage.json
grep -q '"scales": \[' cage.json

# The Python module.
install "$python"
/usr/bin/python3 -c "import zelmar; assert zelmar.__version__ == '1.0', zelmar.__version__
s = zelmar.CoilSystem.load('helmholtz_square.csv')
print('Python module', zelmar.__version__, zelmar.__file__, 'Bz(0) =', zelmar.field(s, [0, 0, 0])[2], 'T')"
ls /usr/lib/python3/dist-packages/zelmar/__pycache__/ | grep -q '^__init__\.cpython'
[ -f /usr/share/doc/python3-zelmar/examples/dask_sweep.py ]

# The desktop program, which brings the map helper.
install "$gui"
for program in /usr/bin/zelmar /usr/libexec/zelmar/zelmar-cli-map; do
  if ldd "$program" | grep 'not found'; then
    echo "$program misses a library" >&2
    exit 1
  fi
done
/usr/bin/zelmar-cli map helmholtz_square.csv --plane xz -o map.svg
grep -q "<svg" map.svg
man -w zelmar
appstreamcli validate --no-net /usr/share/metainfo/io.github.zelmar.zelmar.metainfo.xml >/dev/null

# Purged, nothing is left.
mapfile -t files < <(dpkg -L "${names[@]}" | sort -u)
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >/dev/null
left=()
for file in "${files[@]}"; do
  # Gone, or a folder that another package owns too (/usr/share/man/man1).
  [ "$file" = /. ] || [ ! -e "$file" ] || dpkg -S "$file" >/dev/null 2>&1 || left+=("$file")
done
if [ ${#left[@]} -ne 0 ]; then
  printf 'left after removal: %s\n' "${left[@]}" >&2
  exit 1
fi
echo "The installed packages work, and nothing is left after their removal."
