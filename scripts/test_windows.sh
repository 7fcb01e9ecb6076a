#!/usr/bin/env bash
# The Windows stage: builds tevra-terminal.exe and the host test executables with the
# mingw-w64 cross toolchain and runs them under Wine in a fresh Wine prefix (set to
# Windows 10) with one persistent wineserver. Installs what it needs (as root). Its last
# line is "windows: N passed, N failed", or "windows: skipped: <reason>" when a package
# cannot be had. Logs go to $TEVRA_LOGS (default test-artifacts/logs).
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
LOGS="${TEVRA_LOGS:-$ROOT/test-artifacts/logs}"
mkdir -p "$LOGS"
BUILD="$ROOT/build-win"

PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64 wine wine64 googletest nlohmann-json3-dev libfmt-dev libspdlog-dev cmake make)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "windows: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if ! { $SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; } \
       >"$LOGS/windows-packages.log" 2>&1; then
    tail -5 "$LOGS/windows-packages.log"
    echo "windows: skipped: could not install ${missing[*]} (see windows-packages.log)"
    exit 0
  fi
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "windows: cross build (mingw-w64) into build-win"
if ! { cmake --preset windows-cross "${launcher[@]}" && cmake --build "$BUILD" -j"$(nproc)"; } >"$LOGS/windows-build.log" 2>&1; then
  tail -40 "$LOGS/windows-build.log"
  echo "windows: 0 passed, 1 failed"
  exit 1
fi

# A prefix of its own for this run, removed afterwards; no Mono or Gecko installers.
PREFIX_ROOT="$(mktemp -d)"
export WINEPREFIX="$PREFIX_ROOT/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k >/dev/null 2>&1; rm -rf "$PREFIX_ROOT"; }
trap cleanup EXIT
echo "windows: new Wine prefix"
if ! { wineboot -i && wineserver -w && wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f; } >"$LOGS/windows-prefix.log" 2>&1; then
  tail -20 "$LOGS/windows-prefix.log"
  echo "windows: 0 passed, 1 failed"
  exit 1
fi
# One server for every test process: starting one per process would make each test slow.
# The server the prefix's set-up started lingers while Wine's own background programs end;
# `-p` then finds it running and does nothing, and the first test process could meet it
# shutting down (its test list came back empty and the whole stage failed). So it is waited
# out, and the lasting server's first program, which starts Wine's background programs, is
# run here: started by a test's listing, they would hold CTest's pipe open until its timeout.
wineserver -w
if ! { wineserver -p && wine reg query 'HKCU\Software\Wine' /v Version; } >>"$LOGS/windows-prefix.log" 2>&1; then
  tail -20 "$LOGS/windows-prefix.log"
  echo "windows: 0 passed, 1 failed"
  exit 1
fi

echo "windows: tests under Wine (CTest)"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" 2>&1 | tee "$LOGS/windows-ctest.log"
summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$LOGS/windows-ctest.log" | tail -1)"
if [ -z "$summary" ]; then
  echo "windows: 0 passed, 1 failed"
  exit 1
fi
total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")"
nfail="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")"
echo "windows: $((total - nfail)) passed, $nfail failed"
[ "$nfail" -eq 0 ]
