#!/bin/sh
# Makes the .tar.gz package of a build tree in a scratch folder and checks
# its name and that it holds the program, the man page, the licence and the
# README under one top folder named like the archive.
# Usage: package_test.sh CPACK BUILD_DIR PACKAGE_NAME BINDIR MANDIR DOCDIR
set -u
cpack=$1 build=$2 name=$3 bindir=$4 mandir=$5 docdir=$6

out=$(mktemp -d "${TMPDIR:-/tmp}/zonewipe-package.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/log" 2>&1; then
  cat "$out/log" >&2
  echo "cpack failed" >&2
  exit 1
fi
archive=$out/$name.tar.gz
if [ ! -f "$archive" ]; then
  echo "no $name.tar.gz; cpack wrote:" >&2
  ls "$out" >&2
  exit 1
fi

tar -tzf "$archive" >"$out/list" || { echo "cannot list $archive" >&2; exit 1; }
status=0
for f in "$bindir/zonewipe" "$mandir/man1/zonewipe.1" "$docdir/LICENSE" "$docdir/README.md"; do
  if ! grep -qx "$name/$f" "$out/list"; then
    echo "missing from the package: $name/$f" >&2
    status=1
  fi
done
# And every file the README links to, where the link finds it.
for target in $(tar -xOzf "$archive" "$name/$docdir/README.md" |
                grep -o '](\([^)#][^)]*\))' | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:'); do
  if ! grep -qx "$name/$docdir/$target" "$out/list"; then
    echo "README.md links $target, which is not in the package beside it" >&2
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  echo "the package holds:" >&2
  cat "$out/list" >&2
  exit 1
fi
echo "$name.tar.gz holds $bindir/zonewipe, the man page, LICENSE and README.md"
