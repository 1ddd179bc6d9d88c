// ---- The zone workbench ------------------------------------------------------
// Drafts of zone-list lines and what each would disable, decided by the
// engine's own code: the WebAssembly module the preview puts into the page
// (window.zwEngine). A draft is first written as its zone-list line, and the
// module's parser reads that line; the module then decides each record from
// its position fields as the walks read them (the data rows' field 11).
// Drafts act in order after the zone lists' own entries: the run's disables
// are applied first, so a record an entry already disabled lies where the
// run leaves it.
(() => {
"use strict";
const page = window.zonewipePreview && window.zonewipePreview.page;
if (!page) return;
const { obj, data, N } = page;
const RECORD = 6;  // int32 values a record, as the module takes them
// The kind words in the summary's order, and the ObjectKind each names.
const WORDS = ["IMO", "NDB", "VOR", "TEX", "SCE", "ILS", "AIR", "COM"];

// ---- The engine ----
const source = window.zwEngine || { wasm: "", missing: "the page holds no engine" };
let engine = null;
async function start() {
  if (!source.wasm) throw new Error(source.missing || "the page holds no engine");
  const bin = atob(source.wasm), bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  let memory = null;
  const none = () => 0;
  const wasi = {
    environ_get: none,
    environ_sizes_get: (count, size) => {
      const v = new DataView(memory.buffer);
      v.setUint32(count, 0, true); v.setUint32(size, 0, true);
      return 0;
    },
    fd_close: none, fd_seek: none, fd_write: none,
    proc_exit: code => { throw new Error("engine exited with " + code); },
  };
  const { instance } = await WebAssembly.instantiate(bytes, { wasi_snapshot_preview1: wasi });
  const e = instance.exports;
  memory = e.memory;
  e._initialize();
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  // A text as the bytes it stands for: the data gives a byte that is no
  // part of a UTF-8 character as a lone surrogate, U+DC80 to U+DCFF.
  const bytesOf = text => {
    if (!/[\udc80-\udcff]/.test(text)) return encoder.encode(text);
    const out = [];
    for (const ch of text) {
      const c = ch.codePointAt(0);
      if (c >= 0xdc80 && c <= 0xdcff) out.push(c - 0xdc00); else out.push(...encoder.encode(ch));
    }
    return Uint8Array.from(out);
  };
  const withText = (text, f) => {
    const b = bytesOf(text), p = e.zw_alloc(b.length);
    new Uint8Array(memory.buffer, p, b.length).set(b);
    try { return f(p, b.length); } finally { e.zw_free(p); }
  };
  const cString = p => {
    const all = new Uint8Array(memory.buffer);
    let end = p;
    while (all[end] !== 0) end++;
    return decoder.decode(all.subarray(p, end));
  };
  const baseName = name => name.slice(Math.max(name.lastIndexOf("/"), name.lastIndexOf("\\")) + 1);
  const names = data.files.map(baseName);
  // The notes see the scenery folder's files as the preview's do, also
  // those whose records the page does not hold.
  withText((data.sceneryNames || names).map(n => n + "\0").join(""), (p, n) => e.zw_scenery_names(p, n));
  // The records as the run leaves them, and a working copy; both in the
  // module's memory (taken before any view of it is made).
  const size = Math.max(N * RECORD * 4, 4);
  const basePtr = e.zw_alloc(size), workPtr = e.zw_alloc(size);
  // Each record's fate under a line, and a near miss's distance.
  const fatesPtr = e.zw_alloc(Math.max(N, 1)), nearPtr = e.zw_alloc(Math.max(N * 8, 8));
  const base = new Int32Array(memory.buffer, basePtr, N * RECORD);
  const held = new Uint8Array(N);  // 1: the page holds the record's fields
  for (let i = 0; i < N; i++) {
    const r = i * RECORD, kind = obj.engine[i * 3];
    held[i] = kind >= 0 ? 1 : 0;
    const off = obj.offset[i];
    base[r] = kind; base[r + 1] = off % 4294967296 | 0; base[r + 2] = Math.floor(off / 4294967296);
    base[r + 3] = obj.engine[i * 3 + 1]; base[r + 4] = obj.engine[i * 3 + 2]; base[r + 5] = obj.level[i];
    if (obj.byStart[i + 1] > obj.byStart[i]) {  // what the run's disable leaves
      if (kind === 6) base[r + 3] = 128 * (1 << (obj.level[i] - 1));
      else base[r + 3] = base[r + 4] = 0;
    }
  }
  // Each file's rows, which the data holds together.
  const ranges = [];
  for (let i = 0; i < N; i++) {
    const f = obj.file[i];
    if (!ranges[f]) ranges[f] = [i, i + 1]; else ranges[f][1] = i + 1;
  }
  engine = { e, memory, withText, cString, names, basePtr, workPtr, fatesPtr, nearPtr, held, ranges };
}

// Evaluates `lines` in order, each after the zone lists' entries and the
// lines before it; returns each line's results. With `outline` a number,
// each zone's outline too: 0 the full one (a circle's takes the engine some
// tens of milliseconds, so the last few are kept), more a quick one that
// strays up to that many nautical miles, to follow a drag.
const outlineCache = new Map();
function outlineOf(e, cString, zone, toleranceNm) {
  if (toleranceNm > 0 && zone.shape === "circle") {
    e.zw_outline(toleranceNm);
    return JSON.parse(cString(e.zw_result())).rings;
  }
  const key = JSON.stringify(zone);
  let rings = outlineCache.get(key);
  if (!rings) {
    e.zw_outline(0);
    rings = JSON.parse(cString(e.zw_result())).rings;
    if (outlineCache.size > 32) outlineCache.delete(outlineCache.keys().next().value);
    outlineCache.set(key, rings);
  }
  return rings;
}
// With `kept` (the drafts' own updates), the records' fields as they stood
// before line kept.at (kept.fields) and the results of the lines before it
// stand in for those lines when kept.at <= kept.valid, the lines before
// kept.valid being those of kept.results; and the fields before line
// kept.valid are kept in their turn. So a draft dragged has only itself and
// the drafts after it decided again.
function evaluateAll(lines, outline, kept) {
  if (!engine) throw new Error("the engine is not ready: " + (failure || "still loading"));
  const { e, memory, withText, cString, names, basePtr, workPtr, fatesPtr, nearPtr, ranges } = engine;
  const work = () => new Int32Array(memory.buffer, workPtr, N * RECORD);
  const out = [];
  let first = 0;
  if (kept && kept.at > 0 && kept.at <= kept.valid) {
    work().set(kept.fields);
    out.push(...kept.results.slice(0, kept.at));
    first = kept.at;
  } else {
    work().set(new Int32Array(memory.buffer, basePtr, N * RECORD));
    if (kept) kept.at = -1;  // its lines before kept.at may be others now
  }
  const keep = j => {
    if (!kept || j !== kept.valid || j === 0) return;
    if (!kept.fields) kept.fields = new Int32Array(N * RECORD);
    kept.fields.set(work());
    kept.at = j;
  };
  for (let j = first; j < lines.length; j++) {
    keep(j);
    const line = lines[j];
    const accepted = withText(line, (p, n) => e.zw_parse_line(p, n)) === 1;
    const parse = JSON.parse(cString(e.zw_result()));
    const result = { accepted, disabled: [], nearMisses: [], notes: parse.notes, reasons: parse.reasons, zone: parse.zone || null, rows: [], nearRows: [], rings: [], quick: false };
    if (accepted) {
      // A line as it was keeps its full outline (from the cache, mostly).
      const tolerance = kept && j < kept.valid ? 0 : outline;
      if (outline !== undefined) result.rings = outlineOf(e, cString, parse.zone, tolerance);
      result.quick = tolerance > 0 && parse.zone.shape === "circle";
      // A file's records at once (one that the page does not hold has no
      // kind, and no fate).
      for (let f = 0; f < names.length; f++) {
        if (!ranges[f] || withText(names[f], (p, n) => e.zw_file_matches(p, n)) !== 1) continue;
        const [from, to] = ranges[f];
        e.zw_evaluate_all(workPtr + from * RECORD * 4, to - from, fatesPtr + from, nearPtr + from * 8);
        // Views taken after the calls: the module's memory may have grown.
        const fates = new Uint8Array(memory.buffer, fatesPtr, N), near = new Float64Array(memory.buffer, nearPtr, N);
        for (let i = from; i < to; i++) {
          if (fates[i] === 1) {
            result.disabled.push({ file: data.files[f], offset: obj.offset[i] });
            result.rows.push(i);
          } else if (fates[i] === 2) {
            result.nearMisses.push({ file: data.files[f], offset: obj.offset[i], distanceNm: near[i] });
            result.nearRows.push(i);
          }
        }
      }
    }
    out.push(result);
  }
  keep(lines.length);
  return out;
}

// ---- Lines in the zone list's own forms ----
// A coordinate rounded to whole seconds: N473259, E0083300; whole minutes
// are written as minutes (N4733). The parser takes no coordinate of 0
// (N0000 is read as a file word), so one that rounds to 0 is written one
// second off it, on the side the value lies (north or east for 0 itself):
// N000001, W0000001.
function coordinateWord(v, latitude) {
  const letter = latitude ? (v < 0 ? "S" : "N") : (v < 0 ? "W" : "E");
  let s = Math.round(Math.abs(v) * 3600);
  if (s === 0) s = 1;
  const d = Math.floor(s / 3600); s -= d * 3600;
  const m = Math.floor(s / 60); s -= m * 60;
  const pad = (n, w) => String(n).padStart(w, "0");
  return letter + pad(d, latitude ? 2 : 3) + pad(m, 2) + (s ? pad(s, 2) : "");
}
function lineOf(z) {
  const words = [String(z.file || "*")];
  words.push(coordinateWord(z.lat, true), coordinateWord(z.lon, false));
  if (z.shape === "rectangle") words.push(coordinateWord(z.lat2, true), coordinateWord(z.lon2, false));
  else words.push(String(Number(Number(z.rangeNm).toFixed(3))));
  const kinds = new Set((z.kinds || []).map(k => String(k).toUpperCase()));
  for (const w of WORDS) if (kinds.has(w)) words.push(w);
  return words.join(" ");
}

// ---- The panel ----
const drafts = [];
let results = [];
let failure = null;
const panel = document.getElementById("panel");
const el = (name, attrs, parent, text) => {
  const n = document.createElement(name);
  for (const [k, v] of Object.entries(attrs || {})) n.setAttribute(k, v);
  if (text !== undefined) n.textContent = text;
  if (parent) parent.appendChild(n);
  return n;
};
const section = el("section", { id: "workbench", "aria-label": "Draft zones" });
const details = document.getElementById("details");
panel.insertBefore(section, details ? details.previousElementSibling : null);
el("h2", {}, section, "Draft zones");
const status = el("div", { class: "hint", id: "workbench-status", "aria-live": "polite" }, section);
const list = el("div", { id: "drafts" }, section);
const buttons = el("div", {}, section);
const addRect = el("button", { id: "draft-add-rectangle" }, buttons, "New rectangle");
const addCircle = el("button", { id: "draft-add-circle" }, buttons, "New circle");
const drawRect = el("button", { id: "draft-draw-rectangle", "aria-pressed": "false", title: "Drag a rectangle on the map" }, buttons, "Draw rectangle");
const drawCircle = el("button", { id: "draft-draw-circle", "aria-pressed": "false", title: "Press at the centre, drag to the range" }, buttons, "Draw circle");
const copyPicked = el("button", { id: "draft-copy-entry", title: "A new draft from the entry picked in the list" }, buttons, "Edit a copy of the picked entry");
const save = el("button", { id: "draft-save" }, buttons, "Save zone list");
const fileList = el("datalist", { id: "draft-files" }, section);
for (const f of data.files) el("option", { value: f.replace(/\.BGL$/i, "") }, fileList);

function centre() {
  const v = window.zonewipe.view();
  return { lat: v.lat, lon: v.lon, span: Math.min(v.width, v.height) / 4 / v.pixelsPerDegreeLat };
}
function newDraft(shape) {
  const c = centre(), d = Math.max(c.span, 1 / 60);
  const z = shape === "rectangle"
    ? { shape, lat: c.lat - d, lon: c.lon - d, lat2: c.lat + d, lon2: c.lon + d, kinds: ["VOR", "NDB", "IMO", "COM", "ILS", "SCE", "TEX"], file: "*" }
    : { shape, lat: c.lat, lon: c.lon, rangeNm: Math.max(1, Math.round(d * 60)), kinds: ["VOR", "NDB", "IMO", "COM", "ILS", "SCE", "TEX"], file: "*" };
  drafts.push({ line: lineOf(z) });
  update();
  const last = list.lastElementChild && list.lastElementChild.querySelector("input");
  if (last) last.focus();
}
// A draft's row: its line, and the fields of the zone the engine's parser
// reads from it (what the line gives, to the second); `out` is where its
// results are written.
function draftRow(d, index) {
  const r = results[index];
  const row = el("div", { class: "draft" });
  const label = `Draft ${index + 1}`;
  const input = el("input", { type: "text", value: d.line, "aria-label": `${label}: its zone-list line`, spellcheck: "false", class: "mono" }, row);
  input.style.width = "100%";
  input.addEventListener("change", () => { d.line = input.value; changed(); });
  const z = r && r.zone;
  if (z) {
    const form = el("div", { class: "draft-form" }, row);
    const field = (name, value, width) => {
      const f = el("input", { type: "text", value, "aria-label": `${label}: ${name}`, size: width }, form);
      return f;
    };
    const words = d.line.trim().split(/ +/);
    const lat = field("latitude", coordinateWord(z.lat, true), 8), lon = field("longitude", coordinateWord(z.lon, false), 9);
    let lat2, lon2, range;
    if (z.shape === "rectangle") { lat2 = field("second latitude", coordinateWord(z.lat2, true), 8); lon2 = field("second longitude", coordinateWord(z.lon2, false), 9); }
    else range = field("range in nm", String(z.rangeNm), 5);
    const file = field("file word", words[0] || "*", 10);
    file.setAttribute("list", "draft-files");
    const kinds = el("span", {}, form);
    const boxes = WORDS.map(w => {
      const l = el("label", {}, kinds);
      const c = el("input", { type: "checkbox" }, l);
      c.checked = z.kinds.includes(w);
      l.append(w);
      return [w, c];
    });
    const rebuild = () => {
      const parts = [file.value || "*", lat.value, lon.value];
      if (lat2) parts.push(lat2.value, lon2.value); else parts.push(range.value);
      for (const [w, c] of boxes) if (c.checked) parts.push(w);
      d.line = parts.join(" ");
      changed();
    };
    for (const f of form.querySelectorAll("input")) f.addEventListener("change", rebuild);
  }
  const tools = el("div", {}, row);
  const copy = el("button", { "aria-label": `${label}: copy its line` }, tools, "Copy");
  copy.addEventListener("click", () => navigator.clipboard && navigator.clipboard.writeText(d.line).catch(() => {}));
  const del = el("button", { "aria-label": `${label}: delete` }, tools, "Delete");
  del.addEventListener("click", () => { drafts.splice(index, 1); update(); });
  const out = el("div", { class: "hint" }, row);
  return { row, out };
}
// What a draft's line disables, by kind and by file, its near misses and
// its notes, in a sentence.
function summary(r) {
  if (!r) return "";
  if (!r.accepted) return "Not accepted: " + (r.reasons.join("; ") || "not an entry");
  const byKind = new Map(), byFile = new Map();
  for (const i of r.rows) {
    const k = data.kinds[obj.kind[i]], f = data.files[obj.file[i]];
    byKind.set(k, (byKind.get(k) || 0) + 1);
    byFile.set(f, (byFile.get(f) || 0) + 1);
  }
  const text = [`Disables ${r.rows.length}`];
  if (byKind.size) text.push([...byKind].map(([k, n]) => `${k} ${n}`).join(", "));
  if (byFile.size) text.push([...byFile].map(([f, n]) => `${f}: ${n}`).join(", "));
  if (r.nearRows.length) text.push(`near misses ${r.nearRows.length}`);
  for (const n of r.notes) text.push(n.text);
  return text.join(". ");
}

// ---- Rings on the map ----
// The outlines and the ringed objects on a canvas of their own, above the
// page's; the handles, a few, as SVG elements, which the pointer finds.
const map = document.getElementById("map");
const SVGNS = "http://www.w3.org/2000/svg";
const ringCanvas = document.createElement("canvas");
ringCanvas.setAttribute("id", "workbench-canvas");
ringCanvas.setAttribute("aria-hidden", "true");
ringCanvas.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none";
map.appendChild(ringCanvas);
const rings = document.createElementNS(SVGNS, "svg");
rings.setAttribute("id", "workbench-rings");
rings.setAttribute("aria-hidden", "true");
rings.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none";
map.appendChild(rings);
const RING = "#db2777", NEAR = "#d97706";
// A ring of radius 7 drawn once, as its pixels that are not clear: their
// place in an 18-pixel square and their colour (RGBA bytes as one
// little-endian number, alpha highest).
const ringSprites = new Map();
function ringSprite(color, dash, dpr) {
  const key = `${color} ${dash} ${dpr}`;
  let sprite = ringSprites.get(key);
  if (sprite) return sprite;
  const size = Math.ceil(18 * dpr), c = document.createElement("canvas");
  c.width = c.height = size;
  const g = c.getContext("2d");
  g.setTransform(dpr, 0, 0, dpr, 0, 0);
  g.strokeStyle = color; g.lineWidth = 2;
  if (dash) g.setLineDash([3, 2]);
  g.beginPath(); g.arc(9, 9, 7, 0, 2 * Math.PI); g.stroke();
  const px = new Int32Array(g.getImageData(0, 0, size, size).data.buffer);
  const at = [], rgba = [];
  for (let y = 0; y < size; y++)
    for (let x = 0; x < size; x++)
      if (px[y * size + x] >>> 24) { at.push([x, y]); rgba.push(px[y * size + x]); }
  sprite = { size, at, rgba: Int32Array.from(rgba) };
  ringSprites.set(key, sprite);
  return sprite;
}
// The rings are written as pixels into an image of the canvas's size, the
// more opaque pixel winning where two meet (thousands of rings cost a few
// milliseconds this way, where as many drawing calls cost tens), then
// drawn in one step; the image is cleared again where they were.
let image = null, imagePixels = null;
// The pixels a ring was centred on in this pass (its number): a second
// ring there would change nothing.
let ringedAt = null, ringPass = 0;
function drawRings() {
  const { width, height } = window.zonewipe.view();
  const dpr = window.devicePixelRatio || 1;
  const w = Math.round(width * dpr), h = Math.round(height * dpr);
  if (ringCanvas.width !== w || ringCanvas.height !== h) { ringCanvas.width = w; ringCanvas.height = h; }
  const g = ringCanvas.getContext("2d");
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.clearRect(0, 0, w, h);
  if (!image || image.width !== w || image.height !== h) {
    image = g.createImageData(w, h);
    imagePixels = new Int32Array(image.data.buffer);
    ringedAt = new Int32Array(w * h);
  }
  const { X, Y } = window.zonewipe.projection;
  let x0 = w, y0 = h, x1 = -1, y1 = -1;
  const px = imagePixels, { lat, lon } = obj;
  const ringAll = (list, sprite) => {
    if (++ringPass > 2e9) { ringedAt.fill(0); ringPass = 1; }
    const { size, at, rgba } = sprite, half = size >> 1, n = rgba.length;
    const offsets = Int32Array.from(at, ([x, y]) => (y - half) * w + (x - half));
    for (const r of results) {
      const rows = r[list];
      for (let j = 0; j < rows.length; j++) {
        const la = lat[rows[j]], lo = lon[rows[j]];
        if (!(Math.abs(la) <= 90 && Math.abs(lo) <= 180)) continue;  // not on the map
        const cx = Math.round(X(lo) * dpr), cy = Math.round(Y(la) * dpr);
        if (!(cx + half >= 0 && cy + half >= 0 && cx - half < w && cy - half < h)) continue;
        x0 = Math.min(x0, Math.max(cx - half, 0)); x1 = Math.max(x1, Math.min(cx + half, w - 1));
        y0 = Math.min(y0, Math.max(cy - half, 0)); y1 = Math.max(y1, Math.min(cy + half, h - 1));
        const base = cy * w + cx;
        if (cx >= 0 && cy >= 0 && cx < w && cy < h) {
          if (ringedAt[base] === ringPass) continue;
          ringedAt[base] = ringPass;
        }
        if (cx >= half && cy >= half && cx + half < w && cy + half < h) {
          for (let k = 0; k < n; k++) {
            const q = base + offsets[k], v = rgba[k];
            if ((v >>> 24) > (px[q] >>> 24)) px[q] = v;
          }
          continue;
        }
        for (let k = 0; k < n; k++) {  // at the edge: only its pixels on the canvas
          const x = cx + at[k][0] - half, y = cy + at[k][1] - half;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          const q = base + offsets[k], v = rgba[k];
          if ((v >>> 24) > (px[q] >>> 24)) px[q] = v;
        }
      }
    }
  };
  ringAll("rows", ringSprite(RING, false, dpr));
  ringAll("nearRows", ringSprite(NEAR, true, dpr));
  if (x1 >= x0) {
    g.putImageData(image, 0, 0, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    for (let y = y0; y <= y1; y++) px.fill(0, y * w + x0, y * w + x1 + 1);
  }
  // The outlines over them.
  g.setTransform(dpr, 0, 0, dpr, 0, 0);
  g.strokeStyle = RING; g.lineWidth = 2; g.setLineDash([3, 2]);
  g.beginPath();
  for (const r of results)
    for (const ring of r.rings) {
      ring.forEach(([lo, la], k) => k ? g.lineTo(X(lo), Y(la)) : g.moveTo(X(lo), Y(la)));
      g.closePath();
    }
  g.stroke();
  // Handles: a rectangle's corners, a circle's edge (its range), and each
  // zone's middle (to move it).
  rings.textContent = "";
  rings.setAttribute("viewBox", `0 0 ${width} ${height}`);
  results.forEach((r, k) => {
    const z = r.zone;
    if (!z) return;
    const spots = [];
    if (z.shape === "rectangle") {
      spots.push(["sw", z.lat, z.lon], ["se", z.lat, z.lon2], ["nw", z.lat2, z.lon], ["ne", z.lat2, z.lon2],
                 ["move", (z.lat + z.lat2) / 2, (z.lon + z.lon2) / 2]);
    } else {
      // The range's handle at the outline's northernmost point: its east
      // and west ends may run out along the centre's latitude, where the
      // program's distance holds a sliver of every longitude.
      spots.push(["move", z.lat, z.lon]);
      let north = null;
      for (const ring of r.rings) for (const q of ring) if (!north || q[1] > north[1]) north = q;
      if (north) spots.push(["range", north[1], north[0]]);
    }
    for (const [role, la, lo] of spots) {
      const h = document.createElementNS(SVGNS, "rect");
      h.setAttribute("x", (X(lo) - 4).toFixed(1)); h.setAttribute("y", (Y(la) - 4).toFixed(1));
      h.setAttribute("width", "8"); h.setAttribute("height", "8");
      h.setAttribute("fill", "#fff"); h.setAttribute("stroke", RING);
      h.style.pointerEvents = "all"; h.style.cursor = role === "move" ? "move" : "crosshair";
      h.dataset.draft = k; h.dataset.role = role;
      rings.appendChild(h);
    }
  });
}
page.afterRender.push(drawRings);

// After a typed change, once the focus has moved on (Tab): the panel is
// built again and the focus kept on the field of the same name.
function changed() {
  setTimeout(() => {
    const a = document.activeElement, label = a && list.contains(a) ? a.getAttribute("aria-label") : null;
    update();
    if (label) for (const f of list.querySelectorAll("[aria-label]")) if (f.getAttribute("aria-label") === label) { f.focus(); break; }
  }, 0);
}
// Evaluates the drafts and shows their results: while one is dragged, with
// quick outlines (half a pixel); the rows of the panel are built again only
// for the drafts whose line changed.
let updates = 0;
const kept = { at: -1, valid: 0, fields: null, results: [] };
let keptLines = [];
function update() {
  updates++;
  const quick = !!(handle || (drawing && drawing.start));
  if (engine) {
    // The results that stay: those of the lines as they were, with their
    // full outline unless a quick one will do.
    const lines = drafts.map(d => d.line);
    let valid = 0;
    while (valid < lines.length && valid < keptLines.length && lines[valid] === keptLines[valid] &&
           (quick || !results[valid].quick)) valid++;
    kept.valid = valid;
    kept.results = results;
    results = evaluateAll(lines, quick ? 0.5 / window.zonewipe.view().pixelsPerNm : 0, kept);
    keptLines = lines;
  }
  const rows = drafts.map((d, i) => {
    const key = `${i}\n${d.line}\n${JSON.stringify(results[i] ? results[i].zone : null)}`;
    if (!d.view || d.view.key !== key) d.view = { key, ...draftRow(d, i) };
    const text = summary(results[i]);
    if (d.view.out.textContent !== text) d.view.out.textContent = text;
    return d.view.row;
  });
  rows.forEach((row, i) => { if (list.children[i] !== row) list.insertBefore(row, list.children[i] || null); });
  while (list.children.length > rows.length) list.lastElementChild.remove();
  drawRings();
}
// One update an animation frame, however many pointer moves came.
let pending = 0;
function updateSoon() {
  if (!pending) pending = requestAnimationFrame(() => { pending = 0; update(); });
}

// A name the zone-list search finds (a .ZNL beside the scenery), and that
// sorts after the usual ones, so the drafts run last as they were shown.
const zoneListText = () => ["! Drafted on the zonewipe-preview map page", ...drafts.map(d => d.line)].join("\r\n") + "\r\n";
save.addEventListener("click", () => {
  const text = zoneListText();
  const a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
  a.download = "ZZDRAFTS.ZNL";  // after the other lists, as the drafts act
  document.body.appendChild(a); a.click(); a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
});
addRect.addEventListener("click", () => newDraft("rectangle"));
copyPicked.addEventListener("click", () => {
  const entry = page.picked();
  if (entry === null) { status.textContent = "Pick an entry in the list first."; return; }
  drafts.push({ line: entry });
  update();
});

// Draw mode: a rectangle by dragging its corners, a circle by its centre and
// a drag to its range (the program's own distance, from the engine). The
// map's own drag pans again once a shape is drawn, or after Esc.
let drawing = null;  // { shape, draft, start }
function setMode(shape) {
  drawing = shape ? { shape, draft: null, start: null } : null;
  drawRect.setAttribute("aria-pressed", String(shape === "rectangle"));
  drawCircle.setAttribute("aria-pressed", String(shape === "circle"));
  map.style.cursor = shape ? "crosshair" : "";
}
drawRect.addEventListener("click", () => setMode(drawing && drawing.shape === "rectangle" ? null : "rectangle"));
drawCircle.addEventListener("click", () => setMode(drawing && drawing.shape === "circle" ? null : "circle"));
const at = ev => {
  const r = map.getBoundingClientRect(), { LON, LAT } = window.zonewipe.projection;
  return { lat: LAT(ev.clientY - r.top), lon: LON(ev.clientX - r.left) };
};
function drawTo(ev) {
  const p = at(ev), s = drawing.start, kinds = WORDS.filter(w => w !== "AIR");
  const z = drawing.shape === "rectangle"
    ? { shape: "rectangle", lat: s.lat, lon: s.lon, lat2: p.lat, lon2: p.lon, kinds, file: "*" }
    : { shape: "circle", lat: s.lat, lon: s.lon, rangeNm: Math.max(0.01, engine.e.zw_distance(s.lat, s.lon, p.lat, p.lon)), kinds, file: "*" };
  if (drawing.draft) {  // keep the draft's kinds and file word
    const r = results[drafts.indexOf(drawing.draft)];
    if (r && r.zone) { z.kinds = r.zone.kinds; z.file = r.zone.file; }
  }
  const line = lineOf(z);
  if (!drawing.draft) { drawing.draft = { line }; drafts.push(drawing.draft); }
  drawing.draft.line = line;
  updateSoon();
}
// A handle dragged: the draft's zone follows, and its line with it.
let handle = null;  // { k, role, zone, start }
function handleTo(ev) {
  const p = at(ev), z = { ...handle.zone };
  if (handle.role === "move") {
    const dLat = p.lat - handle.start.lat, dLon = p.lon - handle.start.lon;
    z.lat += dLat; z.lon += dLon;
    if (z.shape === "rectangle") { z.lat2 += dLat; z.lon2 += dLon; }
  } else if (handle.role === "range") {
    z.rangeNm = Math.max(0.01, engine.e.zw_distance(z.lat, z.lon, p.lat, p.lon));
  } else {
    if (handle.role[0] === "s") z.lat = p.lat; else z.lat2 = p.lat;
    if (handle.role[1] === "w") z.lon = p.lon; else z.lon2 = p.lon;
  }
  drafts[handle.k].line = lineOf(z);
  updateSoon();
}
map.addEventListener("pointerdown", ev => {
  const t = ev.target;
  if (!engine || !t.dataset || t.dataset.role === undefined) return;
  const k = Number(t.dataset.draft), r = results[k];
  if (!r || !r.zone) return;
  ev.stopImmediatePropagation(); ev.preventDefault();
  handle = { k, role: t.dataset.role, zone: { ...r.zone }, start: at(ev) };
  map.setPointerCapture(ev.pointerId);
}, true);
map.addEventListener("pointermove", ev => { if (handle) { ev.stopImmediatePropagation(); handleTo(ev); } }, true);
map.addEventListener("pointerup", ev => { if (handle) { ev.stopImmediatePropagation(); handleTo(ev); handle = null; } }, true);
map.addEventListener("pointerdown", ev => {
  if (!drawing || !engine) return;
  ev.stopImmediatePropagation(); ev.preventDefault();
  drawing.start = at(ev);
  map.setPointerCapture(ev.pointerId);
}, true);
map.addEventListener("pointermove", ev => {
  if (!drawing || !drawing.start) return;
  ev.stopImmediatePropagation();
  drawTo(ev);
}, true);
map.addEventListener("pointerup", ev => {
  if (!drawing || !drawing.start) return;
  ev.stopImmediatePropagation();
  drawTo(ev);
  setMode(null);
}, true);
document.addEventListener("keydown", ev => { if (ev.key === "Escape" && drawing) setMode(null); });
addCircle.addEventListener("click", () => newDraft("circle"));

const ready = start().then(() => {
  const kinds = [...new Set(Array.from(obj.kind, k => data.kinds[k]))];
  status.textContent = "Drafts are decided by zonewipe's own engine, after the zone lists' entries, " +
    `over what this page holds: ${N} records of ${data.files.length} files (${data.files.join(", ")}), ` +
    `kinds ${kinds.join(", ") || "none"}. With --all-objects the preview puts every record of those files in the page.`;
}, err => {
  failure = String(err && err.message || err);
  status.textContent = "Drawing is not available in this page: " + failure;
  for (const b of [addRect, addCircle, drawRect, drawCircle, copyPicked, save]) b.disabled = true;
});

// The script interface (zonewipe-preview(1)).
window.zonewipe.ready = ready.then(() => !!engine);
window.zonewipe.evaluate = line => {
  const [r] = evaluateAll([String(line)]);
  return { accepted: r.accepted, disabled: r.disabled, nearMisses: r.nearMisses, notes: r.notes, zone: r.zone };
};
window.zonewipe.lineOf = z => lineOf(z);
// The program's distance in nautical miles from (lat1, lon1), taken as a
// circle's centre, to (lat2, lon2); null while the engine is not there.
window.zonewipe.distance = (lat1, lon1, lat2, lon2) =>
  engine ? engine.e.zw_distance(lat1, lon1, lat2, lon2) : null;
// For the tests: the drafts, each its line and its disabled records, and the
// zone list "save zone list" writes.
window.zonewipePreview.drafts = () => drafts.map((d, i) => ({ line: d.line, disabled: results[i] ? results[i].disabled : [] }));
window.zonewipePreview.zoneListText = zoneListText;
// Every record the page holds with its fields as the drafts leave them,
// after the zone lists' entries: [file, offset, kind, field, field, level].
window.zonewipePreview.fieldsAfterDrafts = () => {
  evaluateAll(drafts.map(d => d.line));
  const w = new Int32Array(engine.memory.buffer, engine.workPtr, N * RECORD), out = [];
  for (let i = 0; i < N; i++)
    if (engine.held[i]) out.push([data.files[obj.file[i]], obj.offset[i], w[i * RECORD], w[i * RECORD + 3], w[i * RECORD + 4], w[i * RECORD + 5]]);
  return out;
};
// How many times the drafts' results were worked out and drawn.
window.zonewipePreview.workbenchUpdates = () => updates;
// A position typed in the zone list's own forms ("N4727 E00833"), read by
// the engine's parser as a circle's centre: [latitude, longitude], or null
// where the parser refuses it or the engine is not there.
window.zonewipePreview.readPosition = text => {
  if (!engine || /[\r\n]/.test(text)) return null;
  const { e, withText, cString } = engine;
  if (withText(`* ${text} 1`, (p, n) => e.zw_parse_line(p, n)) !== 1) return null;
  const z = JSON.parse(cString(e.zw_result())).zone;
  return z && z.shape === "circle" ? [z.lat, z.lon] : null;
};
})();
