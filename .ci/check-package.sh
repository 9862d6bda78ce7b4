#!/usr/bin/env bash
# CI: builds the Debian packages (dovrel, and python3-dovrel with the Python module) from the
# tested build, checks them with lintian and the desktop entries with desktop-file-validate,
# installs them as a user would, runs the installed programs on the installed example against
# the verified outputs, finds the man pages and the README's pictures, imports the installed
# module with Debian's python3 and runs the installed example script, and removes them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian desktop-file-utils man-db python3-pandas python3-matplotlib
bash scripts/package.sh
debs=(build/dovrel_*_amd64.deb)
python_debs=(build/python3-dovrel_*_amd64.deb)
deb=${debs[0]}
python_deb=${python_debs[0]}
((${#debs[@]} == 1 && ${#python_debs[@]} == 1))

for package in "$deb" "$python_deb"; do
  echo "== $package"
  dpkg-deb --info "$package"
  dpkg-deb --contents "$package"
done
# Without dpkg-shlibdeps CPack would leave the dependencies out silently.
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6
dpkg-deb --field "$python_deb" Depends | grep -q libfmt
# The module's file name holds the Python version it is built for; the package depends on it.
module=$(dpkg-deb --contents "$python_deb" | grep -o 'dovrel\.cpython-[0-9]*-[^ ]*\.so$')
version=${module#dovrel.cpython-3}
version=3.${version%%-*}
dpkg-deb --field "$python_deb" Depends | grep -qF "python3 (>= $version~), python3 (<< "
lintian --fail-on error --display-info "$deb" "$python_deb"

export DEBIAN_FRONTEND=noninteractive
remove() {
  local package
  for package in python3-dovrel dovrel; do
    if dpkg-query -W "$package" >/dev/null 2>&1; then apt-get purge -y -qq "$package"; fi
  done
}
work=$(mktemp -d)
trap 'remove; rm -rf "$work"' EXIT
remove
# Minimal Debian images tell dpkg to leave out man pages and documents (path-exclude in
# /etc/dpkg/dpkg.cfg.d/); this package's are let in, as the check needs them.
apt-get install -y -qq \
  -o 'DPkg::Options::=--path-include=/usr/share/man/man1/dovrel*' \
  -o 'DPkg::Options::=--path-include=/usr/share/doc/dovrel/*' \
  "./$deb" "./$python_deb"

echo "== the installed package"
desktop-file-validate /usr/share/applications/dovrel62.desktop \
  /usr/share/applications/dovrel2.desktop
test -s /usr/share/icons/hicolor/scalable/apps/dovrel.svg
for program in dovrel62 dovrel2; do
  "$program" --version
  # Copies the installed example into the scratch directory and runs the program there.
  cmake -DPROGRAM="$(command -v "$program")" -DMODE=files \
    -DINPUTS=/usr/share/doc/dovrel/examples/analyses.txt \
    -DEXPECTED="$PWD/tests/golden/example" -DWORK="$work/$program" \
    "-DCONDITIONS=6,550;12.5,750" -P tests/golden/check_outputs.cmake
  man -w "$program"
done
# The average P-T needs no file beside the program: the dataset is built in.
cp /usr/share/doc/dovrel/examples/metapelite.txt "$work/"
dovrel62 --pt "$work/metapelite.txt"
grep -q '^,PT,[0-9]' "$work/metapelite_pt.csv"

# Every picture the installed README shows, where its links point.
pictures=$(grep -o '](docs/[^)]*\.png)' /usr/share/doc/dovrel/README.md | sed 's/^](//; s/)$//')
test -n "$pictures"
for picture in $pictures; do
  test -s "/usr/share/doc/dovrel/$picture"
done

# The installed module, for Debian's own python3, away from the build's (no PYTHONPATH, and
# run from the scratch directory): where the package put it, with the programs' numbers.
(
  cd "$work"
  env -u PYTHONPATH /usr/bin/python3 - <<'PYTHON'
import dovrel
assert dovrel.__file__.startswith("/usr/lib/python3/dist-packages/"), dovrel.__file__
analyses = dovrel.read_analyses("/usr/share/doc/dovrel/examples/analyses.txt")
formula, activities = dovrel.evaluate_table(analyses)
assert (formula["status"] == "ok").all() and len(activities) > len(formula)
print("dovrel", dovrel.__version__, "from", dovrel.__file__)
PYTHON
  env -u PYTHONPATH /usr/bin/python3 /usr/share/doc/dovrel/examples/garnet_profile.py \
    --output "$work/garnet_profile.png"
  test -s "$work/garnet_profile.png"
)

remove
test ! -e /usr/bin/dovrel62
test ! -e "/usr/lib/python3/dist-packages/$module"
echo "== packages checked and removed"
