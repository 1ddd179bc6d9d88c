#!/bin/sh
# No include runs up a layer: a file of src/DIR includes headers of DIR and
# of the libraries zw_DIR links (directly or through another), as the
# CMake libraries say; of a library it does not link only a header-only
# one that includes nothing of the project (the platform's text helpers in
# the zone lists). The system's own headers (platform/posix, platform/win)
# are included from the platform alone. Every folder of src/ has a place.
# Usage: layering.sh SOURCE_DIR DIR=DEP,DEP... (one for each library)
set -u
src=$1/src
shift
fail=0
direct() {
  for spec in $specs; do
    [ "${spec%%=*}" = "$1" ] && printf '%s\n' "${spec#*=}" | tr ',' ' '
  done
}
closure() {  # $1 and every folder below it
  below=$1
  while :; do
    more=$below
    for d in $below; do
      for dep in $(direct "$d"); do
        case " $more " in *" $dep "*) ;; *) more="$more $dep" ;; esac
      done
    done
    [ "$more" = "$below" ] && break
    below=$more
  done
  printf '%s\n' "$below"
}
specs="$*"
for folder in "$src"/*/; do
  folder=$(basename "$folder")
  case " $specs " in *" $folder="*) ;; *)
    echo "src/$folder has no place in the layers: give it one (CMakeLists.txt)"
    fail=1 ;;
  esac
done
for spec in $specs; do
  dir=${spec%%=*}
  allowed=$(closure "$dir")
  for file in $(find "$src/$dir" -name '*.h' -o -name '*.cc' | sort); do
    rel=${file#$src/}
    for inc in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
      top=${inc%%/*}
      case "$inc" in
        platform/posix/* | platform/win/*)
          [ "$dir" = platform ] && continue
          echo "$rel includes $inc: the system's own headers are the platform's"
          fail=1
          continue ;;
      esac
      case " $allowed " in *" $top "*) continue ;; esac
      if [ ! -e "$src/${inc%.h}.cc" ] && [ -e "$src/$inc" ] &&
         ! grep -q '^#include "' "$src/$inc"; then
        continue  # header-only, standing on the standard library
      fi
      echo "$rel includes $inc: $dir does not stand on $top"
      fail=1
    done
  done
done
[ $fail = 0 ] || exit 1
echo "every include of src/ keeps to the layers: $specs"
