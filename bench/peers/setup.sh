#!/usr/bin/env bash
# Installs the peer terminals the side-by-side benchmark (peers_bench.mjs) compares Tevra
# with, from Debian, then says whether foot (Wayland only) runs here inside weston.
set -euo pipefail
cd "$(dirname "$0")/../.."

PEERS=(xterm xfce4-terminal alacritty kitty foot weston python3 imagemagick gcc libx11-dev libxext-dev libxtst-dev)

missing=()
for p in "${PEERS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "peers setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

node bench/peers/peers_bench.mjs --check-foot
