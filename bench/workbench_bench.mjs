// Times the zone workbench in headless Chromium at 1280×800 and prints its
// figures: the page's size, its load to the engine started, and a draft's
// evaluate (the median of 20, a circle and a rectangle over the objects),
// for each PAGE.html.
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
    await page.close();
  }
} finally {
  await browser.close();
}
