#!/usr/bin/env bash
# Builds the Debian package (tools/package.sh), installs it with apt-get,
# runs the installed programs (zelmar-cli --help, a calc of the example
# compared with its results file, a map and an export through the installed
# helpers, the Python module's import) and removes the package again, also
# when a check fails. Run as root on a machine where no other zelmar package is installed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
package=$("$root/tools/package.sh" | tail -n 1)
echo "Package: $package"
dpkg-deb --info "$package" | sed -n '/Depends/p'

work=$(mktemp -d)
remove() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zelmar >/dev/null || true
  rm -rf "$work"
}
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" </dev/null >/dev/null

cd "$work"
/usr/bin/zelmar-cli --help | sed -n 1,3p
cp "$root"/examples/helmholtz_square.csv "$root"/examples/helmholtz_square_Range.csv .
/usr/bin/zelmar-cli calc helmholtz_square.csv --results results.csv
cmp results.csv "$root/examples/helmholtz_square_Results.csv"
/usr/bin/zelmar-cli map helmholtz_square.csv --plane xz -o map.svg
grep -q "<svg" map.svg
/usr/bin/zelmar-cli export helmholtz_square.csv -o map.hdf
[ "$(head -c 8 map.hdf | od -An -c | tr -d ' ')" = '211HDF\r\n032\n' ]
/usr/bin/python3 -c "import zelmar; print('Python module:', zelmar.__file__)"
man -w zelmar-cli
appstreamcli validate --no-net /usr/share/metainfo/io.github.zelmar.Zelmar.metainfo.xml >/dev/null
echo "The installed package works."
