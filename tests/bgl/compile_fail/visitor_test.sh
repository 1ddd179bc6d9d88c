#!/bin/sh
# The section walks take only a whole visitor: compiles the visitor of
# visitor_lacking_a_call.cc whole (it must compile), then once without each
# call (it must fail, with a message that names the call).
# Usage: visitor_test.sh CXX SOURCE_DIR
set -u
cxx=$1 src=$2
source=$src/tests/bgl/compile_fail/visitor_lacking_a_call.cc
compile() { "$cxx" -std=c++20 -fsyntax-only -I"$src/src" "$@" "$source" 2>&1; }

status=0
if ! out=$(compile); then
  printf '%s\n' "$out"
  echo "the whole visitor does not compile"
  exit 1
fi
for call in Met MetOneOf WalkRow Cell; do
  if out=$(compile -DLACKS_$call); then
    echo "a visitor without $call compiles"
    status=1
  elif ! printf '%s\n' "$out" | grep -Eq "visitor\.(template )?$call[<(]"; then
    printf '%s\n' "$out"
    echo "the failure of a visitor without $call does not name it"
    status=1
  else
    echo "a visitor without $call: refused, the call named"
  fi
done
exit $status
