#!/usr/bin/env bash
# Everything Kurvel needs on a fresh Debian machine.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev \
  qt6-gtk-platformtheme fcitx5-frontend-qt6 ibus \
  qt6-translations-l10n \
  fonts-mona fonts-monapo fonts-ipafont-gothic \
  libbenchmark-dev xvfb xauth xclip xdotool x11-apps imagemagick \
  dpkg-dev file lintian man-db desktop-file-utils appstream
