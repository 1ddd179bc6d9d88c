#!/bin/sh
# Every test of a build tree says what it checks by its name: no dump of a
# parameter (GoogleTest's "# GetParam() = ..."), and no case of a
# value-parameterised suite known by its number alone.
# Usage: test_names.sh CTEST BUILD_DIR
set -u
ctest=$1 build=$2
names=$("$ctest" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p') || exit 1
[ -n "$names" ] || { echo "no test listed in $build" >&2; exit 1; }
bad=$(printf '%s\n' "$names" | grep -E '#|GetParam|/[0-9]+$')
if [ -n "$bad" ]; then
  printf '%s\n' "$bad" >&2
  echo "these tests carry a parameter's dump or a bare number in their name:" \
       "give the suite a name generator" >&2
  exit 1
fi
echo "$(printf '%s\n' "$names" | wc -l) test names, each without a parameter dump"
