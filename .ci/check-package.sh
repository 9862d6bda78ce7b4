#!/usr/bin/env bash
# CI: builds the Debian package from the tested build, checks it with lintian and its desktop
# entries with desktop-file-validate, installs it as a user would, runs the installed programs
# on the installed example against the verified outputs, finds the man pages, and removes it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian desktop-file-utils man-db
bash scripts/package.sh
debs=(build/dovrel_*_amd64.deb)
deb=${debs[0]}
((${#debs[@]} == 1))

echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# Without dpkg-shlibdeps CPack would leave the dependencies out silently.
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6
lintian --fail-on error --display-info "$deb"

export DEBIAN_FRONTEND=noninteractive
remove() {
  if dpkg-query -W dovrel >/dev/null 2>&1; then apt-get purge -y -qq dovrel; fi
}
work=$(mktemp -d)
trap 'remove; rm -rf "$work"' EXIT
remove
# Minimal Debian images tell dpkg to leave out man pages and documents (path-exclude in
# /etc/dpkg/dpkg.cfg.d/); this package's are let in, as the check needs them.
apt-get install -y -qq \
  -o 'DPkg::Options::=--path-include=/usr/share/man/man1/dovrel*' \
  -o 'DPkg::Options::=--path-include=/usr/share/doc/dovrel/*' \
  "./$deb"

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

remove
test ! -e /usr/bin/dovrel62
echo "== package checked and removed"
