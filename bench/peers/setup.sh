#!/usr/bin/env bash
# Installs the peer terminals the side-by-side benchmark compares with (Debian packages),
# and checks whether foot can run here: it is a Wayland-only terminal, so it runs inside a
# headless weston, and is skipped (with one line saying why) where that does not work.
set -euo pipefail

PEERS=(xterm xfce4-terminal alacritty kitty foot weston python3)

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

# foot needs a Wayland compositor; try it once inside a headless weston of its own.
runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=peers-check --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/peers-check" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/peers-check" ]; then
  echo "peers setup: foot skipped: headless weston did not start here ($(tail -n 1 "$runtime/weston.log"))"
elif ! XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=peers-check timeout 20 \
     foot sh -c 'echo foot-ok > "$0"' "$runtime/foot.out" \
     >"$runtime/foot.log" 2>&1 || [ "$(cat "$runtime/foot.out" 2>/dev/null)" != foot-ok ]; then
  echo "peers setup: foot skipped: it did not run a command inside headless weston ($(tail -n 1 "$runtime/foot.log"))"
else
  echo "peers setup: foot runs inside headless weston"
fi
