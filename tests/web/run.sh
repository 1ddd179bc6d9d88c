#!/bin/sh
# The web checks: run.sh SOURCE_DIR BUILD_DIR CHECK ARGS...
#   geojson FIXTURE MODEL     the fixture tool's GeoJSON through the validator
#   page FIXTURE MODEL        the fixture tool's page in headless Chromium
#   responsive FIXTURE MODEL  a small and a 100,000-object page, timed against each other
#   limit FIXTURE             a page as large as a page may be, drawn within 60 s
#   validate FILE             any GeoJSON file through the validator
#   browse FILE DISABLED      any map page in Chromium, expecting DISABLED
#                             distinct records drawn as disabled
# Exits 77 (skipped) when node, npm or Chromium is missing.
set -eu
src=$1 bin=$2 check=$3
shift 3
skip() { echo "SKIPPED: $*"; exit 77; }
command -v node >/dev/null 2>&1 || skip "node is not installed"
command -v npm >/dev/null 2>&1 || skip "npm is not installed"
chromium=${CHROMIUM:-/usr/bin/chromium}
case $check in
  geojson|validate) ;;
  *) [ -x "$chromium" ] || skip "no Chromium at $chromium" ;;
esac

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

work=$(mktemp -d "$bin/$check.XXXXXX")
trap 'rm -rf "$work"' EXIT
case $check in
  geojson)
    "$1" "$2" --objects 2000 --geojson "$work/out.geojson" >/dev/null
    node "$src/validate_geojson.mjs" "$work/out.geojson" ;;
  page)
    count=$("$1" "$2" --html "$work/page.html")
    node "$src/page_test.mjs" --chromium "$chromium" "$work/page.html" "$count" ;;
  responsive)
    "$1" "$2" --objects 300 --html "$work/small.html" >/dev/null
    "$1" "$2" --objects 100000 --html "$work/large.html" >/dev/null
    node "$src/page_test.mjs" --chromium "$chromium" --responsive "$work/small.html" "$work/large.html" ;;
  limit)
    count=$("$1" limit --html "$work/limit.html")
    node "$src/page_test.mjs" --chromium "$chromium" --loads "$work/limit.html" "$count" ;;
  validate)
    node "$src/validate_geojson.mjs" "$1" ;;
  browse)
    node "$src/page_test.mjs" --chromium "$chromium" "$1" "$2" ;;
  *) echo "run.sh: unknown check $check" >&2; exit 2 ;;
esac
