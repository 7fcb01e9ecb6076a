#!/usr/bin/env bash
# Runs every test suite: host unit + integration tests (CTest, ASan+UBSan build), view unit
# tests (Vitest), the floor order of both source trees (scripts/floors.mjs), browser tests
# (playwright-core + Chromium), and end-to-end tests of the
# real app under Xvfb and openbox, the check of the third-party notices, and the Debian package
# (scripts/test_package.sh). Ends with one line "N passed, N failed" summing all
# suites and exits non-zero when anything failed or could not run.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
LOGS="$ROOT/test-artifacts/logs"
rm -rf "$LOGS"; mkdir -p "$LOGS"
JOBS="$(nproc)"

passed=0
failed=0
broken=()   # suites that could not run at all

note() { printf '\n==== %s ====\n' "$*"; }
add() { passed=$((passed + $1)); failed=$((failed + $2)); printf -- '-- %s: %d passed, %d failed\n' "$3" "$1" "$2"; }

note "set-up"
if ! bash scripts/setup.sh; then
  echo "set-up failed"
  echo "0 passed, 1 failed"
  exit 1
fi
# The project's own Node.js, when set-up installed one, for the view's build and tests.
source scripts/node_path.sh

# ---- host: sanitizer build, unit and integration tests -------------------------------
note "host build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTEVRA_SANITIZE=ON -DTEVRA_BUILD_BENCH=OFF >"$LOGS/cmake-asan.log" 2>&1 \
  && cmake --build build-asan -j"$JOBS" >"$LOGS/build-asan.log" 2>&1
host_build=$?
if [ "$host_build" -eq 0 ]; then
  note "host tests (CTest)"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure -j"$JOBS" 2>&1 | tee "$LOGS/ctest.log"
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$LOGS/ctest.log" | tail -1)"
  if [ -n "$summary" ]; then
    total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")"
    nfail="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")"
    add $((total - nfail)) "$nfail" "host (ctest)"
  else
    broken+=("host tests"); add 0 1 "host (ctest did not report)"
  fi
else
  tail -40 "$LOGS/cmake-asan.log" "$LOGS/build-asan.log"
  broken+=("host build"); add 0 1 "host build failed"
fi

# ---- view: unit tests -----------------------------------------------------------------
note "view unit tests (Vitest)"
(cd view && npx vitest run --reporter=default --reporter=json --outputFile.json="$LOGS/vitest.json") 2>&1 | tee "$LOGS/vitest.log"
if [ -f "$LOGS/vitest.json" ]; then
  # a test file that fails to load has no failed test of its own: count it as one failure
  read -r vp vf < <(node -e '
    const r = require(process.argv[1]);
    const broken = r.testResults.filter(f => f.status === "failed" && !f.assertionResults.some(a => a.status === "failed")).length;
    console.log(r.numPassedTests, r.numFailedTests + broken);' "$LOGS/vitest.json")
  add "$vp" "$vf" "view unit (vitest)"
else
  broken+=("view unit tests"); add 0 1 "view unit (vitest did not report)"
fi

# The node test runner closes with "ℹ pass N" / "ℹ fail N" lines.
run_node_suite() {  # name, log, command...
  local name="$1" log="$2"; shift 2
  "$@" 2>&1 | tee "$log"
  local np nf
  np="$(grep -E '^ℹ pass [0-9]+' "$log" | tail -1 | awk '{print $3}')"
  nf="$(grep -E '^ℹ fail [0-9]+' "$log" | tail -1 | awk '{print $3}')"
  if [ -n "$np" ] && [ -n "$nf" ]; then add "$np" "$nf" "$name"; else broken+=("$name"); add 0 1 "$name (did not report)"; fi
}

# ---- floor order: no view folder imports one above or beside it, no host library one above it
note "floor order of the view's folders and the host's libraries (scripts/floors.mjs)"
run_node_suite "floor order" "$LOGS/floors.log" \
  node --test --test-reporter=spec tests/floors/

# ---- view: browser tests in Chromium ---------------------------------------------------
if ls view/tests/browser/*.test.mjs >/dev/null 2>&1; then
  note "browser tests (playwright-core + Chromium)"
  run_node_suite "browser (chromium)" "$LOGS/browser.log" \
    node --test --test-reporter=spec --test-concurrency=1 view/tests/browser/
fi

# ---- app end to end under Xvfb ----------------------------------------------------------
if ls tests/e2e/*.test.mjs >/dev/null 2>&1; then
  note "app build (release) for end-to-end tests"
  if cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF >"$LOGS/cmake-release.log" 2>&1 \
     && cmake --build build --target tevra-terminal -j"$JOBS" >"$LOGS/build-release.log" 2>&1; then
    # Each test process starts its own Xvfb (on a display number Xvfb picks) and openbox.
    note "end-to-end tests (real app under Xvfb and openbox)"
    TEVRA_EXE="$ROOT/build/tevra-terminal" run_node_suite "app end to end" "$LOGS/e2e.log" \
      node --test --test-reporter=spec --test-concurrency=1 tests/e2e/
    # The notices must name every package in the page bundle and every library the executable links.
    note "third-party notices and licences (check against the page bundle and the executable)"
    TEVRA_EXE="$ROOT/build/tevra-terminal" run_node_suite "third-party notices" "$LOGS/third-party.log" \
      node --test --test-reporter=spec tests/third_party/
  else
    tail -30 "$LOGS/build-release.log"
    broken+=("app build"); add 0 1 "app build failed"
  fi
fi

# ---- the Debian package: build, lintian, install, the installed app, removal ----------------
note "Debian package (scripts/test_package.sh)"
bash scripts/test_package.sh 2>&1 | tee "$LOGS/package.log"
package_summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$LOGS/package.log" | tail -1)"
if [ -n "$package_summary" ]; then
  add "$(awk '{print $1}' <<<"$package_summary")" "$(awk '{print $3}' <<<"$package_summary")" "Debian package"
else
  broken+=("Debian package"); add 0 1 "Debian package (did not report)"
fi

# ---- Windows host: cross build, tests under Wine (a stage of its own) -------------------
note "Windows host (mingw-w64 cross build, tests under Wine)"
TEVRA_LOGS="$LOGS" bash scripts/test_windows.sh 2>&1 | tee "$LOGS/windows.log"
win_line="$(grep -E '^windows: ([0-9]+ passed|skipped)' "$LOGS/windows.log" | tail -1)"
if [[ "$win_line" =~ ^windows:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
  add "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "windows (wine)"
elif [ -z "$win_line" ]; then
  broken+=("windows"); add 0 1 "windows (did not report)"
fi

echo
((${#broken[@]})) && echo "suites that could not run: ${broken[*]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "${#broken[@]}" -eq 0 ]
