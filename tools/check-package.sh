#!/usr/bin/env bash
# The Debian package as a user gets it: built and checked by lintian,
# installed with apt, run as an ordinary user with a fresh home (nothing
# under /usr may change), and purged without a trace. Needs root or sudo;
# setup-test.sh runs it last unless KURVEL_SKIP_PACKAGE=1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
bash tools/package.sh
deb=$(ls "$root"/build-deb/kurvel_*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh install, also where an earlier run left one.
if dpkg -s kurvel >/dev/null 2>&1; then $SUDO apt-get purge -y kurvel; fi
$SUDO apt-get install -y "$deb"
[ "$(kurvel --version)" = "Kurvel 1.10" ] || fail "kurvel --version printed: $(kurvel --version)"
desktop-file-validate /usr/share/applications/kurvel.desktop
metainfo=$(dpkg -L kurvel | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
appstreamcli validate --no-net "$metainfo"

# Every file of the package with its checksum, and every folder it has files
# in as listed: the same after a run, or the program wrote under /usr.
owned=$(mktemp)
dpkg -L kurvel | sort >"$owned"
snapshot() {
  while read -r p; do
    if [ -d "$p" ]; then ls -la --time-style=full-iso "$p"; elif [ -e "$p" ]; then sha256sum "$p"; fi
  done <"$owned"
}
before=$(mktemp)
snapshot >"$before"

# The end-to-end test once more, on the installed program, as an ordinary
# user whose home is new; what it reads and writes is all in a folder of its own.
user=kurvel-ci
id "$user" >/dev/null 2>&1 || $SUDO useradd --create-home --shell /bin/bash "$user"
e2e=$(mktemp -d)
cp tests/e2e_screenshot.sh "$e2e/"
mkdir "$e2e/data" "$e2e/out" "$e2e/home"
cp data/*.txt "$e2e/data/"
chmod -R a+rX "$e2e"
$SUDO chown "$user" "$e2e/out" "$e2e/home"
$SUDO runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$e2e/home" LANG=C.UTF-8 \
  bash "$e2e/e2e_screenshot.sh" /usr/bin/kurvel "$e2e/data" "$e2e/out"
snapshot | diff "$before" - || fail "running the installed program changed its files under /usr"
dpkg --verify kurvel || fail "dpkg --verify kurvel"
echo "installed package: nothing under /usr changed"

# Purged, it leaves no file behind, and only folders other packages use.
$SUDO apt-get purge -y kurvel
while read -r p; do
  if [ -d "$p" ]; then
    dpkg -S "$p" >/dev/null 2>&1 || fail "the purge left the folder $p"
  elif [ -e "$p" ] || [ -L "$p" ]; then
    fail "the purge left $p"
  fi
done <"$owned"
echo "purged: no file of the package is left"
$SUDO userdel --remove "$user" 2>/dev/null || true
$SUDO rm -rf "$e2e"
rm -f "$owned" "$before"
echo "== the package checked"
