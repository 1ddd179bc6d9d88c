#!/bin/sh
# The web checks: run.sh SOURCE_DIR BUILD_DIR CHECK ARGS...
#   geojson FIXTURE MODEL     the fixture tool's GeoJSON through the validator
#   page FIXTURE MODEL        the fixture tool's page in headless Chromium,
#                             its positions against the fixture's report
#   responsive FIXTURE MODEL  a small and a 100,000-object page, timed against each other
#   features FIXTURE          the shapes page: shapes, near misses, search, keys,
#                             a narrow window
#   limit FIXTURE             a page as large as a page may be, drawn within 60 s
#   basemap FIXTURE MODEL SCRIPT
#                             the base map's drawing script and data (SCRIPT, as
#                             the build puts it into the page) on a canvas of
#                             its own, and in the fixture tool's page; its
#                             pictures go to basemap-*.png in BUILD_DIR
#   workbench BGLBUILD PREVIEW DEMO ZONEWIPE ENGINE
#                             the zone workbench on the demo's page: its
#                             drafts' disables against the preview's, its
#                             saved zone list run by ZONEWIPE (ENGINE: the
#                             WebAssembly module, to read the files back)
#   basemapdata               tools/basemap/prepare.mjs, from its own node
#                             modules, makes src/preview/basemap.txt as it is
#   validate FILE             any GeoJSON file through the validator
#   browse FILE DISABLED [REPORT]
#                             any map page in Chromium, expecting DISABLED
#                             distinct records drawn as disabled (and the
#                             positions of REPORT, the page's text report)
# Prints SKIPPED and the reason, and exits 77 (skipped), when node, npm or
# Chromium is missing, or when the node modules are not installed yet and
# the npm registry cannot be reached.
set -eu
src=$1 bin=$2 check=$3
shift 3
skip() { echo "SKIPPED: $*"; exit 77; }
command -v node >/dev/null 2>&1 || skip "node is not installed (apt-get install nodejs)"
command -v npm >/dev/null 2>&1 || skip "npm is not installed (apt-get install npm)"
if [ -n "${CHROMIUM:-}" ]; then
  chromium=$CHROMIUM
else
  chromium=$(command -v chromium || command -v chromium-browser || echo /usr/bin/chromium)
fi
case $check in
  geojson|validate|basemapdata) ;;
  *) [ -x "$chromium" ] || skip "no Chromium at $chromium (apt-get install chromium, or set CHROMIUM)" ;;
esac

# The node modules, installed once per build tree from a lock file (npm ci
# fetches them from the npm registry, or takes them from npm's cache): the
# web checks' own, or for basemapdata the base map script's. A registry
# found unreachable is remembered for five minutes, so that the other checks
# of the same run skip at once instead of trying again.
lock=$src
modules=$bin/node
if [ "$check" = basemapdata ]; then
  lock=$src/../../tools/basemap
  modules=$bin/basemap-node
fi
mkdir -p "$modules" "$bin/node"
status=0
(
  flock 9
  if ! cmp -s "$lock/package-lock.json" "$modules/package-lock.json" ||
     [ ! -d "$modules/node_modules" ]; then
    if [ -n "$(find "$bin/node" -maxdepth 1 -name unreachable -mmin -5 2>/dev/null)" ]; then
      cat "$bin/node/unreachable"
      exit 77
    fi
    cp "$lock/package.json" "$lock/package-lock.json" "$modules/"
    if ! (cd "$modules" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error \
            --fetch-retries=1 --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=5000 \
            --fetch-timeout=30000) >"$modules/npm.log" 2>&1; then
      rm -f "$modules/package-lock.json"
      cat "$modules/npm.log" >&2
      # A failure to reach the registry skips; any other failure fails.
      code=$(grep -Eo 'E(AI_AGAIN|NOTFOUND|CONNREFUSED|CONNRESET|TIMEDOUT|NETUNREACH|HOSTUNREACH|PROXY)' \
             "$modules/npm.log" | head -1)
      if [ -n "$code" ] || grep -qi 'network' "$modules/npm.log"; then
        echo "SKIPPED: the npm registry cannot be reached (npm ci: ${code:-network error});" \
             "the web checks need their node modules from it once" | tee "$bin/node/unreachable"
        exit 77
      fi
      exit 1
    fi
    rm -f "$bin/node/unreachable"
  fi
) 9>"$modules/.lock" || status=$?
[ "$status" -eq 0 ] || exit "$status"
export NODE_PATH="$modules/node_modules"

work=$(mktemp -d "$bin/$check.XXXXXX")
trap 'rm -rf "$work"' EXIT
case $check in
  geojson)
    "$1" "$2" --objects 2000 --geojson "$work/out.geojson" >/dev/null
    node "$src/validate_geojson.mjs" "$work/out.geojson" ;;
  page)
    count=$("$1" "$2" --html "$work/page.html" --report "$work/report.txt")
    node "$src/page_test.mjs" --chromium "$chromium" --report "$work/report.txt" \
      "$work/page.html" "$count" ;;
  responsive)
    "$1" "$2" --objects 300 --html "$work/small.html" >/dev/null
    "$1" "$2" --objects 100000 --html "$work/large.html" >/dev/null
    node "$src/page_test.mjs" --chromium "$chromium" --responsive "$work/small.html" "$work/large.html" ;;
  features)
    "$1" shapes --html "$work/shapes.html" >/dev/null
    node "$src/page_test.mjs" --chromium "$chromium" --features "$work/shapes.html" ;;
  limit)
    count=$("$1" limit --html "$work/limit.html")
    node "$src/page_test.mjs" --chromium "$chromium" --loads "$work/limit.html" "$count" ;;
  basemap)
    "$1" "$2" --html "$work/page.html" >/dev/null
    node "$src/basemap_test.mjs" --chromium "$chromium" --shots "$bin" "$3" "$work/page.html" ;;
  workbench)
    node "$src/workbench_test.mjs" --chromium "$chromium" "$1" "$2" "$3" "$work" \
      "$src/../wasm/scenery_sets.js" "$4" "$5" ;;
  basemapdata)
    node "$src/../../tools/basemap/prepare.mjs" "$work/basemap.txt" >/dev/null
    cmp "$work/basemap.txt" "$src/../../src/preview/basemap.txt" ||
      { echo "src/preview/basemap.txt is not what tools/basemap/prepare.mjs makes: run it again" >&2; exit 1; } ;;
  validate)
    node "$src/validate_geojson.mjs" "$1" ;;
  browse)
    node "$src/page_test.mjs" --chromium "$chromium" ${3:+--report "$3"} "$1" "$2" ;;
  *) echo "run.sh: unknown check $check" >&2; exit 2 ;;
esac
