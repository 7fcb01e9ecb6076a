#!/usr/bin/env bash
# The Debian package stage of the test command: builds the .deb (Release, in
# build-package/, with Debian's hardening flags), validates its desktop entry and
# metainfo, runs lintian on it (no hardening tag), installs it with apt-get, checks its
# x-terminal-emulator alternative, runs the installed app (tests/package/), removes it
# and checks that nothing of it is left, the alternative included. Installs what it
# needs itself; needs root or sudo. Ends with one line "N passed, N failed".
# The package is removed again on every way out, so /usr/bin/tevra-terminal never stays.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
LOGS="$ROOT/test-artifacts/logs/package"
BUILD="$ROOT/build-package"
rm -rf "$LOGS"; mkdir -p "$LOGS"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
# The page's build needs Node.js 20: the project's own when set-up installed one.
source scripts/node_path.sh

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit; }
# check NAME COMMAND...: one check, its output in $LOGS/NAME.log, shown when it fails.
check() {
  local name="$1"; shift
  if "$@" >"$LOGS/$name.log" 2>&1; then pass "$name"; else fail "$name"; tail -40 "$LOGS/$name.log"; fi
}

remove_package() {
  if dpkg-query -W -f='${db:Status-Status}' tevra-terminal 2>/dev/null | grep -qv '^not-installed$'; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y tevra-terminal >>"$LOGS/remove.log" 2>&1
  fi
}
trap remove_package EXIT
trap 'exit 1' INT TERM

echo "== packages the checks need"
NEEDED=(lintian desktop-file-utils appstream dpkg-dev librsvg2-bin)
missing=()
for p in "${NEEDED[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if ! { $SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; } \
       >"$LOGS/apt.log" 2>&1; then
    tail -20 "$LOGS/apt.log"; fail "install ${missing[*]}"; finish
  fi
fi

echo "== package build (Release)"
build_package() (
  # The compiler and linker flags Debian builds its packages with, all hardening included;
  # given on every configure, so a build folder made before keeps up with them.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF \
      -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    && cmake --build "$BUILD" -j"$(nproc)" \
    && (cd "$BUILD" && cpack -G DEB)
)
# A package left from an earlier run must not stand in for one this build failed to make.
rm -rf "$BUILD/package"
check package-build build_package
deb="$(ls "$BUILD"/package/tevra-terminal_*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || finish
echo "package: $deb"
contents="$LOGS/contents"
rm -rf "$contents"; dpkg-deb -x "$deb" "$contents"

echo "== package checks"
check desktop-file-validate desktop-file-validate "$contents/usr/share/applications/tevra-terminal.desktop"
check appstream-validate appstreamcli validate --no-net "$contents/usr/share/metainfo/org.tevra.Terminal.metainfo.xml"
# lintian: errors fail the check; warnings and notes stay in its log.
lintian_errors() {
  lintian --info --display-level '>=pedantic' "$deb" | tee "$LOGS/lintian-full.log"
  ! grep -q '^E: ' "$LOGS/lintian-full.log"
}
check lintian lintian_errors
grep -E '^[WIPX]: ' "$LOGS/lintian-full.log" | sed 's/^/  lintian /'
# Debian's hardening flags are in the build: lintian names none missing.
no_hardening_tag() { ! grep -E 'hardening-' "$LOGS/lintian-full.log"; }
check lintian-hardening no_hardening_tag
# Depends are computed from the linked libraries: the window toolkit and the web view are there.
depends_from_libraries() {
  local depends; depends="$(dpkg-deb -f "$deb" Depends)"; echo "$depends"
  grep -q 'libgtk-3-0 (>=' <<<"$depends" && grep -q 'libwebkit2gtk-4.1-0 (>=' <<<"$depends" \
    && grep -q 'libc6 (>=' <<<"$depends"
}
check depends-from-libraries depends_from_libraries

echo "== installed package"
install_package() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "$deb"; }
check install install_package
if ! dpkg-query -W -f='${db:Status-Status}' tevra-terminal 2>/dev/null | grep -q '^installed$'; then finish; fi
dpkg -L tevra-terminal >"$LOGS/files.list"

installed_version() {
  local expected; expected="$(sed -nE 's/^project\(TevraTerminal VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
  local out; out="$(tevra-terminal --version)" || return 1
  echo "$out"; [ "$out" = "Tevra Terminal $expected" ] && [ "$(command -v tevra-terminal)" = /usr/bin/tevra-terminal ]
}
check installed-version installed_version

# The package registers itself as a choice of the system's terminal.
alternative_registered() {
  local query; query="$(update-alternatives --query x-terminal-emulator)" || return 1
  echo "$query"; grep -qx 'Alternative: /usr/bin/tevra-terminal' <<<"$query"
}
check alternative-registered alternative_registered

# The installed app under Xvfb and openbox; each node test counts as one.
TEVRA_EXE=/usr/bin/tevra-terminal node --test --test-reporter=spec --test-concurrency=1 tests/package/ \
  >"$LOGS/installed-app.log" 2>&1
cat "$LOGS/installed-app.log"
np="$(grep -E '^ℹ pass [0-9]+' "$LOGS/installed-app.log" | tail -1 | awk '{print $3}')"
nf="$(grep -E '^ℹ fail [0-9]+' "$LOGS/installed-app.log" | tail -1 | awk '{print $3}')"
if [ -n "$np" ] && [ -n "$nf" ]; then
  passed=$((passed + np)); failed=$((failed + nf))
else
  fail "installed app tests (did not report)"
fi

echo "== removal"
# After apt-get remove, no file of the package is left, and none of its folders unless
# another package owns it too.
removed_completely() {
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y tevra-terminal || return 1
  local status; status="$(dpkg-query -W -f='${db:Status-Status}' tevra-terminal 2>/dev/null || echo not-installed)"
  echo "status after removal: $status"
  [ "$status" = not-installed ] || return 1
  local left=0 path
  while IFS= read -r path; do
    [ "$path" = "/." ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
      dpkg -S "$path" >/dev/null 2>&1 && continue
    elif [ ! -e "$path" ] && [ ! -L "$path" ]; then
      continue
    fi
    echo "left behind: $path"; left=1
  done <"$LOGS/files.list"
  [ "$left" -eq 0 ]
}
check removal removed_completely
alternative_withdrawn() {
  local query; query="$(update-alternatives --query x-terminal-emulator 2>&1)"
  echo "$query"; ! grep -q '/usr/bin/tevra-terminal' <<<"$query"
}
check alternative-withdrawn alternative_withdrawn
finish
