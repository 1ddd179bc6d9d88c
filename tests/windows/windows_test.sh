#!/usr/bin/env bash
# The Windows build, made and tested from the Linux build's test run:
#   windows_test.sh STEP SOURCE_DIR LINUX_BUILD_DIR [TEST_BINARY [FILTER]]
# STEP is one of
#   build       configure (once) and build LINUX_BUILD_DIR/windows
#   unit        its unit tests under wine (its own ctest)
#   package     the .zip: every executable, manual, licence, README, the
#               demo (which runs); no DLL beyond Windows' own
#   acceptance  the acceptance suite's /E runs and the full disk's
#               (TEST_BINARY: e2e_tests) with zonewipe.exe in place of
#               zonewipe
#   console     the console tests in tmux and the runs in a pipe (TEST_BINARY:
#               windows_e2e_tests; FILTER, a GoogleTest filter, picks some)
# The Linux build looks for the tools (tests/windows/CMakeLists.txt) and
# says in the environment what it found: ZW_WINDOWS_WINE, wine's path;
# ZW_MINGW_PREFIX, the cross tools' prefix; ZW_WINDOWS_MISSING, empty, or
# the tool that is missing, in which case this prints SKIPPED and that
# reason and exits 77.
set -u
step=$1 src=$2 linux_build=$3 test_binary=${4:-} filter=${5:-*}
win=$linux_build/windows

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ -z "${ZW_WINDOWS_MISSING:-}" ] || skip "$ZW_WINDOWS_MISSING"
wine=${ZW_WINDOWS_WINE:?no wine path from the Linux build}

export WINEPREFIX=$win/wineprefix WINEDEBUG=-all
# The wine server stays up between the many short runs of the tests.
"$(dirname "$wine")/wineserver" -p10 2>/dev/null || true

case $step in
  build)
    # The zip's demo is built with the Linux build's bglbuild.
    if [ ! -f "$win/CMakeCache.txt" ] ||
       ! grep -qx "ZW_HOST_BGLBUILD:FILEPATH=$linux_build/bglbuild" "$win/CMakeCache.txt"; then
      cmake -S "$src" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
        -DZW_HOST_BGLBUILD="$linux_build/bglbuild" || exit 1
    fi
    # Every core: the Linux tests that run beside it are light.
    cmake --build "$win" --parallel "$(nproc)"
    ;;
  unit)
    # Under a machine's full load wine now and then fails to start a test's
    # process at all (it ends at once, printing nothing). The tests that
    # failed run once more on their own: a real failure fails again.
    ctest --test-dir "$win" -j"$(nproc)" --output-on-failure --timeout 120 && exit 0
    echo "Windows.UnitTests: running the failed tests once more, one at a time"
    ctest --test-dir "$win" --rerun-failed --output-on-failure --timeout 120
    ;;
  package)
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/zw-package.XXXXXX") || exit 1
    trap 'rm -rf "$tmp"' EXIT
    (cd "$win" && cpack -B "$tmp/out" >"$tmp/log" 2>&1) || { cat "$tmp/log"; exit 1; }
    zip=$(ls "$tmp"/out/*.zip 2>/dev/null | head -1)
    [ -n "$zip" ] || { echo "cpack made no .zip"; cat "$tmp/log"; exit 1; }
    mkdir "$tmp/x" && (cd "$tmp/x" && cmake -E tar xf "$zip") || exit 1
    status=0
    top=$(ls "$tmp/x")
    echo "package $(basename "$zip"):"
    (cd "$tmp/x/$top" && ls -l)
    for f in zonewipe.exe zonewipe-preview.exe zonewipe-restore.exe zonewipe.txt README.txt \
             preview-map.png demo/LSZH.BGL demo/SWISS.BGL demo/ZURICH.ZNL; do
      [ -s "$tmp/x/$top/$f" ] || { echo "missing from the package: $f"; status=1; }
    done
    # The README for Windows users carries the warning and the undo steps.
    for text in "/E counts anywhere" "zonewipe-preview.exe --journal undo.jsonl" \
                "zonewipe-restore.exe undo.jsonl" 'xcopy /i demo'; do
      grep -qF -- "$text" "$tmp/x/$top/README.txt" || { echo "README.txt lacks: $text"; status=1; }
    done
    # The demo runs as it is, on a copy: zonewipe.exe /E disables what the
    # demo's run disables.
    cp -r "$tmp/x/$top/demo" "$tmp/demo-copy"
    (cd "$tmp/demo-copy" && "$wine" "$tmp/x/$top/zonewipe.exe" /E) >"$tmp/demo.out" 2>&1 </dev/null
    for line in "LSZH.BGL     -  13 objects deleted" "SWISS.BGL    -  2 objects deleted"; do
      grep -qF "$line" "$tmp/demo.out" || { echo "the zip's demo run lacks: $line"; status=1; }
    done
    cmp -s "$tmp/x/$top/demo/LSZH.BGL" "$tmp/demo-copy/LSZH.BGL" &&
      { echo "the zip's demo run changed nothing"; status=1; }
    if [ -f "$src/LICENSE" ] && [ ! -s "$tmp/x/$top/LICENSE.txt" ]; then
      echo "missing from the package: LICENSE.txt"
      status=1
    fi
    # Every manual in doc/ is there as text.
    for page in "$src"/doc/*.1; do
      name=$(basename "$page" .1)
      [ -s "$tmp/x/$top/$name.txt" ] || { echo "missing manual: $name.txt"; status=1; }
    done
    # Text files for Notepad: CR LF line ends only.
    for f in "$tmp/x/$top"/*.txt; do
      perl -0777 -ne 'exit(/(?<!\r)\n/ ? 1 : 0)' "$f" || { echo "LF line ends in $(basename "$f")"; status=1; }
    done
    # Statically linked: only DLLs that come with Windows.
    for exe in "$tmp/x/$top"/*.exe; do
      dlls=$("$ZW_MINGW_PREFIX-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
      for dll in $dlls; do
        case $dll in
          kernel32.dll | msvcrt.dll | user32.dll | shell32.dll | advapi32.dll | api-ms-win-*.dll) ;;
          *) echo "$(basename "$exe") needs $dll"; status=1 ;;
        esac
      done
    done
    exit $status
    ;;
  acceptance | console)
    [ -x "$test_binary" ] || { echo "no test binary $test_binary"; exit 1; }
    [ -f "$win/zonewipe.exe" ] || { echo "no $win/zonewipe.exe (Windows.Build failed?)"; exit 1; }
    export ZW_WINE=$wine ZW_WINDOWS_EXE=$win/zonewipe.exe
    export ZW_E2E_ZONEWIPE=$src/tests/windows/wine_zonewipe.sh
    [ "$step" = acceptance ] &&
      filter='AcceptanceE2E.DemoAreaGoldenRunInAPipe:Kinds/EditorAcceptanceE2E.*:DiskFullE2E.*'
    "$test_binary" --gtest_filter="$filter"
    ;;
  *)
    echo "unknown step $step"
    exit 2
    ;;
esac
