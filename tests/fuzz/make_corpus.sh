#!/usr/bin/env bash
# Regenerates the seed corpus of the editors fuzz target from scenery
# descriptions, with bglbuild (build it first: cmake --build BUILD --target
# bglbuild). Each seed is a zone-entry prefix followed by a BGL file; the
# prefix format is described at the top of editors_fuzz.cc.
#
#   make_corpus.sh BGLBUILD
set -euo pipefail
bglbuild=${1:?path to bglbuild}
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/editors
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Kind flag bits of the prefix's second byte.
COM=1 NDB=2 VOR=4 IMO=8 TEX=16 SCE=32 ILS=64 AIR=128
ALL=255

le32() {
  local v=$1
  ((v < 0)) && v=$((v + 4294967296))
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) \
    $((v >> 16 & 255)) $((v >> 24 & 255))
}

# One prefix value: DEGREES (selector 64, the value times 10000), sN (the
# special value number N) or fHEX (the bits of a single, 8 hex digits).
value() {
  case "$1" in
    s*) printf '\\x%02x\\x00\\x00\\x00\\x00' "${1#s}" ;;
    f*) printf '\\xc0'; le32 $((16#${1#f})) ;;
    *) printf '\\x40'; le32 "$(awk -v d="$1" 'BEGIN { printf "%d", (d < 0 ? d * 10000 - 0.5 : d * 10000 + 0.5) }')" ;;
  esac
}

# seed NAME FORM KINDS LAT1 LON1 LAT2 LON2 RANGE: FORM is "rect" or "range";
# the description comes on standard input (empty for a file of no bytes).
seed() {
  local name=$1 form=$2 kinds=$3
  shift 3
  local rect=0
  [ "$form" = rect ] && rect=1
  local p
  p=$(printf '\\x%02x\\x%02x' $rect "$kinds")
  for v in "$@"; do p+=$(value "$v"); done
  cat >"$tmp/$name.txt"
  : >"$tmp/$name.bgl"
  if grep -qv '^[[:space:]]*\(#.*\)\?$' "$tmp/$name.txt"; then
    "$bglbuild" "$tmp/$name.txt" "$tmp/$name.bgl" >/dev/null
  fi
  { printf "$p"; cat "$tmp/$name.bgl"; } >"$out/$name"
}

# Raw bytes after a prefix: rawseed NAME FORM KINDS LAT1 LON1 LAT2 LON2 RANGE HEX
rawseed() {
  local name=$1 form=$2 kinds=$3 hex=${9}
  local rect=0
  [ "$form" = rect ] && rect=1
  local p
  p=$(printf '\\x%02x\\x%02x' $rect "$kinds")
  for v in "$4" "$5" "$6" "$7" "$8"; do p+=$(value "$v"); done
  { printf "$p"; printf "$(sed 's/\(..\)/\\x\1/g' <<<"$hex")"; } >"$out/$name"
}

everything='
vor 47.5 8.25
ils 47.45 8.55 47.46 8.57
ndb 47.44 8.52
marker outer 47.41 8.6
marker middle 47.43 8.58
marker inner 47.44 8.57
com 47.45 8.55
com 47.46 8.54 32
object 8 47.45 8.56
object 5 47.47 8.53 24
texcellat 1 47.45 8.56
texcellat 3 47.45 8.56
'

seed mixed_range range $ALL 47.45 8.55 -1 -1 25 <<<"$everything"
seed mixed_rect rect $ALL 47.4 8.5 47.5 8.6 0 <<<"$everything"
seed mixed_rect_swapped rect $((COM | SCE | NDB | IMO)) 47.5 8.6 47.4 8.5 0 <<<"$everything"
seed vor_only_ils range $ILS 47.45 8.55 -1 -1 25 <<<"$everything"

seed tex_levels rect $TEX 47 8 48 9 0 <<'DESC'
texcellat 1 47.45 8.56
texcellat 2 47.45 8.56
texcellat 3 47.45 8.56
texcellat 4 47.45 8.56
texcellat 5 47.45 8.56
texcellat 6 47.45 8.56
texrun 1 33 5 7
texcell 1 33 8
texcell 2 0 0
texcell 2 -1 -1
texcell 1 256 128
texcell 1 300 200
texrun 4 12 1 3
DESC

seed odd_records range $ALL 47.45 8.55 -1 -1 25 <<'DESC'
vor 47.45 8.55
filler vorils 3
skip vorils
raw vorils 01 aa bb cc dd
ils 47.45 8.55 47.46 8.57
ndb 47.45 8.55
filler ndb
skip ndb
ndb 47.45 8.56
lenrec 7 12
lenrec 60 2
lenrec 101 255
marker outer 47.45 8.55
comblock 10
com 47.45 8.55 12
skip com
filler com
com 47.45 8.55
object37
skip object
object 11 47.45 8.55 12
object 8 =3 =640
DESC

seed at_origin range $ALL 0 0 -1 -1 10 <<'DESC'
vor 0 0
ils 0 0 0 0
ndb 0 0
marker inner 0 0
com 0 0
object 5 0 0
texcell 1 0 0
texcell 1 -1 -1
DESC

seed negative_com range $((COM | SCE)) 47.45 8.55 -1 -1 25 <<'DESC'
com 47.45 8.55
object 8 47.45 8.56
header 74 -5
DESC

seed pointers_past_end range $ALL 47.45 8.55 -1 -1 25 <<'DESC'
ndb 47.45 8.55
header 18 100000
header 26 -1
header 58 4000
header 74 2147483647
header 78 130
header 102 -2147483648
DESC

seed beyond_pole range $ALL 91 8.55 -1 -1 s28 <<<"$everything"
seed nan_centre range $ALL s30 8.55 -1 -1 25 <<<"$everything"
seed huge_rect rect $ALL s29 s29 s28 s28 0 <<<"$everything"
seed negative_range range $ALL 47.45 8.55 -1 -1 -25 <<<"$everything"
seed float_bits range $ALL f42bdcccd f4108cccd -1 -1 f7f7fffff <<<"$everything"

seed empty range $ALL 47.45 8.55 -1 -1 25 </dev/null
rawseed three_bytes range $ALL 47.45 8.55 -1 -1 25 '4d5a90'
# A file of 42 bytes, ending inside the header, whose VOR/ILS pointer is 32.
rawseed short_header range $ALL 0 0 -1 -1 25 \
  '000000000000000000000000000000000000200000000000000000000000000000000000000000000000'
