#!/usr/bin/env bash
# Installs what the build, the tests and the demo need (Debian 12). Safe to run again.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config ccache lld clang-format clang-tidy
  qt6-base-dev libqt6sql6-odbc libqt6sql6-sqlite qt6-translations-l10n
  libsqlite3-dev sqlite3 unixodbc-dev tdsodbc libsqliteodbc
  libxlsxwriter-dev libsodium-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The window tests run on an X server with a window manager and a Debian desktop's fonts, and
  # Qt draws there through its xcb platform plugin.
  xvfb xauth openbox fonts-dejavu fonts-dejavu-core qt6-qpa-plugins
  # A clerk's typing reaches whatever has the focus through the X server's keyboard (XTEST).
  xdotool
  # The start-up's end is tested from outside, and keys are held down in the windows: keys reach the
  # windows through the X server itself. A key held on the server's own keyboard (its test extension)
  # repeats as the server's auto-repeat makes it repeat, as under a user's finger.
  libxcb1-dev libxcb-xtest0-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
