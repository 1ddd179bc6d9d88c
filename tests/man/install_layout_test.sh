#!/bin/sh
# Installs a build tree into a scratch prefix, stripped as the README shows,
# and checks the layout: each program and its man page, the licence and the
# README where they belong, and the installed programs run.
# Usage: install_layout_test.sh CMAKE BUILD_DIR CONFIG BINDIR MANDIR DOCDIR
#                               SOURCE_DIR PAGE...
# Each PAGE (doc/NAME.1) names a program NAME, installed with its page; the
# companions (every NAME but zonewipe) must answer --version.
set -u
cmake=$1 build=$2 config=$3 bindir=$4 mandir=$5 docdir=$6 source_dir=$7
shift 7

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zonewipe-install.XXXXXX") || exit 1
trap 'rm -rf "$prefix"' EXIT

if ! "$cmake" --install "$build" --prefix "$prefix/root" --config "$config" --strip >"$prefix/log" 2>&1; then
  cat "$prefix/log" >&2
  echo "cmake --install failed" >&2
  exit 1
fi

status=0
program=$prefix/root/$bindir/zonewipe
installed=
for source_page in "$@"; do
  name=$(basename "$source_page" .1)
  installed="$installed, $bindir/$name and $mandir/man1/$name.1"
  if [ ! -x "$prefix/root/$bindir/$name" ]; then
    echo "missing or not executable: $bindir/$name" >&2
    status=1
  elif [ "$name" != zonewipe ] && ! "$prefix/root/$bindir/$name" --version >/dev/null; then
    echo "installed $name --version failed" >&2
    status=1
  fi
  if [ ! -f "$prefix/root/$mandir/man1/$name.1" ]; then
    echo "missing: $mandir/man1/$name.1" >&2
    status=1
  elif ! cmp -s "$prefix/root/$mandir/man1/$name.1" "$source_page"; then
    echo "$mandir/man1/$name.1 differs from $source_page" >&2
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

echo "installed: ${installed#, }, $docdir/LICENSE, $docdir/README.md"
