// Times map pages in headless Chromium at 1280×800 and prints one line each:
//   node page_bench.mjs [--chromium PATH] [--timeout S] PAGE.html...
// load: navigation to the map drawn (the frame after the page's first
// render); zoom step: a wheel event to the second frame after it; first
// pick: a click on an entry with objects to the second frame after it;
// hover: a pointer move over a drawn object until its details show (the
// handler's own time, after the pick); JS heap: the heap in use after a
// garbage collection, before the pick, and the page's typed arrays (which
// the heap does not count), per object.
// Events are dispatched and timed in the page, so that no round trip to
// the browser is counted. A step that takes longer than
// --timeout seconds (60) is printed as such and the rest of that page skipped.
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(resolve(process.env.NODE_PATH || "node_modules", "x"));
const puppeteer = require("puppeteer-core");
const args = process.argv.slice(2);
let chromium = "/usr/bin/chromium", timeout = 60;
while (args[0] && args[0].startsWith("--")) {
  if (args[0] === "--chromium") chromium = args[1];
  else if (args[0] === "--timeout") timeout = Number(args[1]);
  else { console.error(`page_bench: unknown option ${args[0]}`); process.exit(2); }
  args.splice(0, 2);
}
const frames = n => new Promise(r => { const f = k => k ? requestAnimationFrame(() => f(k - 1)) : r(); f(n); });
const within = (p, what) => Promise.race([p, new Promise((_, no) => setTimeout(() => no(new Error(`${what}: over ${timeout} s`)), timeout * 1000))]);
const ms = v => `${v.toFixed(0)} ms`;
async function measure(browser, file) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.setDefaultTimeout(timeout * 1000);
  const cdp = await page.target().createCDPSession();
  await cdp.send("Performance.enable");
  const out = { file };
  try {
    const t0 = performance.now();
    await within(page.goto(pathToFileURL(resolve(file)).href, { waitUntil: "load", timeout: timeout * 1000 }), "load");
    await page.waitForFunction(() => window.zonewipePreview);
    await page.evaluate(frames, 1);
    out.load = performance.now() - t0;
    out.objects = await page.evaluate(() => document.getElementById("summary").textContent);

    // Zoom steps and the pick: the input event dispatched in the page, to
    // the second frame after it (the first draws, the second shows it).
    const zoom = deltaY => page.evaluate(async deltaY => {
      const box = document.getElementById("map").getBoundingClientRect();
      const t = performance.now();
      document.getElementById("map").dispatchEvent(new WheelEvent("wheel", {
        deltaY, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, bubbles: true, cancelable: true }));
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r())));
      return performance.now() - t;
    }, deltaY);
    const steps = [await within(zoom(-300), "zoom"), await within(zoom(300), "zoom"), await within(zoom(-300), "zoom")];
    out.zoom = steps.sort((a, b) => a - b)[1];

    await cdp.send("HeapProfiler.collectGarbage");
    const { metrics } = await cdp.send("Performance.getMetrics");
    out.heap = metrics.find(m => m.name === "JSHeapUsedSize").value;
    // Typed arrays keep their contents outside the JS heap: counted apart.
    out.arrays = await page.evaluate(() => window.zonewipePreview.arrayBytes ? window.zonewipePreview.arrayBytes() : 0);

    // An entry with objects, somewhere in the middle of the list.
    out.pick = await within(page.evaluate(async () => {
      const entries = [...document.querySelectorAll("#entries li[data-zone]")].filter(li => !li.querySelector(".count.none"));
      const li = entries[Math.floor(entries.length / 2)];
      if (!li) return undefined;
      const t = performance.now();
      li.click();
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r())));
      return performance.now() - t;
    }), "pick");

    // Hover: the handler's time over a drawn disabled object (or anything).
    out.hover = await page.evaluate(() => {
      const box = document.getElementById("map").getBoundingClientRect();
      let x = box.width / 2, y = box.height / 2;
      const z = window.zonewipePreview;
      if (z.drawn) {
        const d = z.drawn().find(s => s[4]) || z.drawn()[0];
        if (d) { x = d[1]; y = d[2]; }
      } else {
        const e = document.querySelector("#map .obj.disabled.picked") || document.querySelector("#map .obj.disabled");
        const m = e && /translate\(([-\d.]+) ([-\d.]+)\)/.exec(e.getAttribute("transform") || "");
        if (m) { x = Number(m[1]); y = Number(m[2]); }
      }
      const times = [];
      for (let n = 0; n < 5; n++) {
        const t = performance.now();
        document.getElementById("map").dispatchEvent(new PointerEvent("pointermove", { clientX: box.left + x + (n % 2), clientY: box.top + y, bubbles: true }));
        times.push(performance.now() - t);
      }
      return times.sort((a, b) => a - b)[2];
    });

  } catch (e) {
    out.error = e.message;
  }
  await page.close().catch(() => {});
  return out;
}

const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, protocolTimeout: (timeout + 30) * 1000,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run", "--enable-precise-memory-info"],
});
try {
  for (const file of args) {
    const r = await measure(browser, file);
    const count = Number((/([\d,]+) objects/.exec(r.objects || "") || [0, "0"])[1].replace(/,/g, ""));
    const parts = [
      r.load !== undefined ? `load ${ms(r.load)}` : "", r.zoom !== undefined ? `zoom step ${ms(r.zoom)}` : "",
      r.pick !== undefined ? `first pick ${ms(r.pick)}` : "", r.hover !== undefined ? `hover ${r.hover.toFixed(1)} ms` : "",
      r.heap !== undefined ? `JS heap ${(r.heap / 1048576).toFixed(1)} MB + typed arrays ${(r.arrays / 1048576).toFixed(1)} MB` +
        ` (${count ? ((r.heap + r.arrays) / count).toFixed(0) : "?"} B/object)` : "",
      r.error ? `stopped: ${r.error}` : "",
    ].filter(Boolean);
    console.log(`${file}: ${count} objects: ${parts.join(", ")}`);
  }
} finally {
  await browser.close().catch(() => {});
}
