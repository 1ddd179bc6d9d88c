#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time over a copy of its seed corpus
# (the corpus in the repository is never written to).
#
#   run_fuzz.sh BINARY SEED_DIR WORK_DIR [SECONDS]
#
# BINARY comes from the fuzz build (build_fuzz.sh). Exit status 0 when no
# input broke an invariant, 1 on a finding (the input is kept under
# WORK_DIR/artifacts), 77 (skipped) when the fuzz build was skipped.
set -uo pipefail

binary=${1:?binary}
seeds=${2:?seed dir}
work=${3:?work dir}
seconds=${4:-30}
target=$(basename "$binary")

if [ ! -x "$binary" ]; then
  # The fuzzer runtime's package, as the prerequisites list names it.
  fuzz_runtime=$(awk '$1 ~ /^libclang-rt-/ {print $1}' "$(dirname "$0")/../../.ci/packages")
  echo "SKIPPED: $binary was not built (the fuzz targets need clang++ and $fuzz_runtime)"
  exit 77
fi

corpus=$work/corpus
rm -rf "$corpus" "$work/artifacts"
mkdir -p "$corpus" "$work/artifacts" || exit 1
cp "$seeds"/* "$corpus"/ || { echo "FAILED: no seed corpus in $seeds"; exit 1; }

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
  echo "FAILED: $target found an input that breaks an invariant:"
  ls -l "$work/artifacts"
  exit 1
fi
echo "PASSED: $target, no finding in $seconds s"
