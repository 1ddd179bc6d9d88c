#!/usr/bin/env bash
# Configures the project with clang++ and ZW_FUZZ=ON in BUILD_DIR and builds
# the libFuzzer targets there (tests/fuzz/CMakeLists.txt names them and their
# libraries).
#
#   build_fuzz.sh CMAKE GENERATOR CXX SOURCE_DIR BUILD_DIR TARGET...
#
# Exit status 0 when built, 1 when the build failed, 77 (skipped) when CXX or
# the fuzzer runtime is missing.
set -uo pipefail

cmake=${1:?cmake} generator=${2:?generator} cxx=${3:?compiler}
src=${4:?source dir} build=${5:?build dir}
shift 5
targets=("${@/%/_fuzz}")
(( ${#targets[@]} )) || { echo "build_fuzz.sh: no TARGET" >&2; exit 1; }

# The fuzzer runtime's package, as the prerequisites list names it.
fuzz_runtime=$(awk '$1 ~ /^libclang-rt-/ {print $1}' "$(dirname "$0")/../../.ci/packages")

skip() {
  # No fuzz target of an earlier build may run in place of this one.
  rm -f "$build"/tests/fuzz/*_fuzz
  echo "SKIPPED: $* (the fuzz targets need clang++ and $fuzz_runtime)"
  exit 77
}

command -v "$cxx" >/dev/null 2>&1 || skip "$cxx not found"

# The runtime may be missing even where the compiler is installed.
mkdir -p "$build" || exit 1
probe=$build/probe.cc
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$build/probe" >"$build/probe.log" 2>&1; then
  sed 's/^/  /' "$build/probe.log" | head -5
  skip "$cxx cannot link a fuzz target"
fi

"$cmake" -S "$src" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DZW_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log"
  echo "FAILED: configuring the fuzz build"
  exit 1
}
"$cmake" --build "$build" --target "${targets[@]}" --parallel "$(nproc)" || {
  echo "FAILED: building the fuzz targets"
  exit 1
}
echo "built in $build/tests/fuzz: ${targets[*]}"
