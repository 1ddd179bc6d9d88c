// The zone workbench in Chromium, on the demo scenery with its own zone
// list: for a table of draft lines (both shapes, several kinds, a border
// through an object, around 0°N 0°E where the run moves what it disables, at
// the 180° column where it moves the cells), and on generated scenery sets
// (tests/wasm/scenery_sets.js: every kind, near 0°N 0°E, the 180° column and
// the poles, borders through objects) with and without entries of their
// own before the drafts, the records the page's
// evaluate(line) disables are those zonewipe-preview disables for a zone
// list holding that line named last, record by record; lineOf's lines parse,
// with the engine's parser, to the zone given; the panel makes a draft from
// the keyboard; offline, without a console error.
//
// Drafts drawn with the mouse, typed into the panel and moved by their
// handles near the poles, at the 180° column and around 0°N 0°E agree with
// the preview too; and each page's saved zone list, run by zonewipe /E on a
// copy of the scenery, changes exactly the records its drafts listed, and
// leaves them as the page's engine said.
//
//   node workbench_test.mjs --chromium CHROMIUM BGLBUILD PREVIEW DEMO_DIR WORK SETS_JS ZONEWIPE ENGINE
import { copyFileSync, cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(resolve(process.env.NODE_PATH || "node_modules", "x"));
const puppeteer = require("puppeteer-core");

const args = process.argv.slice(2);
let chromium = "/usr/bin/chromium";
if (args[0] === "--chromium") { chromium = args[1]; args.splice(0, 2); }
const [bglbuild, preview, demo, work, setsModule, zonewipe, enginePath] = args;
const { makeSet, parseReport } = createRequire(import.meta.url)(resolve(setsModule));
const engine = createRequire(import.meta.url)(resolve(setsModule, "../engine.js")).load(enginePath);
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

const folder = join(work, "scenery");
mkdirSync(folder, { recursive: true });
execFileSync(bglbuild, [join(demo, "zurich.txt"), folder], { stdio: "ignore" });
copyFileSync(join(demo, "ZURICH.ZNL"), join(folder, "ZURICH.ZNL"));
const pageFile = join(work, "page.html");
execFileSync(preview, ["--all-objects", "--html", pageFile, folder], { stdio: "ignore" });

// What the preview disables for `line` in a zone list named last
// (file@offset, once for each count), and its near misses (with their
// distances).
function previewDisables(line) {
  return previewOf("ZZDRAFT.ZNL", "! draft\r\n" + line + "\r\n", 2);
}
// The same for line `line` of a zone list `name` holding `text`, in `dir`.
function previewOf(name, text, line, dir = folder) {
  const draft = join(dir, name);
  writeFileSync(draft, text);
  const geojson = JSON.parse(execFileSync(preview, ["--geojson", "-", dir], { encoding: "utf8", maxBuffer: 1 << 28 }));
  execFileSync("rm", ["-f", draft]);
  const disabled = [], near = [];
  for (const f of geojson.features) {
    const p = f.properties;
    if (p.feature !== "object") continue;
    for (const by of p.disabledBy || []) if (by.zoneList === name && by.line === line) disabled.push(`${p.file}@${p.offset}`);
    for (const by of p.nearMissOf || []) if (by.zoneList === name && by.line === line) near.push(`${p.file}@${p.offset}:${by.distanceNm}`);
  }
  return { disabled: disabled.sort(), near: near.sort() };
}

// The saved zone list `saved` of the drafts on `page`, run by zonewipe /E
// on a copy of `dir` after the zone lists' own entries, against a run of
// those entries alone: every byte that differs lies in a record that a
// draft listed as disabled, and every record the page holds reads back (by
// the engine's walks) with the fields the page's engine left it.
function copyOf(dir, name, saved) {
  const copy = join(work, name);
  rmSync(copy, { recursive: true, force: true });
  cpSync(dir, copy, { recursive: true });
  for (const f of readdirSync(copy)) if (/^ZZDRAFTS?\.ZNL$|\.html$/i.test(f)) rmSync(join(copy, f));
  if (saved) writeFileSync(join(copy, "ZZDRAFTS.ZNL"), saved);
  execFileSync(zonewipe, ["/E"], { cwd: copy, stdio: "ignore" });
  return copy;
}
async function runMatchesPage(page, label, dir) {
  const saved = await page.evaluate(() => window.zonewipePreview.zoneListText());
  const fields = await page.evaluate(() => window.zonewipePreview.fieldsAfterDrafts());
  const drafts = await page.evaluate(() => window.zonewipePreview.drafts());
  const listed = new Set(drafts.flatMap(d => d.disabled.map(r => `${r.file}@${r.offset}`)));
  const entries = copyOf(dir, label + "-entries", null), withDrafts = copyOf(dir, label + "-drafts", saved);
  const changed = new Set();
  for (const f of readdirSync(dir).filter(f => /\.BGL$/i.test(f))) {
    const a = readFileSync(join(entries, f)), b = readFileSync(join(withDrafts, f));
    check(a.length === b.length, `${label}: ${f} is ${a.length} bytes after the entries, ${b.length} after the drafts`);
    const scan = engine.scan(b), read = new Map();
    for (let i = 0; i < scan.count; i++) {
      const v = engine.record(scan, i), offset = (v[1] >>> 0) + v[2] * 4294967296;
      if (!read.has(offset)) read.set(offset, []);
      read.get(offset).push([v[0], v[3], v[4], v[5]]);
    }
    engine.exports.zw_free(scan.pointer);
    for (const [file, offset, kind, x, y, level] of fields) {
      if (file.replace(/^.*[\\/]/, "") !== f) continue;
      const got = read.get(offset) || [];
      check(got.some(v => v[0] === kind && v[1] === x && v[2] === y && (kind !== 6 || v[3] === level)),
            `${label}: ${f}@${offset} reads ${JSON.stringify(got)} after the run, the page left [${kind},${x},${y},${level}]`);
    }
    const starts = [...read.keys()].sort((x, y) => x - y);
    for (let at = 0; at < Math.min(a.length, b.length); at++) {
      if (a[at] === b[at]) continue;
      let lo = 0, hi = starts.length - 1, owner = -1;
      while (lo <= hi) { const mid = (lo + hi) >> 1; if (starts[mid] <= at) { owner = starts[mid]; lo = mid + 1; } else hi = mid - 1; }
      const key = `${f}@${owner}`;
      if (!changed.has(key)) check(listed.has(key), `${label}: byte ${at} of ${f} changed, in ${owner < 0 ? "no record" : "record " + key}, which no draft listed`);
      changed.add(key);
    }
  }
  check(changed.size > 0, `${label}: the saved drafts changed nothing in the run`);
  return changed.size;
}

const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args: ["--no-sandbox"] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const errors = [];
  page.on("console", m => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  page.on("pageerror", e => errors.push(`page error: ${e.message}`));
  const url = pathToFileURL(resolve(pageFile)).href;
  await page.setRequestInterception(true);
  const allowed = new Set([url]);  // the pages themselves, nothing else
  page.on("request", r => {
    if (allowed.has(r.url())) { r.continue(); return; }
    errors.push(`request: ${r.url()}`);
    r.abort();
  });
  // A scenery folder `dir` built from a description of bglbuild's.
  const buildScenery = (dir, description) => {
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, "scenery.txt"), description);
    execFileSync(bglbuild, [join(dir, "scenery.txt"), dir], { stdio: "ignore" });
    rmSync(join(dir, "scenery.txt"));
  };
  // Writes the preview's map page of `dir` (with `flags`) and opens it.
  const openPageOf = async (dir, flags = ["--all-objects"]) => {
    const file = join(dir, "page.html");
    execFileSync(preview, [...flags, "--html", file, dir], { stdio: "ignore" });
    const fileUrl = pathToFileURL(resolve(file)).href;
    allowed.add(fileUrl);
    await page.goto(fileUrl, { waitUntil: "load" });
    await page.evaluate(() => window.zonewipe.ready);
  };
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  const ready = await page.evaluate(() => window.zonewipe.ready);
  check(ready, "the page's engine did not start: " +
        await page.$eval("#workbench-status", e => e.textContent));

  // The measuring tool gives the program's own distance: from the demo's
  // 8 nm circle's centre to an object it keeps just outside, its range plus
  // the near miss's distance as the preview reports it; and the tool's
  // label says whose distance it shows.
  {
    const geojson = JSON.parse(execFileSync(preview, ["--geojson", "-", folder], { encoding: "utf8" }));
    const kept = geojson.features.find(f => f.properties.feature === "object" &&
      (f.properties.nearMissOf || []).some(n => n.zoneList === "ZURICH.ZNL" && n.line === 3));
    check(kept, "the demo has no near miss of its 8 nm circle");
    if (kept) {
      const [lon, lat] = kept.geometry.coordinates;
      const near = kept.properties.nearMissOf.find(n => n.zoneList === "ZURICH.ZNL" && n.line === 3);
      const d = await page.evaluate((a, b) => window.zonewipe.distance(47 + 27 / 60, 8 + 33 / 60, a, b), lat, lon);
      check(Math.abs(d - 8 - near.distanceNm) < 1e-4,
            `measured ${d} nm from the centre to ${kept.properties.file}@${kept.properties.offset}, the preview says 8 + ${near.distanceNm}`);
    }
    const box = await page.$eval("#map", e => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
    await page.click("#measure");
    await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2);
    await page.mouse.click(box.x + box.w / 2 + 80, box.y + box.h / 2 + 40);
    // The label is drawn with the next frame.
    await page.waitForSelector(".measure-label", { timeout: 10000 }).catch(() => {});
    const label = await page.$eval(".measure-label", e => e.textContent).catch(() => "(no label)");
    check(/^\d+\.\d\d nm \(zonewipe's distance from the first point\)$/.test(label), `measure label "${label}"`);
    await page.click("#measure");
  }

  // A kept scenery object's own position, rounded to whole seconds, as a
  // rectangle's corner: the border runs through or next to it.
  const corner = await page.evaluate(() => {
    const p = window.zonewipePreview.page;
    for (let i = 0; i < p.N; i++) {
      const o = window.zonewipePreview.object(i);
      if (o.kind === "scenery" && !o.disabled) return { lat: p.obj.lat[i], lon: p.obj.lon[i] };
    }
    return null;
  });
  check(corner, "the demo has no kept scenery object");
  const cornerLine = await page.evaluate(c => window.zonewipe.lineOf({ shape: "rectangle", lat: c.lat, lon: c.lon, lat2: c.lat + 0.2, lon2: c.lon + 0.2, kinds: ["VOR", "ILS", "NDB", "IMO", "COM", "SCE", "TEX"], file: "*" }), corner);
  const lines = [
    // What the zone list's own entries leave: nothing more to take here.
    "* N4727 E00833 3 VOR ILS NDB IMO COM SCE TEX",
    "* N4715 E00815 N4745 E00900 SCE TEX",
    // The objects they keep: a circle, rectangles whose borders pass
    // through an object or by it.
    "* N4657 E00727 5 VOR ILS NDB",
    "LSZH N4721 E00842 2 SCE",
    "* N4721 E00841 N4722 E00843 SCE",
    "* N4720 E00842 N4722 E00843 SCE",
    "* N4731 E00929 N4732 E00930 TEX",
    cornerLine,
    // The run leaves what it disables at 0°N 0°E, its cells at the 180° column.
    "* S0001 W00001 N0001 E00001 VOR ILS NDB IMO COM SCE",
    "* N0001 E00001 5 VOR ILS NDB IMO COM SCE",
    "* N4600 E17900 N4900 E18000 TEX",
    "* N4600 W18000 N4900 W17900 TEX",
    "* N4727 E18000 90 TEX",
    "LSZH N4727 E00833 25",  // no kind: accepted, disables nothing
  ];
  let seen = 0;
  const counts = [];
  for (const line of lines) {
    const want = previewDisables(line);
    const r = await page.evaluate(l => window.zonewipe.evaluate(l), line);
    const got = r.disabled.map(d => `${d.file}@${d.offset}`).sort();
    const gotNear = r.nearMisses.map(d => `${d.file}@${d.offset}:${d.distanceNm}`).sort();
    seen += want.disabled.length;
    counts.push(want.disabled.length + (want.near.length ? `+${want.near.length} near` : ""));
    check(JSON.stringify(got) === JSON.stringify(want.disabled),
          `"${line}": page disables ${JSON.stringify(got)}, the preview ${JSON.stringify(want.disabled)}`);
    check(JSON.stringify(gotNear) === JSON.stringify(want.near),
          `"${line}": page's near misses ${JSON.stringify(gotNear)}, the preview's ${JSON.stringify(want.near)}`);
  }
  check(seen > 0, "the table's lines disabled nothing in the preview");

  // lineOf's lines through the real parser: the zone shown, to the second.
  const zones = [
    { shape: "circle", lat: 47.4511, lon: 8.5599, rangeNm: 2.5, kinds: ["SCE", "VOR"], file: "LSZH" },
    { shape: "rectangle", lat: -33.91234, lon: 151.1, lat2: -33.5, lon2: 151.4321, kinds: ["TEX"], file: "AB*" },
    { shape: "circle", lat: 10.5, lon: -179.99, rangeNm: 12, kinds: ["NDB", "IMO", "ILS", "COM"], file: "*" },
    { shape: "rectangle", lat: 0.01, lon: -0.02, lat2: 0.5, lon2: 0.25, kinds: ["VOR"], file: "*" },
    // 0° has no form the parser takes: one second off it, north and east
    // for 0 itself, else on the value's side.
    { shape: "circle", lat: 0, lon: 0, rangeNm: 5, kinds: ["VOR"], file: "*", line: "* N000001 E0000001 5 VOR", at: [1 / 3600, 1 / 3600] },
    { shape: "rectangle", lat: -0.0001, lon: 0.0001, lat2: 0.2, lon2: -0.00005, kinds: ["SCE"], file: "*",
      line: "* S000001 E0000001 N0012 W0000001 SCE", at: [-1 / 3600, -1 / 3600, 0.2, 1 / 3600] },
  ];
  for (const z of zones) {
    const r = await page.evaluate(z => { const line = window.zonewipe.lineOf(z); return { line, ...window.zonewipe.evaluate(line) }; }, z);
    const sec = v => Math.round(v * 3600) / 3600;
    const near = (a, b) => Math.abs(a - b) < 1e-5;
    const placed = z.at && r.zone && (z.shape === "circle"
      ? near(r.zone.lat, z.at[0]) && near(r.zone.lon, z.at[1])
      : near(r.zone.lat, z.at[0]) && near(r.zone.lon, z.at[1]) && near(r.zone.lat2, z.at[2]) && near(r.zone.lon2, z.at[3]));
    const ok = z.at ? r.accepted && r.line === z.line && placed :
      r.accepted && r.zone && r.zone.shape === z.shape && r.zone.file === z.file &&
      JSON.stringify([...r.zone.kinds].sort()) === JSON.stringify([...z.kinds].sort()) &&
      (z.shape === "circle"
        ? near(r.zone.lat, sec(z.lat)) && near(r.zone.lon, sec(z.lon)) && near(r.zone.rangeNm, z.rangeNm)
        : near(r.zone.lat, Math.min(sec(z.lat), sec(z.lat2))) && near(r.zone.lat2, Math.max(sec(z.lat), sec(z.lat2))) &&
          near(r.zone.lon, Math.min(sec(z.lon), sec(z.lon2))) && near(r.zone.lon2, Math.max(sec(z.lon), sec(z.lon2))));
    check(ok, `lineOf(${JSON.stringify(z)}) = "${r.line}" parses to ${JSON.stringify(r.zone)} (accepted ${r.accepted}, notes ${JSON.stringify(r.notes)})`);
  }

  // The keyboard alone: a new circle, then its line typed.
  await page.focus("#draft-add-circle");
  await page.keyboard.press("Enter");
  const typed = "* N4727 E00833 8 VOR ILS NDB IMO COM SCE";
  await page.$eval("#drafts input", (e, v) => { e.value = ""; e.focus(); }, typed);
  await page.keyboard.type(typed);
  await page.keyboard.press("Tab");
  await page.evaluate(() => new Promise(r => setTimeout(r, 50)));
  const focused = await page.evaluate(() => document.activeElement.getAttribute("aria-label"));
  check(focused === "Draft 1: latitude", `after the typed line, Tab goes on to ${focused}`);
  const typedDrafts = await page.evaluate(() => window.zonewipePreview.drafts());
  const direct = await page.evaluate(l => window.zonewipe.evaluate(l).disabled, typed);
  check(typedDrafts.length === 1 && typedDrafts[0].line === typed &&
        JSON.stringify(typedDrafts[0].disabled) === JSON.stringify(direct),
        `the keyboard's draft: ${JSON.stringify(typedDrafts)}, its line disables ${JSON.stringify(direct)}`);

  // Drawn with the mouse: a circle round the kept scenery object, then a
  // rectangle over it (which then takes nothing more); a copy of the first
  // entry; all saved as one zone list, which the preview runs after the
  // others: each draft's records are the preview's for its line.
  const pixel = (lat, lon) => page.evaluate((la, lo) => {
    const p = window.zonewipe.projection, r = document.getElementById("map").getBoundingClientRect();
    return [r.left + p.X(lo), r.top + p.Y(la)];
  }, lat, lon);
  const drag = async (from, to) => {
    await page.mouse.move(...from); await page.mouse.down();
    await page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2);
    await page.mouse.move(...to); await page.mouse.up();
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
  };
  await page.click("#draft-draw-circle");
  await drag(await pixel(corner.lat, corner.lon), await pixel(corner.lat + 0.03, corner.lon));
  await page.click("#draft-draw-rectangle");
  await drag(await pixel(corner.lat - 0.02, corner.lon - 0.03), await pixel(corner.lat + 0.02, corner.lon + 0.03));
  await page.evaluate(() => window.zonewipe.pick(0));
  await page.click("#draft-copy-entry");
  const drafts = await page.evaluate(() => window.zonewipePreview.drafts());
  const firstEntry = await page.evaluate(() => window.zonewipePreview.page.data.zones[0].properties.entry);
  check(drafts.length === 4 && /^\* [NS]\d+ [EW]\d+ [\d.]+ /.test(drafts[1].line) &&
        /^\* [NS]\d+ [EW]\d+ [NS]\d+ [EW]\d+ /.test(drafts[2].line) && drafts[3].line === firstEntry,
        `the drawn and copied drafts: ${JSON.stringify(drafts.map(d => d.line))}`);
  check(drafts.length > 1 && drafts[1].disabled.length > 0, `the drawn circle took nothing: ${JSON.stringify(drafts[1])}`);
  // Their handles: the circle's range drawn out, the rectangle moved; the
  // lines follow (and are checked against the preview below).
  const handleAt = (k, role) => page.evaluate((k, role) => {
    const h = document.querySelector(`#workbench-rings rect[data-draft="${k}"][data-role="${role}"]`);
    if (!h) return null;
    const b = h.getBoundingClientRect();
    return [b.left + b.width / 2, b.top + b.height / 2];
  }, k, role);
  const before = drafts.map(d => d.line);
  const rangeHandle = await handleAt(1, "range"), moveHandle = await handleAt(2, "move");
  check(rangeHandle && moveHandle, "the drawn drafts have no handles");
  if (rangeHandle && moveHandle) {
    await drag(rangeHandle, [rangeHandle[0] + 40, rangeHandle[1]]);
    await drag(await handleAt(2, "move"), [moveHandle[0] + 25, moveHandle[1] + 15]);
    const after = (await page.evaluate(() => window.zonewipePreview.drafts())).map(d => d.line);
    const range = l => Number(l.split(" ")[3]);
    check(range(after[1]) > range(before[1]) && after[2] !== before[2] && after[0] === before[0] && after[3] === before[3],
          `the handles' drags: ${JSON.stringify(before)} became ${JSON.stringify(after)}`);
    drafts.splice(0, drafts.length, ...await page.evaluate(() => window.zonewipePreview.drafts()));
  }
  const saved = await page.evaluate(() => window.zonewipePreview.zoneListText());
  check(/^![^\r\n]*\r\n/.test(saved) && saved.endsWith("\r\n") && !/[^\r]\n/.test(saved),
        `the saved zone list's heading and CR LF line ends: ${JSON.stringify(saved)}`);
  drafts.forEach((d, k) => {
    const want = previewOf("ZZDRAFTS.ZNL", saved, k + 2).disabled;
    const got = d.disabled.map(r => `${r.file}@${r.offset}`).sort();
    check(JSON.stringify(got) === JSON.stringify(want),
          `saved draft ${k + 1} "${d.line}": page disables ${JSON.stringify(got)}, the preview ${JSON.stringify(want)}`);
  });

  const demoChanged = await runMatchesPage(page, "demo", folder);

  // Near the poles, at the 180° column and around 0°N 0°E: a page of
  // objects of every kind around the place (an entry of the place's own
  // before the drafts), a circle and a rectangle drawn there, a line typed
  // into the panel, the rectangle moved and the circle's range drawn out by
  // their handles; each draft against the preview, and the saved list run.
  const places = [
    { name: "north", lat: 89.5, lon: 20, typed: "* N8920 E00000 N8959 E17959 VOR ILS NDB IMO COM SCE TEX" },
    { name: "south", lat: -89.55, lon: -100, typed: "* S8930 W10000 40 VOR ILS NDB IMO COM SCE TEX" },
    { name: "column", lat: 10, lon: 179.9, typed: "* N0950 E17950 N1010 E18000 VOR ILS NDB IMO COM SCE TEX" },
    { name: "origin", lat: 0, lon: 0, typed: "* S0005 W00005 N0005 E00005 VOR ILS NDB IMO COM SCE TEX" },
  ];
  let placeDrafts = 0, placeDisabled = 0, placeChanged = 0;
  for (const [n, place] of places.entries()) {
    const dir = join(work, "place-" + place.name);
    let random = 7 + n;
    const next = () => (random = (random * 48271) % 2147483647) / 2147483647;
    const near = () => {
      const lat = Math.max(-89.999, Math.min(89.999, place.lat + (next() - 0.5) * 0.5));
      let lon = place.lon + (next() - 0.5) * (Math.abs(place.lat) > 80 ? 120 : 0.5);
      lon = Math.max(-179.995, Math.min(179.995, lon > 180 ? lon - 360 : lon < -180 ? lon + 360 : lon));
      return `${lat.toFixed(6)} ${lon.toFixed(6)}`;
    };
    const kinds = () => ["vor", "ndb", "com", "object 5", "marker outer", "texcellat 3", "texcellat 5"][Math.floor(next() * 7)];
    let description = "file P.BGL\n";
    for (let i = 0; i < 120; i++) description += `${kinds()} ${near()}\n`;
    buildScenery(dir, description);
    // Its own entries: one that disables, one of no kind that the page opens on.
    const own = rangeNm => page.evaluate((lat, lon, rangeNm) => window.zonewipe.lineOf({
      shape: "circle", lat, lon, rangeNm, kinds: rangeNm < 5 ? ["VOR", "NDB"] : [], file: "*" }), place.lat, place.lon, rangeNm);
    writeFileSync(join(dir, "FIRST.ZNL"), `${await own(3)}\r\n${await own(25)}\r\n`);
    await openPageOf(dir);
    const at = await pixel(place.lat, place.lon);
    await page.click("#draft-draw-circle");
    await drag(at, [at[0], at[1] - 70]);
    await page.click("#draft-draw-rectangle");
    await drag([at[0] - 90, at[1] - 50], [at[0] + 120, at[1] + 45]);
    const range = await handleAt(0, "range"), move = await handleAt(1, "move");
    check(range && move, `${place.name}: the drawn drafts have no handles`);
    if (range) await drag(range, [range[0] + 10, range[1] - 25]);
    if (move) await drag(move, [move[0] + 30, move[1] + 20]);
    await page.click("#draft-add-rectangle");
    const typedInput = await page.$$("#drafts .draft > input");
    await typedInput[2].click({ clickCount: 3 });
    await page.keyboard.type(place.typed);
    await page.keyboard.press("Tab");
    await page.evaluate(() => new Promise(r => setTimeout(r, 50)));
    const placed = await page.evaluate(() => window.zonewipePreview.drafts());
    const savedHere = await page.evaluate(() => window.zonewipePreview.zoneListText());
    check(placed.length === 3 && placed[2].line === place.typed, `${place.name}: the drafts ${JSON.stringify(placed.map(d => d.line))}`);
    let here = 0;
    placed.forEach((d, k) => {
      const want = previewOf("ZZDRAFTS.ZNL", savedHere, k + 2, dir).disabled;
      const got = d.disabled.map(r => `${r.file}@${r.offset}`).sort();
      placeDrafts++; here += want.length;
      check(JSON.stringify(got) === JSON.stringify(want),
            `${place.name}: draft ${k + 1} "${d.line}": page disables ${JSON.stringify(got)}, the preview ${JSON.stringify(want)}`);
    });
    check(here > 0, `${place.name}: the drafts disabled nothing in the preview`);
    placeDisabled += here;
    placeChanged += await runMatchesPage(page, place.name, dir);
  }
  console.log(`${placeDrafts} drafts drawn, typed and moved at ${places.map(p => p.name).join(", ")}: ${placeDisabled} disabled records compared; ` +
              `the saved lists' runs changed ${demoChanged} records on the demo and ${placeChanged} there, as the pages said`);

  // A page holds only the files its entries walked (no --all-objects), yet
  // a draft's notes on its file word see every file of the scenery folder,
  // as the preview's do: B2.BGL, whose records the page does not hold, is
  // found; C.BGL is not.
  {
    const dir = join(work, "names");
    buildScenery(dir, "file A.BGL\nvor 45.0 8.0\nfile B2.BGL\nndb 45.01 8.01\n");
    writeFileSync(join(dir, "FIRST.ZNL"), "A N4500 E00800 5 VOR\r\n");
    await openPageOf(dir, []);
    const held = await page.evaluate(() => window.zonewipePreview.page.data.files);
    check(JSON.stringify(held) === JSON.stringify(["A.BGL"]), `the page without --all-objects holds ${JSON.stringify(held)}`);
    for (const line of ["B2 N4500 E00800 5 NDB", "B? N4500 E00800 5 NDB", "C N4500 E00800 5 NDB"]) {
      writeFileSync(join(dir, "ZZDRAFT.ZNL"), "! draft\r\n" + line + "\r\n");
      const report = execFileSync(preview, [dir], { encoding: "utf8" });
      rmSync(join(dir, "ZZDRAFT.ZNL"));
      const want = (parseReport(report, "ZZDRAFT.ZNL")[0] || { notes: [] }).notes;
      const got = (await page.evaluate(l => window.zonewipe.evaluate(l), line)).notes.map(n => n.code);
      check(JSON.stringify(got.sort()) === JSON.stringify([...want].sort()),
            `"${line}" on a page holding A.BGL alone: notes ${JSON.stringify(got)}, the preview's ${JSON.stringify(want)}`);
    }
  }

  // A file name holding a byte that is no part of a UTF-8 character (the
  // data's lone surrogate): the engine matches the file word against the
  // name's own bytes, as the preview does: "?" takes the one-byte name.
  {
    const dir = join(work, "bytes");
    buildScenery(dir, Buffer.from("file \xe9.BGL\nvor 45.0 8.0\nndb 45.01 8.01\n", "latin1"));
    writeFileSync(join(dir, "FIRST.ZNL"), "* N4500 E00800 1\r\n");
    await openPageOf(dir);
    for (const line of ["? N4500 E00800 5 VOR NDB", "?? N4500 E00800 5 VOR NDB"]) {
      const want = previewOf("ZZDRAFT.ZNL", "! draft\r\n" + line + "\r\n", 2, dir).disabled;
      const r = await page.evaluate(l => window.zonewipe.evaluate(l), line);
      const got = r.disabled.map(d => `${d.file}@${d.offset}`).sort();
      check(JSON.stringify(got) === JSON.stringify(want) && (line[1] === "?" || want.length === 2),
            `"${line}" on a file named by a byte 0xE9: page disables ${JSON.stringify(got)}, the preview ${JSON.stringify(want)}; notes ${JSON.stringify(r.notes.map(n => n.code))}`);
    }
  }

  // Generated sets. A page holds the files an entry matched: an entry of no
  // kind, which disables nothing, makes it hold every file of a set that has
  // no entries of its own.
  let setDrafts = 0, setDisabled = 0, setNear = 0, setNotes = 0;
  for (let seed = 1; seed <= 16; ++seed) {
    const set = makeSet(seed);
    const dir = join(work, "set" + seed);
    buildScenery(dir, set.description);
    const own = set.own.length ? set.own : ["* N4500 E04500 1"];
    writeFileSync(join(dir, "FIRST.ZNL"), own.map(l => l + "\r\n").join(""));
    await openPageOf(dir);
    for (const draft of set.drafts) {
      writeFileSync(join(dir, "ZZDRAFT.ZNL"), "! draft\r\n" + draft + "\r\n");
      const report = execFileSync(preview, [dir], { encoding: "utf8", maxBuffer: 1 << 28 });
      execFileSync("rm", [join(dir, "ZZDRAFT.ZNL")]);
      const want = parseReport(report, "ZZDRAFT.ZNL")[0] || { disabled: [], kept: [], notes: [] };
      const r = await page.evaluate(l => window.zonewipe.evaluate(l), draft);
      const got = {
        disabled: r.disabled.map(d => `${d.file}@${d.offset}`),
        kept: r.nearMisses.map(d => `${d.file}@${d.offset} ${d.distanceNm.toFixed(2)}`),
        notes: r.notes.map(n => n.code),
      };
      setDrafts++; setDisabled += want.disabled.length; setNear += want.kept.length; setNotes += want.notes.length;
      for (const what of ["disabled", "kept", "notes"]) {
        const a = JSON.stringify([...got[what]].sort()), b = JSON.stringify([...want[what]].sort());
        check(a === b, `set ${seed}, "${draft}" after ${JSON.stringify(own)}: ${what}: page ${a}, preview ${b}`);
      }
    }
  }
  check(setDisabled > 0 && setNear > 0, "the generated sets' drafts disabled nothing or had no near miss");
  console.log(`${setDrafts} drafts on generated sets: ${setDisabled} disabled records and ${setNear} near misses and ${setNotes} notes compared`);

  check(errors.length === 0, errors.join("; "));

  // The page as a preview built without the WebAssembly toolchain writes
  // it: the map is drawn, the workbench says why it cannot draw.
  const bare = join(work, "bare.html");
  writeFileSync(bare, readFileSync(pageFile, "utf8").replace(/window\.zwEngine = \{wasm: "[^"]*", missing: ""\}/,
    'window.zwEngine = {wasm: "", missing: "clang++-14 not found (install clang)"}'));
  const other = await browser.newPage();
  const bareErrors = [];
  other.on("pageerror", e => bareErrors.push(`page error: ${e.message}`));
  other.on("console", m => { if (m.type() === "error") bareErrors.push(`console: ${m.text()}`); });
  await other.goto(pathToFileURL(resolve(bare)).href, { waitUntil: "load" });
  const bareReady = await other.evaluate(() => window.zonewipe.ready);
  const bareState = await other.evaluate(() => ({
    status: document.getElementById("workbench-status").textContent,
    renders: window.zonewipePreview.renders(),
    drawDisabled: document.getElementById("draft-draw-rectangle").disabled,
  }));
  check(!bareReady && /not available.*clang\+\+-14 not found/.test(bareState.status) &&
        bareState.renders > 0 && bareState.drawDisabled && bareErrors.length === 0,
        `the page without its engine: ready ${bareReady}, ${JSON.stringify(bareState)}, ${bareErrors.join("; ")}`);
  console.log(`${lines.length} lines compared record by record (records disabled: ${counts.join(", ")}), ${zones.length} lines of lineOf parsed`);
} finally {
  await browser.close();
}
if (failures.length) {
  for (const f of failures) console.log("FAIL: " + f);
  process.exit(1);
}
