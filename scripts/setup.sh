#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine (as root),
# then the view's npm packages. Safe to run again: it skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # toolchain
  g++ cmake make pkg-config git
  # host libraries
  nlohmann-json3-dev libspdlog-dev libfmt-dev zlib1g-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libepoxy-dev
  # the app's icon, rendered from the page's logo at the icon theme's sizes
  librsvg2-bin
  # host tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # end-to-end and browser tests: virtual display, WebKit's WebDriver, Chromium, fonts
  xvfb xauth webkit2gtk-driver chromium fonts-dejavu-core imagemagick procps
  # real X input in end-to-end tests: a window manager, keys and clicks, the selections,
  # window states, and the display and property readers the harness waits with
  openbox xdotool xclip wmctrl x11-utils
  # a full-screen program whose function keys the end-to-end tests press
  htop
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The README's sentence, word for word: the one prerequisite this script cannot install.
NODE_REQUIRED="The view's build needs Node.js 20 or newer with npm; Debian 12 ships Node.js 18, so install Node.js 20 or newer (for example from nodejs.org) before running these commands."
node_major="$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)"
if ! command -v npm >/dev/null || [ "$node_major" -lt 20 ]; then
  echo "setup: $NODE_REQUIRED" >&2
  exit 1
fi

# npm ci only when the installed tree was not made from the current lock file.
lock_sum="$(sha256sum view/package-lock.json | cut -d' ' -f1)"
if [ "$(cat view/node_modules/.tevra-lock-sum 2>/dev/null)" != "$lock_sum" ]; then
  (cd view && npm ci --no-audit --no-fund)
  echo "$lock_sum" > view/node_modules/.tevra-lock-sum
fi
