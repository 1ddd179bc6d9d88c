// The map page in a real headless Chromium.
//   node page_test.mjs [--chromium PATH] [--report REPORT] PAGE.html DISABLED
//     loads the page offline without a console error, counts the distinct
//     records drawn as disabled (must be DISABLED), checks the legend's and
//     the map's shapes, picks every entry (its notes marked in the list and
//     shown with its details), finds the notes that belong to no entry, and
//     zooms and pans with the wheel, a drag, the keys and the buttons. With
//     REPORT (a text report of the same objects), every object the report
//     lists shows the report's position and decimal degrees in its details.
//   node page_test.mjs [--chromium PATH] --responsive SMALL.html LARGE.html
//     times loading and one zoom step of both pages and bounds their ratio.
//   node page_test.mjs [--chromium PATH] --features PAGE.html
//     the shapes model's page: circles keep their shape, near misses are
//     marked, rejected entries listed; search, keys and a narrow window.
//   node page_test.mjs [--chromium PATH] --loads PAGE.html DISABLED
//     loads a large page with puppeteer's own timeouts and checks that it
//     drew the map, the entries and the objects (DISABLED of them disabled)
//     within 60 s.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(resolve(process.env.NODE_PATH || "node_modules", "x"));
const puppeteer = require("puppeteer-core");

const args = process.argv.slice(2);
let chromium = "/usr/bin/chromium";
if (args[0] === "--chromium") { chromium = args[1]; args.splice(0, 2); }
let reportFile = null;
if (args[0] === "--report") { reportFile = args[1]; args.splice(0, 2); }
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

async function open(browser, file) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const errors = [];
  page.on("console", m => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  page.on("pageerror", e => errors.push(`page error: ${e.message}`));
  page.on("requestfailed", r => errors.push(`request failed: ${r.url()}`));
  // Offline: nothing but the file itself may be asked for.
  const url = pathToFileURL(resolve(file)).href;
  await page.setRequestInterception(true);
  page.on("request", r => {
    if (r.url() === url || r.url().startsWith("data:")) { r.continue(); return; }
    errors.push(`request: ${r.url()}`);
    r.abort();
  });
  const start = performance.now();
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  await page.waitForFunction(() => window.zonewipePreview, { timeout: 120000 });
  const loadMs = performance.now() - start;
  return { page, errors, loadMs };
}

// Distinct records drawn as disabled (the picked entry's, one element
// each), by file and offset.
const countDisabled = (page, sel) => page.$$eval(sel, els => new Set(els.map(e => e.dataset.file + "\n" + e.dataset.offset)).size);
// Distinct records the page holds as disabled, and the disabled objects the
// map draws (one symbol for those that share a few pixels).
const heldDisabled = page => page.evaluate(() => window.zonewipePreview.disabledRecords());
const drawnDisabled = page => page.evaluate(() => window.zonewipePreview.drawn().filter(d => d[4]).reduce((n, d) => n + d[3], 0));

async function zoomStep(page) {
  const before = await page.evaluate(() => window.zonewipePreview.renders());
  const box = await (await page.$("#map")).boundingBox();
  const start = performance.now();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel({ deltaY: -300 });
  await page.waitForFunction(n => window.zonewipePreview.renders() > n, { timeout: 60000 }, before);
  // The frame after the render has been painted.
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
  return performance.now() - start;
}

