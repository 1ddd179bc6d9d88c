#!/bin/sh
# One web test: run.sh SOURCE_DIR BUILD_DIR PAGE_FIXTURE CHECK MODEL
#   CHECK geojson:    the fixture's GeoJSON through the validator
#   CHECK page:       the fixture's page in headless Chromium
#   CHECK responsive: a small and a 100,000-object page, timed against each other
# Exits 77 (skipped) when node, npm or Chromium is missing.
set -eu
src=$1 bin=$2 fixture=$3 check=$4 model=$5
skip() { echo "SKIPPED: $*"; exit 77; }
command -v node >/dev/null 2>&1 || skip "node is not installed"
command -v npm >/dev/null 2>&1 || skip "npm is not installed"
chromium=${CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || [ "$check" = geojson ] || skip "no Chromium at $chromium"

# The node modules, installed once per build tree from the lock file.
modules=$bin/node
mkdir -p "$modules"
(
  flock 9
  if ! cmp -s "$src/package-lock.json" "$modules/package-lock.json" ||
     [ ! -d "$modules/node_modules" ]; then
    cp "$src/package.json" "$src/package-lock.json" "$modules/"
    (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error) >&2 ||
      { rm -f "$modules/package-lock.json"; exit 1; }
  fi
) 9>"$modules/.lock"
export NODE_PATH="$modules/node_modules"

work=$(mktemp -d "$bin/$check-$model.XXXXXX")
trap 'rm -rf "$work"' EXIT
case $check in
  geojson)
    "$fixture" "$model" --objects 2000 --geojson "$work/out.geojson" >/dev/null
    node "$src/validate_geojson.mjs" "$work/out.geojson" ;;
  page)
    count=$("$fixture" "$model" --html "$work/page.html")
    node "$src/page_test.mjs" --chromium "$chromium" "$work/page.html" "$count" ;;
  responsive)
    "$fixture" "$model" --objects 300 --html "$work/small.html" >/dev/null
    "$fixture" "$model" --objects 100000 --html "$work/large.html" >/dev/null
    node "$src/page_test.mjs" --chromium "$chromium" --responsive "$work/small.html" "$work/large.html" ;;
  *) echo "run.sh: unknown check $check" >&2; exit 2 ;;
esac
