// A picture of a map page, for the README:
//   node screenshot.mjs [--chromium PATH] PAGE.html OUT.png [ENTRY]
// ENTRY (a number from 1) picks that entry of the list first.
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(resolve(process.env.NODE_PATH || "node_modules", "x"));
const puppeteer = require("puppeteer-core");
const args = process.argv.slice(2);
let chromium = "/usr/bin/chromium";
if (args[0] === "--chromium") { chromium = args[1]; args.splice(0, 2); }
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 760, deviceScaleFactor: 1 });
await page.goto(pathToFileURL(resolve(args[0])).href, { waitUntil: "load" });
await page.waitForFunction(() => window.zonewipePreview);
if (args[2]) await page.click(`#entries li:nth-child(${Number(args[2])})`);
await page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));
await page.screenshot({ path: args[1] });
await browser.close();
