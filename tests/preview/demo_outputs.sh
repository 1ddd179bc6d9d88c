#!/bin/sh
# The preview's GeoJSON and map page of the demo through the web checks.
# Usage: demo_outputs.sh geojson|page BGLBUILD PREVIEW SOURCE_DIR CHECK...
#   geojson: the GeoJSON passes the validator;
#   page:    the map page loads in Chromium, draws as disabled exactly the
#            distinct records that the text report lists as disabled, and
#            shows the report's positions.
# CHECK... is the web checks' command; its exit status 77 (skipped) is kept.
set -eu
mode=$1 bglbuild=$2 preview=$3 src=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/zonewipe-preview-web.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bglbuild" "$src/demo/zurich.txt" "$work/demo" >/dev/null
cp "$src/demo/ZURICH.ZNL" "$work/demo/"
"$preview" --geojson "$work/demo.geojson" --html "$work/demo.html" "$work/demo" >"$work/report.txt"
case $mode in
  geojson) exec "$@" validate "$work/demo.geojson" ;;
  page)
    # A file's heading is its name alone on a line, two spaces in; a
    # disabled record's offset ends the line after its kind.
    disabled=$(awk '/^  [^ ]+$/ { file = $1 } pending { print file, $NF; pending = 0 }
                    /^    disabled / { pending = 1 }' \
      "$work/report.txt" | sort -u | wc -l)
    [ "$disabled" -gt 0 ] || { echo "the report lists nothing as disabled" >&2; exit 1; }
    exec "$@" browse "$work/demo.html" "$disabled" "$work/report.txt" ;;
  *) echo "demo_outputs.sh: unknown mode $mode" >&2; exit 2 ;;
esac