// The report's objects by file (as shown) and offset: the position and the
// decimal degrees it shows for each. Two files that show alike (a control
// byte and its glyph) cannot be told apart there: their places are left out.
function reportPlaces(text) {
  const places = new Map(), alike = new Set();
  let file = null, first = null;
  for (const line of text.split("\n")) {
    let m;
    if (first) {
      m = /^ {13} *(\S+) +(\S+)  at offset (\d+)$/.exec(line);
      const key = m && `${file}\n${m[3]}`;
      if (m && places.has(key)) alike.add(key);
      if (m) places.set(key, { position: first, decimal: `${m[1]}, ${m[2]}` });
      first = null;
    } else if ((m = /^  (\S.*)$/.exec(line)) && !/^  (circle around|rectangle from|files |rejected)/.test(line)) {
      file = m[1];  // a file's heading (or its count, which no object follows)
    } else if ((m = /^    (?:disabled|kept) .*?(\d\d°\d\d'\d\d"[NS] - \d\d\d°\d\d'\d\d"[EW])/.exec(line))) {
      first = m[1];
    }
  }
  for (const key of alike) places.delete(key);
  return { places, alike };
}

async function placeChecks(page, report) {
  const { places } = reportPlaces(readFileSync(report, "utf8"));
  check(places.size > 0, `no object found in the report ${report}`);
  const shown = await page.evaluate(() => {
    const z = window.zonewipePreview, out = [];
    for (let i = 0; i < z.objects(); i++) { const o = z.object(i); out.push({ key: `${z.shown(o.file)}\n${o.offset}`, ...z.place(i) }); }
    return out;
  });
  let compared = 0;
  const seen = new Set();
  for (const o of shown) {
    const want = places.get(o.key);
    if (!want || seen.has(o.key)) continue;
    seen.add(o.key);
    compared++;
    check(o.position === want.position && o.decimal === want.decimal,
      `${o.key.replace("\n", " @")}: the page shows ${o.position} (${o.decimal}), the report ${want.position} (${want.decimal})`);
  }
  check(compared === places.size, `${places.size - compared} of the report's objects are not on the page`);
}

// Every kind has a shape of its own, the same kept and disabled; kept and
// disabled differ by fill and colour.
async function shapeChecks(page) {
  const legend = await page.$$eval("#legend label[data-kind]", rows => rows.map(r => {
    const [kept, disabled] = [...r.querySelectorAll("path")];
    const style = p => { const c = getComputedStyle(p); return [c.fill, c.stroke].join(" "); };
    return { kind: r.dataset.kind, kept: kept.getAttribute("d"), disabled: disabled.getAttribute("d"), keptStyle: style(kept), disabledStyle: style(disabled) };
  }));
  const cluster = await page.$eval("#legend path.swatch-cluster", p => p.getAttribute("d"));
  check(legend.length > 0, "the legend shows no kind");
  const seen = new Map([[cluster, "several kinds"]]);
  for (const k of legend) {
    check(k.kept === k.disabled, `${k.kind}: kept and disabled drawn in different shapes`);
    check(k.keptStyle !== k.disabledStyle, `${k.kind}: kept and disabled drawn alike`);
    check(!seen.has(k.kept), `${k.kind} has the shape of ${seen.get(k.kept)}`);
    seen.set(k.kept, k.kind);
  }
  await pickedShapeChecks(page);
}
// On the map, each picked disabled object in its kind's shape.
async function pickedShapeChecks(page) {
  const drawn = await page.$$eval("#map .obj.disabled", els => els.map(e => [e.dataset.kind, e.getAttribute("d")]));
  const byKind = new Map();
  for (const [kind, d] of drawn) {
    if (!byKind.has(kind)) byKind.set(kind, new Set());
    byKind.get(kind).add(d);
  }
  const shapes = new Map();
  for (const [kind, ds] of byKind) {
    check(ds.size === 1, `disabled ${kind} objects drawn in ${ds.size} shapes`);
    for (const d of ds) {
      check(!shapes.has(d), `disabled ${kind} objects drawn like ${shapes.get(d)}`);
      shapes.set(d, kind);
    }
  }
}

async function pageChecks(browser, file, expected) {
  const { page, errors } = await open(browser, file);
  const view = () => page.evaluate(() => window.zonewipePreview.view());
  const map = await (await page.$("#map")).boundingBox();
  const opening = await view();

  check(await heldDisabled(page) === expected, `disabled records: ${await heldDisabled(page)}, expected ${expected}`);
  check(await page.evaluate(() => window.zwInjected) === undefined, "text from the data ran as script");
  await shapeChecks(page);
  if (reportFile) await placeChecks(page, reportFile);

  // It opens on the zones, or on the objects when there are none.
  const outside = await page.evaluate(() => {
    const svg = document.getElementById("map").getBoundingClientRect();
    const boxes = [...document.querySelectorAll("#map .zone")].map(z => z.getBoundingClientRect()).filter(b => b.width > 0);
    if (boxes.length)
      return boxes.filter(b => b.left < svg.left - 1 || b.right > svg.right + 1 || b.top < svg.top - 1 || b.bottom > svg.bottom + 1).length;
    const z = window.zonewipePreview, places = [];
    for (let i = 0; i < z.objects(); i++) places.push(z.xy(i));
    return places.filter(p => p && (p[0] < 0 || p[0] > svg.width || p[1] < 0 || p[1] > svg.height)).length;
  });
  check(outside === 0, `${outside} zones (or objects) lie outside the opening view`);

  // Details on hover: the first disabled object on screen.
  // One that shares its pixel with no other, so that the pointer lands on it.
  const findTarget = () => page.evaluate(() => {
    const svg = document.getElementById("map").getBoundingClientRect();
    const z = window.zonewipePreview;
    const picked = [...document.querySelectorAll("#map .obj.disabled.picked")].map(e => {
      const m = /translate\(([-\d.]+) ([-\d.]+)\)/.exec(e.getAttribute("transform") || "");
      return m && [Number(e.dataset.index), Number(m[1]), Number(m[2]), 1, true];
    }).filter(Boolean);
    const all = (picked.length ? picked : z.drawn()).map(([i, x, y, count, disabled]) => ({
      // The details show the file's name as a console shows it.
      x: svg.left + x, y: svg.top + y, count, disabled, file: z.shown(z.object(i).file), offset: String(z.object(i).offset),
    }));
    return all.find(a => a.disabled && a.count === 1 && a.x > svg.left + 10 && a.x < svg.right - 10 && a.y > svg.top + 10 && a.y < svg.bottom - 10 &&
      all.every(b => b === a || Math.hypot(a.x - b.x, a.y - b.y) > 2)) || null;
  });
  let target = await findTarget();
  // Crowded at the opening view: picking an entry brings its zone closer.
  const busy = await page.$("#entries li[data-zone]:has(.count:not(.none))");
  let pickedForHover = false;
  if (!target && busy) {
    await busy.click();
    pickedForHover = true;
    target = await findTarget();
  }
  if (target) {
    await page.mouse.move(target.x, target.y);
    const text = await page.$eval("#details", e => e.textContent);
    check(text.includes("disabled by") && text.includes(target.file) && text.includes(target.offset),
      `hover shows no details of the disabled record at ${target.offset}: ${text}`);
    await page.mouse.click(target.x, target.y);
    await page.mouse.move(map.x - 20, map.y + map.height / 2);  // off the map
    check((await page.$eval("#details", e => e.textContent)).includes(target.offset), "a click does not keep the details");
  } else {
    check(expected === 0, "no disabled object is on screen");
  }
  if (pickedForHover) await busy.click();

  // Picking an entry highlights its zone and exactly the records it disables.
  const entries = await page.$$("#entries li[data-zone]");
  for (const li of entries) {
    const zone = await li.evaluate(e => Number(e.dataset.zone));
    const expect = await page.evaluate(z => {
      const d = JSON.parse(document.getElementById("zw-data").textContent);
      const key = d.zones[z].properties.zoneList + "\n" + d.zones[z].properties.line;
      const mine = new Set(), page = window.zonewipePreview;
      for (let i = 0; i < page.objects(); i++) {
        const o = page.object(i);
        if (o.disabledBy.some(([list, line]) => list + "\n" + line === key)) mine.add(o.file + "\n" + o.offset);
      }
      return mine.size;
    }, zone);
    await li.click();
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
    const got = await countDisabled(page, ".obj.disabled.picked");
    check(got === expect, `entry ${zone}: ${got} records highlighted, expected ${expect}`);
    await pickedShapeChecks(page);
    check(await page.$eval(`.zone[data-zone="${zone}"]`, e => e.classList.contains("picked")), `entry ${zone}: zone not highlighted`);
    check(await page.$$eval(".zone.picked", e => e.length) === 1, `entry ${zone}: other zones highlighted`);
    // An entry with notes is marked in the list, and its notes show with
    // its details, each with its code.
    const notes = await page.evaluate(z => JSON.parse(document.getElementById("zw-data").textContent).zones[z].properties.notes, zone);
    check(await li.evaluate(e => e.classList.contains("noted")) === notes.length > 0, `entry ${zone}: marked as noted or not against its ${notes.length} notes`);
    const shown = await page.$$eval("#details ul.notes li", items => items.map(i => i.textContent));
    check(shown.length === notes.length && notes.every((n, k) => shown[k] === `${n.code} ${n.text}`),
      `entry ${zone}: notes shown ${JSON.stringify(shown)}, expected ${JSON.stringify(notes)}`);
    await li.click();
    check(await page.$$eval(".obj.disabled.picked, .zone.picked", e => e.length) === 0, `entry ${zone}: picking again does not clear`);
  }
  // The notes that belong to no entry stand above the entries.
  const folderNotes = await page.evaluate(() => JSON.parse(document.getElementById("zw-data").textContent).notes);
  const folderShown = await page.$$eval("#folder-notes li", items => items.map(i => i.textContent));
  check(folderShown.length === folderNotes.length && folderNotes.every((n, k) => folderShown[k] === `${n.code} ${n.text}`),
    `folder notes shown ${JSON.stringify(folderShown)}, expected ${JSON.stringify(folderNotes)}`);

  // Zoom and pan: wheel, drag, keys, and back to the opening view.
  const v0 = await view();
  await zoomStep(page);
  const v1 = await view();
  check(v1.k > v0.k * 1.5, `wheel did not zoom in: ${v0.k} -> ${v1.k}`);
  await page.mouse.move(map.x + 600, map.y + 400);
  await page.mouse.down();
  await page.mouse.move(map.x + 500, map.y + 300, { steps: 5 });
  await page.mouse.up();
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
  const v2 = await view();
  check(v2.lon > v1.lon && v2.lat < v1.lat, `drag did not pan: ${JSON.stringify([v1, v2])}`);
  await page.evaluate(() => document.getElementById("map").focus());
  // + and - (keys and buttons) zoom about the centre of the view as it is
  // now, here away from the opening view's.
  const centred = (a, b) => Math.abs(b.lon - a.lon) < 1e-9 && Math.abs(b.lat - a.lat) < 1e-9;
  for (const [key, test, what] of [
    ["ArrowRight", (a, b) => b.lon > a.lon, "ArrowRight pans east"],
    ["ArrowUp", (a, b) => b.lat > a.lat, "ArrowUp pans north"],
    ["+", (a, b) => b.k > a.k && centred(a, b), "+ zooms in about the centre"],
    ["-", (a, b) => b.k < a.k && centred(a, b), "- zooms out about the centre"],
    ["#zoom-in", (a, b) => b.k > a.k && centred(a, b), "the + button zooms in about the centre"],
    ["#zoom-out", (a, b) => b.k < a.k && centred(a, b), "the - button zooms out about the centre"],
    ["0", (a, b) => Math.abs(b.k - opening.k) < 1e-9 * opening.k && Math.abs(b.lon - opening.lon) < 1e-9, "0 goes back to the opening view"],
  ]) {
    const a = await view();
    if (key.startsWith("#")) {
      await page.click(key);
      await page.evaluate(() => document.getElementById("map").focus());
    } else {
      await page.keyboard.press(key);
    }
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
    check(test(a, await view()), `${what}: ${JSON.stringify([a, await view()])}`);
  }
  check(await heldDisabled(page) === expected, "disabled records lost after zoom and pan");
  if (expected > 0) {
    await page.keyboard.press("0");
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
    check(await drawnDisabled(page) > 0, "no disabled object drawn after zoom and pan");
  }
  for (const e of errors) check(false, e);
  await page.close();
}

async function responsive(browser, small, large) {
  // Load and one zoom step of each page, the two measured in turn three
  // times and the best of each counted, so that one slow moment of a shared
  // machine does not decide. Drawing every object, or every kept one apart,
  // costs tens of times the small page's time; thinned, a few times.
  const once = async file => {
    const { page, errors, loadMs } = await open(browser, file);
    const zoomMs = await zoomStep(page);
    for (const e of errors) check(false, `${file}: ${e}`);
    await page.close();
    return loadMs + zoomMs;
  };
  let s = Infinity, l = Infinity;
  for (let i = 0; i < 3; i++) {
    s = Math.min(s, await once(small));
    l = Math.min(l, await once(large));
  }
  const ratio = l / s;
  console.log(`load + zoom step: ${s.toFixed(0)} ms with the small page, ${l.toFixed(0)} ms with the large: ratio ${ratio.toFixed(1)}`);
  check(ratio < 15, `the large page takes ${ratio.toFixed(1)} times as long as the small one`);
}

async function loads(browser, file, expected) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const errors = [];
  page.on("console", m => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  page.on("pageerror", e => errors.push(`page error: ${e.message}`));
  const start = performance.now();
  await page.goto(pathToFileURL(resolve(file)).href);
  await page.waitForFunction(() => window.zonewipePreview);
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
  const ms = performance.now() - start;
  const drawn = await page.evaluate(() => ({
    entries: document.querySelectorAll("#entries li[data-zone]").length,
    zones: [...document.querySelectorAll("#map .zone")].filter(z => (z.getAttribute("d") || "").length > 0).length,
    disabled: window.zonewipePreview.drawn().filter(d => d[4]).reduce((n, d) => n + d[3], 0),
    kept: window.zonewipePreview.drawn().filter(d => !d[4]).length,
    summary: document.getElementById("summary").textContent,
  }));
  console.log(`drawn in ${(ms / 1000).toFixed(1)} s: ${drawn.summary}`);
  check(ms < 60000, `the page took ${(ms / 1000).toFixed(1)} s`);
  check(drawn.entries > 0 && drawn.zones === drawn.entries, `entries ${drawn.entries}, zones drawn ${drawn.zones}`);
  check(drawn.disabled === expected, `disabled objects drawn: ${drawn.disabled}, expected ${expected}`);
  check(drawn.kept > 0, "no kept object drawn");
  check(drawn.summary.includes(`${expected} disabled`), `summary: ${drawn.summary}`);
  for (const e of errors) check(false, e);
  await page.close();
}

// The page's own checks on the shapes model: circles at 0°, 50° and 70°N
// keep their shape when picked, their near misses are marked and listed,
// the rejected entry is listed with its reason, and search, the keyboard
// and a narrow window lead to an object's details.
async function featureChecks(browser, file) {
  const { page, errors } = await open(browser, file);
  const data = await page.evaluate(() => {
    const z = window.zonewipePreview, d = JSON.parse(document.getElementById("zw-data").textContent);
    d.objects = [];
    for (let i = 0; i < z.objects(); i++) d.objects.push(z.object(i));
    return d;
  });
  const details = () => page.$eval("#details", e => e.textContent);
  for (let z = 0; z < data.zones.length; z++) {
    const p = data.zones[z].properties;
    await page.evaluate(z => window.zonewipe.pick(z), z);
    // Where the program's geometry surprises, a note on the map.
    const notes = await page.$$eval("#map .map-note", els => els.map(e => e.textContent).join(" "));
    if (p.shape === "rectangle") {
      check(notes.includes("spans 358° of longitude"), `${p.entry}: map notes ${JSON.stringify(notes)}`);
      continue;
    }
    if (p.clipped) {
      check(notes.includes("Clipped at 180°"), `${p.entry}: map notes ${JSON.stringify(notes)}`);
      continue;
    }
    // So large a circle that the program's distance leaves a slit: the
    // object it disables far outside the drawn outline is shown as such.
    const slit = data.objects.filter(o => o.disabledBy.some(([list, line]) => list === p.zoneList && line === p.line) && Math.abs(o.offset - 960) < 1);
    if (slit.length) {
      check(/1 disabled object lies outside the drawn outline/.test(notes), `${p.entry}: map notes ${JSON.stringify(notes)}`);
      const marked = await page.$$eval("#map .obj.disabled.picked.outside", els => els.map(e => e.dataset.offset));
      check(JSON.stringify(marked) === '["960"]', `${p.entry}: marked outside the outline: ${JSON.stringify(marked)}`);
      await page.evaluate(() => window.zonewipe.pick(-1));
      continue;
    }
    check(notes === "", `${p.entry}: map notes ${JSON.stringify(notes)}`);
    const box = await page.$eval(`.zone[data-zone="${z}"]`, e => { const b = e.getBBox(); return [b.width, b.height]; });
    const ratio = box[0] / box[1];
    check(Math.abs(ratio - 1) < 0.01, `${p.entry}: drawn ${box[0].toFixed(1)} wide, ${box[1].toFixed(1)} high`);
    const v = await page.evaluate(() => window.zonewipe.view());
    // The scale bar's nautical miles against the circle's drawn height.
    check(Math.abs(v.pixelsPerNm * 2 * p.rangeNm / box[1] - 1) < 0.01, `${p.entry}: ${v.pixelsPerNm} px/nm, the circle ${box[1]} px high`);
    // Its near misses, marked on the map and listed with the entry.
    const want = [];
    data.objects.forEach((o, i) => {
      for (const [list, line, nm] of o.nearMissOf)
        if (list === p.zoneList && line === p.line) want.push({ i, text: `${o.file} @${o.offset}: kept ${nm.toFixed(2)} nm outside` });
    });
    const marks = await page.$$eval("#map .near-mark", els => els.map(e => Number(e.dataset.index)).sort((a, b) => a - b));
    check(JSON.stringify(marks) === JSON.stringify(want.map(w => w.i)), `${p.entry}: near misses marked ${marks}, expected ${want.map(w => w.i)}`);
    const listed = await details();
    check(want.length > 0 && want.every(w => listed.includes(w.text)), `${p.entry}: near misses not listed: ${listed}`);
  }
  await page.evaluate(() => window.zonewipe.pick(-1));
  check(await page.$$eval(".zone.picked, .obj.disabled.picked, .near-mark", e => e.length) === 0, "pick(-1) leaves something picked");

  // The rejected entries, in the list with their reasons.
  const rejected = await page.$$eval("#entries li.rejected", els => els.map(e => e.textContent));
  check(rejected.length === data.rejected.length && data.rejected.every((r, k) => r.reasons.every(why => rejected[k].includes(why))),
    `rejected entries listed: ${JSON.stringify(rejected)}`);

  // The keyboard: an entry picked with Enter, then N steps through its objects.
  await page.focus("#entries li[data-zone]");
  await page.keyboard.press("Enter");
  await page.focus("#map");
  const offsets = [];
  for (let n = 0; n < 3; n++) {
    await page.keyboard.press("n");
    offsets.push(/offset (\d+)/.exec(await details())?.[1]);
  }
  const first = data.objects.filter(o => o.disabledBy.length && o.disabledBy[0][0] === data.zones[0].properties.zoneList && o.disabledBy[0][1] === data.zones[0].properties.line);
  check(offsets[0] === String(first[0].offset), `N shows offset ${offsets[0]}, expected ${first[0].offset}`);
  check(offsets[1] !== undefined && offsets[1] !== offsets[0], `N again shows ${offsets[1]}`);
  await page.keyboard.press("Escape");

  // Search: by offset, by position, by file name; Enter on a result shows it.
  const search = async q => {
    await page.$eval("#search", e => { e.value = ""; });
    await page.type("#search", q);
    await page.keyboard.press("Enter");
    return page.$$eval("#results li", els => els.map(e => e.textContent));
  };
  const target = data.objects[1];
  let found = await search(String(target.offset));
  check(found.some(t => t.startsWith(`${target.file} @${target.offset}`)), `offset ${target.offset}: found ${JSON.stringify(found)}`);
  await page.keyboard.press("Enter");
  check((await details()).includes(`offset ${target.offset}`), "Enter on a found object does not show its details");
  found = await search("0x" + target.offset.toString(16));
  check(found.some(t => t.includes(`@${target.offset}`)), `offset 0x${target.offset.toString(16)}: found ${JSON.stringify(found)}`);
  // The zone list's forms are read by the page's engine, which starts a
  // moment after the page.
  check(await page.evaluate(() => window.zonewipe.ready), "the page's engine did not start");
  found = await search("N5000 E01000");
  check(found[0]?.startsWith("Go to N5000 E01000") && found.some(t => t.includes("VOR")), `position: found ${JSON.stringify(found)}`);
  found = await search("cells");
  check(found.length === 1 && found[0].startsWith("CELLS.BGL: 1 objects"), `file name: found ${JSON.stringify(found)}`);

  // The pointer's position in the zone list's form and in degrees.
  await page.evaluate(() => window.zonewipe.pick(1));
  const map = await (await page.$("#map")).boundingBox();
  await page.mouse.move(map.x + map.width / 2, map.y + map.height / 2);
  const pointer = await page.$eval("#pointer", e => e.textContent);
  check(/^N5000 E01000 +50\.0\d*, 10\.0\d*$/.test(pointer), `pointer at the centre shows ${pointer}`);

  // A texture cell is drawn as its area where it is large enough to see:
  // its edges on the canvas, nothing just outside them.
  await page.focus("#map");
  await page.keyboard.press("0");
  await search("50.5, 10.5");
  await page.keyboard.press("Enter");
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
  const cellEdges = await page.evaluate(() => {
    const z = window.zonewipePreview, { X, Y } = window.zonewipe.projection;
    let cell = null;
    for (let i = 0; i < z.objects() && !cell; i++) cell = z.object(i).cell;
    const [s, w, n, e] = cell, ctx = document.getElementById("objects-layer").getContext("2d");
    const dpr = window.devicePixelRatio || 1;
    // The most opaque pixel within 2 px of (x, y).
    const alpha = (x, y) => {
      const d = ctx.getImageData(Math.round(x * dpr) - 2, Math.round(y * dpr) - 2, 5, 5).data;
      let a = 0;
      for (let k = 3; k < d.length; k += 4) a = Math.max(a, d[k]);
      return a;
    };
    const [x0, x1, y0, y1] = [X(w), X(e), Y(n), Y(s)], xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    return {
      size: [x1 - x0, y1 - y0],
      edges: [alpha(x0, ym), alpha(x1, ym), alpha(xm, y0), alpha(xm, y1)],
      outside: [alpha(x0 - 8, ym), alpha(x1 + 8, ym), alpha(xm, y0 - 8), alpha(xm, y1 + 8)],
    };
  });
  check(cellEdges.size.every(v => v > 20 && v < 800) && cellEdges.edges.every(a => a > 20) && cellEdges.outside.every(a => a === 0),
    `the texture cell's area: ${JSON.stringify(cellEdges)}`);

  // The filters: by state, by kind and by file, on what the canvas draws;
  // and the entry list's.
  await page.focus("#map");
  await page.keyboard.press("0");
  const shownNow = () => page.evaluate(async () => {
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r())));
    const z = window.zonewipePreview, v = window.zonewipe.view(), inView = [];
    for (let i = 0; i < z.objects(); i++) {
      const xy = z.xy(i);
      if (xy && xy[0] >= 0 && xy[0] < v.width && xy[1] >= 0 && xy[1] < v.height) inView.push({ i, ...z.object(i) });
    }
    return { inView, drawn: z.drawn().map(([i, , , count]) => ({ count, ...z.object(i) })) };
  });
  const filterCase = async (what, keep) => {
    const { inView, drawn } = await shownNow();
    const want = inView.filter(keep).length, got = drawn.reduce((n, d) => n + d.count, 0);
    check(want > 0 && got === want && drawn.every(keep), `filter ${what}: ${got} objects drawn, expected ${want}: ${JSON.stringify(drawn)}`);
  };
  await page.select("#filter-state", "disabled");
  await filterCase("disabled only", o => o.disabled);
  await page.select("#filter-state", "kept");
  await filterCase("kept only", o => !o.disabled);
  await page.select("#filter-state", "all");
  const vor = () => page.$eval('#legend label[data-kind="VOR"] input', e => { e.click(); return e.checked; });
  check(await vor() === false, "the legend's VOR box does not clear");
  await filterCase("no VOR", o => o.kind !== "VOR");
  await vor();
  const cellsFile = String(data.files.indexOf("CELLS.BGL"));
  await page.select("#filter-file", cellsFile);
  await filterCase("CELLS.BGL", o => o.file === "CELLS.BGL");
  await page.select("#filter-file", "-1");
  const visibleEntries = async q => {
    await page.$eval("#entry-filter", e => { e.value = ""; });
    await page.type("#entry-filter", q);
    return page.$$eval("#entries li", els => els.filter(e => e.style.display !== "none").map(e => e.textContent));
  };
  let listed = await visibleEntries("at 50");
  check(listed.length === 1 && listed[0].includes("* circle at 50 20 VOR NDB"), `entries filtered by "at 50": ${JSON.stringify(listed)}`);
  listed = await visibleEntries("out of range");
  check(listed.length === 1 && listed[0].includes("rejected"), `entries filtered by "out of range": ${JSON.stringify(listed)}`);
  listed = await visibleEntries(" ");
  check(listed.length === data.zones.length + data.rejected.length, `entries unfiltered: ${listed.length}`);

  // A narrow window: the panel folds away and the map takes the width.
  await page.setViewport({ width: 400, height: 700 });
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
  const narrow = await page.evaluate(() => ({
    aside: document.querySelector("aside").getBoundingClientRect().width,
    map: document.getElementById("map").getBoundingClientRect().width,
    canvas: document.getElementById("objects-layer").getBoundingClientRect().width,
  }));
  check(narrow.aside === 0 && narrow.map >= 398 && narrow.canvas >= 398, `at 400 px: ${JSON.stringify(narrow)}`);
  await page.click("#panel-toggle");
  check(await page.$eval("aside", e => e.getBoundingClientRect().width) > 200, "the panel does not open in a narrow window");
  for (const e of errors) check(false, e);
  await page.close();
}

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run"],
});
try {
  if (args[0] === "--responsive") await responsive(browser, args[1], args[2]);
  else if (args[0] === "--loads") await loads(browser, args[1], Number(args[2]));
  else if (args[0] === "--features") await featureChecks(browser, args[1]);
  else await pageChecks(browser, args[0], Number(args[1]));
} finally {
  await browser.close();
}
if (failures.length) {
  for (const f of failures) console.error(`FAIL: ${f}`);
  process.exit(1);
}
console.log("ok");
