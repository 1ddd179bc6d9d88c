#!/bin/sh
# Installs a build tree into a scratch prefix, stripped as the README shows,
# and checks the layout: the program, its man page, the licence and the
# README where they belong, and the installed program runs.
# Usage: install_layout_test.sh CMAKE BUILD_DIR CONFIG BINDIR MANDIR SOURCE_PAGE
#                               DOCDIR SOURCE_DIR [COMPANION_PAGE...]
# Each COMPANION_PAGE (doc/NAME.1) names a companion program NAME, which is
# checked the same way, and must answer --version.
set -u
cmake=$1 build=$2 config=$3 bindir=$4 mandir=$5 source_page=$6 docdir=$7 source_dir=$8
shift 8

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zonewipe-install.XXXXXX") || exit 1
trap 'rm -rf "$prefix"' EXIT

if ! "$cmake" --install "$build" --prefix "$prefix/root" --config "$config" --strip >"$prefix/log" 2>&1; then
  cat "$prefix/log" >&2
  echo "cmake --install failed" >&2
  exit 1
fi

status=0
program=$prefix/root/$bindir/zonewipe
page=$prefix/root/$mandir/man1/zonewipe.1
if [ ! -x "$program" ]; then
  echo "missing or not executable: $bindir/zonewipe" >&2
  status=1
fi
if [ ! -f "$page" ]; then
  echo "missing: $mandir/man1/zonewipe.1" >&2
  status=1
elif ! cmp -s "$page" "$source_page"; then
  echo "$mandir/man1/zonewipe.1 differs from $source_page" >&2
  status=1
fi
companions=
for companion_page in "$@"; do
  name=$(basename "$companion_page" .1)
  companions="$companions, $name and its page"
  if [ ! -x "$prefix/root/$bindir/$name" ]; then
    echo "missing or not executable: $bindir/$name" >&2
    status=1
  elif ! "$prefix/root/$bindir/$name" --version >/dev/null; then
    echo "installed $name --version failed" >&2
    status=1
  fi
  if ! cmp -s "$prefix/root/$mandir/man1/$name.1" "$companion_page"; then
    echo "$mandir/man1/$name.1 is missing or differs from $companion_page" >&2
    status=1
  fi
done
for doc in LICENSE README.md; do
  if ! cmp -s "$prefix/root/$docdir/$doc" "$source_dir/$doc"; then
    echo "$docdir/$doc is missing or differs from $source_dir/$doc" >&2
    status=1
  fi
done
# Every file the installed README links to is installed where the link
# finds it.
for target in $(grep -o '](\([^)#][^)]*\))' "$source_dir/README.md" | sed 's/^](//; s/)$//' |
                grep -v '^[a-z]*:'); do
  if [ ! -f "$prefix/root/$docdir/$target" ]; then
    echo "README.md links $target, which is not installed beside it" >&2
    status=1
  elif ! cmp -s "$prefix/root/$docdir/$target" "$source_dir/$target"; then
    echo "$docdir/$target differs from $source_dir/$target" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || { echo "installed files:" >&2; (cd "$prefix/root" && find . >&2); exit 1; }

# The installed program, started in an empty folder, ends with the
# no-scenery report and exit status 0.
mkdir "$prefix/empty"
out=$(cd "$prefix/empty" && "$program" </dev/null 2>&1)
rc=$?
if [ "$rc" -ne 0 ]; then
  printf '%s\n' "$out" >&2
  echo "installed zonewipe exited with status $rc in an empty folder" >&2
  exit 1
fi
case $out in
  *"No BGL files found"*) ;;
  *) printf '%s\n' "$out" >&2; echo "installed zonewipe did not report the missing scenery" >&2; exit 1 ;;
esac

echo "installed: $bindir/zonewipe, $mandir/man1/zonewipe.1, $docdir/LICENSE, $docdir/README.md$companions"
