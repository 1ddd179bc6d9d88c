#!/usr/bin/env bash
# Builds one libFuzzer target with clang++ and runs it for a bounded time
# over a copy of its seed corpus (the corpus in the repository is never
# written to).
#
#   run_fuzz.sh TARGET SOURCE_DIR WORK_DIR [SECONDS]
#
# TARGET is "editors" or "parser". Exit status 0 when no input broke an
# invariant, 1 on a finding (the input is kept under WORK_DIR/artifacts) or a
# build failure, 77 (skipped) when clang++ or the fuzzer runtime is missing.
set -uo pipefail

target=${1:?target}
src=${2:?source dir}
work=${3:?work dir}
seconds=${4:-30}
cxx=${ZW_FUZZ_CXX:-clang++}

skip() {
  echo "SKIPPED: $* (the fuzz targets need clang++ and libclang-rt-14-dev)"
  exit 77
}
die() {
  echo "FAILED: $*"
  exit 1
}

case "$target" in
  editors) dirs=(platform zonelist geo bgl) ;;
  parser) dirs=(platform zonelist) ;;
  *) die "unknown target $target" ;;
esac

command -v "$cxx" >/dev/null 2>&1 || skip "$cxx not found"

common=(-std=c++20 -O1 -g -ffp-contract=off -fno-fast-math -fno-sanitize-recover=all
        -I"$src/src")
lib_flags=("${common[@]}" -fsanitize=fuzzer-no-link,address,undefined)
bin_flags=("${common[@]}" -fsanitize=fuzzer,address,undefined)

mkdir -p "$work/obj" || die "cannot create $work"

# The runtime may be missing even where the compiler is installed.
probe=$work/probe.cc
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe"
if ! "$cxx" "${bin_flags[@]}" "$probe" -o "$work/probe" >"$work/probe.log" 2>&1; then
  sed 's/^/  /' "$work/probe.log" | head -5
  skip "$cxx cannot link a fuzz target"
fi

binary=$work/${target}_fuzz
sources=()
for d in "${dirs[@]}"; do
  for f in "$src/src/$d"/*.cc; do
    case "$(basename "$f")" in
      *_main.cc | posix_* | win_*) ;;
      *) sources+=("$f") ;;
    esac
  done
done

# Rebuild when any source or header is newer than the binary.
stale=1
if [ -x "$binary" ]; then
  newer=$(find "$src/src" "$src/tests/fuzz" \( -name '*.cc' -o -name '*.h' \) -newer "$binary" | head -1)
  [ -z "$newer" ] && stale=0
fi

if [ $stale = 1 ]; then
  echo "building $binary"
  pids=()
  objs=()
  for f in "${sources[@]}"; do
    o=$work/obj/$(basename "$(dirname "$f")")_$(basename "${f%.cc}").o
    objs+=("$o")
    "$cxx" "${lib_flags[@]}" -c "$f" -o "$o" &
    pids+=($!)
  done
  ok=1
  for p in "${pids[@]}"; do wait "$p" || ok=0; done
  [ $ok = 1 ] || die "compiling the sources for $target failed"
  "$cxx" "${bin_flags[@]}" "$src/tests/fuzz/${target}_fuzz.cc" "${objs[@]}" -o "$binary" ||
    die "building $binary failed"
fi

corpus=$work/corpus
rm -rf "$corpus" "$work/artifacts"
mkdir -p "$corpus" "$work/artifacts"
cp "$src/tests/fuzz/corpus/$target"/* "$corpus"/ || die "no seed corpus for $target"

echo "running $binary for $seconds s over $(ls "$corpus" | wc -l) seeds"
# libFuzzer's own exit code for a finding is 77, the skip code: ask for 1.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
"$binary" -max_total_time="$seconds" -max_len=4096 -timeout=25 -rss_limit_mb=2048 \
  -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$corpus" 2>"$work/fuzz.log"
status=$?
if [ $status -ne 0 ]; then tail -n 120 "$work/fuzz.log"; else tail -n 12 "$work/fuzz.log"; fi
if [ $status -ne 0 ]; then
  echo "FAILED: $target fuzz target found an input that breaks an invariant:"
  ls -l "$work/artifacts"
  exit 1
fi
echo "PASSED: $target fuzz target, no finding in $seconds s"
