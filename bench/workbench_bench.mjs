// Times the zone workbench in headless Chromium at 1280×800 and prints its
// figures: the page's size, its load to the engine started, a draft's
// evaluate (the median of 20, a circle and a rectangle over the objects),
// and drags of a draft's handles (a circle moved and its range drawn out, a
// rectangle moved, the circle moved after three other drafts), for each
// PAGE.html. A drag is the mouse moved for 3 s
// as fast as Chromium takes the moves; it counts the frames drawn (from
// requestAnimationFrame's timestamps) and the drafts' results worked out
// and drawn anew (the page's count), and takes the main thread's script and
// task time from Chromium's performance metrics (CDP Performance).
//   node workbench_bench.mjs [--chromium PATH] PAGE.html...
import { statSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(resolve(process.env.NODE_PATH || "node_modules", "x"));
const puppeteer = require("puppeteer-core");
const args = process.argv.slice(2);
let chromium = "/usr/bin/chromium";
if (args[0] === "--chromium") { chromium = args[1]; args.splice(0, 2); }
// Drafts of `before` and then of `line`, and the last one's handle `role`
// dragged for 3 s.
async function drag(page, line, role, before = []) {
  await page.evaluate(() => {
    for (let b; (b = document.querySelector('#drafts button[aria-label$="delete"]'));) b.click();
  });
  for (const l of [...before, line]) {
    await page.evaluate(l => document.getElementById(/ [\d.]+ /.test(l) ? "draft-add-circle" : "draft-add-rectangle").click(), l);
    await page.evaluate(l => {
      const inputs = document.querySelectorAll("#drafts .draft > input"), input = inputs[inputs.length - 1];
      input.value = l;
      input.dispatchEvent(new Event("change"));
    }, l);
    await page.evaluate(() => new Promise(r => setTimeout(r, 100)));
  }
  const at = await page.evaluate((role, k) => {
    const h = document.querySelector(`#workbench-rings rect[data-draft="${k}"][data-role="${role}"]`);
    const b = h && h.getBoundingClientRect();
    return b ? [b.left + b.width / 2, b.top + b.height / 2] : null;
  }, role, before.length);
  if (!at) { console.log(`  drag ${role}: no handle`); return; }
  const cdp = await page.target().createCDPSession();
  await cdp.send("Performance.enable");
  const metric = (m, name) => m.metrics.find(x => x.name === name).value;
  await page.mouse.move(...at);
  await page.mouse.down();
  await page.evaluate(() => {
    window.benchFrames = [];
    const f = t => { window.benchFrames.push(t); window.benchFrame = requestAnimationFrame(f); };
    window.benchFrame = requestAnimationFrame(f);
    window.benchUpdates = window.zonewipePreview.workbenchUpdates();
  });
  const atStart = await cdp.send("Performance.getMetrics");
  const start = Date.now();
  let moves = 0;
  while (Date.now() - start < 3000) {
    const a = ++moves / 20;
    await page.mouse.move(at[0] + 60 * Math.sin(a), at[1] - 40 * Math.abs(Math.sin(a * 1.3)));
  }
  const after = await cdp.send("Performance.getMetrics");
  const { frames, updates } = await page.evaluate(() => {
    cancelAnimationFrame(window.benchFrame);
    return { frames: window.benchFrames, updates: window.zonewipePreview.workbenchUpdates() - window.benchUpdates };
  });
  await page.mouse.up();
  await cdp.detach();
  const seconds = (frames[frames.length - 1] - frames[0]) / 1000;
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const busy = name => (metric(after, name) - metric(atStart, name)) * 1000 / Math.max(updates, 1);
  console.log(`  drag ${role} of "${line}"${before.length ? ` after ${before.length} drafts` : ""}: ${(updates / seconds).toFixed(1)} results a second, ` +
              `${((frames.length - 1) / seconds).toFixed(1)} frames a second (frame gap median ${gaps[gaps.length >> 1].toFixed(1)} ms, ` +
              `90th percentile ${gaps[Math.floor(gaps.length * 0.9)].toFixed(1)} ms), ${moves} moves; per result ${busy("ScriptDuration").toFixed(1)} ms of script, ` +
              `${busy("TaskDuration").toFixed(1)} ms of main-thread tasks`);
}

const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args: ["--no-sandbox"] });
try {
  for (const file of args) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    const start = performance.now();
    await page.goto(pathToFileURL(resolve(file)).href, { waitUntil: "load", timeout: 120000 });
    const ready = await page.evaluate(() => window.zonewipe.ready);
    const loadMs = performance.now() - start;
    const r = await page.evaluate(() => {
      const { lat, lon } = window.zonewipe.view();
      const all = ["VOR", "ILS", "NDB", "IMO", "COM", "SCE", "TEX"];
      const lines = [
        window.zonewipe.lineOf({ shape: "circle", lat, lon, rangeNm: 20, kinds: all, file: "*" }),
        window.zonewipe.lineOf({ shape: "rectangle", lat: lat - 0.3, lon: lon - 0.3, lat2: lat + 0.3, lon2: lon + 0.3, kinds: all, file: "*" }),
      ];
      return lines.map(line => {
        const times = [];
        let disabled = 0;
        for (let k = 0; k < 20; k++) {
          const t = performance.now();
          disabled = window.zonewipe.evaluate(line).disabled.length;
          times.push(performance.now() - t);
        }
        times.sort((a, b) => a - b);
        return { line, disabled, ms: times[10] };
      });
    });
    const objects = await page.evaluate(() => window.zonewipePreview.objects());
    console.log(`${file}: ${(statSync(file).size / 1e6).toFixed(2)} MB, ${objects} objects, engine ${ready ? "started" : "missing"}, load ${loadMs.toFixed(0)} ms`);
    for (const x of r) console.log(`  evaluate "${x.line}": ${x.ms.toFixed(1)} ms (median of 20), ${x.disabled} disabled`);
    if (ready) {
      // Zoomed out until the circle fits in the map three times over.
      await page.focus("#map");
      while (await page.evaluate(() => { const v = window.zonewipe.view(); return 3 * 40 * v.pixelsPerNm > Math.min(v.width, v.height); }))
        await page.keyboard.press("-");
      await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
      for (const [k, role] of [[0, "move"], [0, "range"], [1, "move"]]) await drag(page, r[k].line, role);
      // The circle again, after three drafts that stay as they are.
      const others = await page.evaluate(() => [-0.4, 0, 0.4].map(d => {
        const { lat, lon } = window.zonewipe.view();
        return window.zonewipe.lineOf({ shape: "circle", lat: lat + d, lon: lon - 0.5, rangeNm: 10, kinds: ["VOR", "NDB", "COM", "SCE"], file: "*" });
      }));
      await drag(page, r[0].line, "move", others);
    }
    await page.close();
  }
} finally {
  await browser.close();
}
