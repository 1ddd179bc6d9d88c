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
  const withText = (text, f) => {
    const b = encoder.encode(text), p = e.zw_alloc(b.length);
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
  withText(names.map(n => n + "\n").join(""), (p, n) => e.zw_scenery_names(p, n));
  // The records as the run leaves them, and a working copy; both in the
  // module's memory (taken before any view of it is made).
  const size = Math.max(N * RECORD * 4, 4);
  const basePtr = e.zw_alloc(size), workPtr = e.zw_alloc(size);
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
  engine = { e, memory, withText, cString, names, basePtr, workPtr, held, ranges };
}

// Evaluates `lines` in order, each after the zone lists' entries and the
// lines before it; returns each line's results, with the zones' outlines
// when `outlines` (a circle's takes the engine some tens of milliseconds,
// so the last few are kept).
const outlineCache = new Map();
function outlineOf(e, cString, zone) {
  const key = JSON.stringify(zone);
  let rings = outlineCache.get(key);
  if (!rings) {
    e.zw_outline();
    rings = JSON.parse(cString(e.zw_result())).rings;
    if (outlineCache.size > 32) outlineCache.delete(outlineCache.keys().next().value);
    outlineCache.set(key, rings);
  }
  return rings;
}
function evaluateAll(lines, outlines) {
  if (!engine) throw new Error("the engine is not ready: " + (failure || "still loading"));
  const { e, memory, withText, cString, names, basePtr, workPtr, held, ranges } = engine;
  new Int32Array(memory.buffer, workPtr, N * RECORD).set(new Int32Array(memory.buffer, basePtr, N * RECORD));
  const out = [];
  for (const line of lines) {
    const accepted = withText(line, (p, n) => e.zw_parse_line(p, n)) === 1;
    const parse = JSON.parse(cString(e.zw_result()));
    const result = { accepted, disabled: [], nearMisses: [], notes: parse.notes, reasons: parse.reasons, zone: parse.zone || null, rows: [], nearRows: [], rings: [] };
    if (accepted) {
      if (outlines) result.rings = outlineOf(e, cString, parse.zone);
      for (let f = 0; f < names.length; f++) {
        if (!ranges[f] || withText(names[f], (p, n) => e.zw_file_matches(p, n)) !== 1) continue;
        for (let i = ranges[f][0]; i < ranges[f][1]; i++) {
          if (!held[i]) continue;
          if (e.zw_evaluate(workPtr + i * RECORD * 4)) {
            result.disabled.push({ file: data.files[f], offset: obj.offset[i] });
            result.rows.push(i);
          } else {
            const d = e.zw_near_miss();
            if (d === d) {
              result.nearMisses.push({ file: data.files[f], offset: obj.offset[i], distanceNm: d });
              result.nearRows.push(i);
            }
          }
        }
      }
    }
    out.push(result);
  }
  return out;
}

// ---- Lines in the zone list's own forms ----
// A coordinate rounded to whole seconds: N473259, E0083300; whole minutes
// are written as minutes (N4733).
function coordinateWord(v, latitude) {
  const letter = latitude ? (v < 0 ? "S" : "N") : (v < 0 ? "W" : "E");
  let s = Math.round(Math.abs(v) * 3600);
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
// A typed coordinate word read back by the engine's parser, through a
// line of the draft: the fields show the zone the line gives.
function draftFields(d, index, box) {
  const r = results[index];
  const row = el("div", { class: "draft" }, box);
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
  if (!r) return;
  if (!r.accepted) { out.textContent = "Not accepted: " + (r.reasons.join("; ") || "not an entry"); return; }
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
  out.textContent = text.join(". ");
}

// ---- Rings on the map ----
const map = document.getElementById("map");
const SVGNS = "http://www.w3.org/2000/svg";
const rings = document.createElementNS(SVGNS, "svg");
rings.setAttribute("id", "workbench-rings");
rings.setAttribute("aria-hidden", "true");
rings.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none";
map.appendChild(rings);
function drawRings() {
  rings.textContent = "";
  const { width, height } = window.zonewipe.view();
  rings.setAttribute("viewBox", `0 0 ${width} ${height}`);
  let d = "", near = "", outline = "";
  const { X, Y } = window.zonewipe.projection;
  for (const r of results)
    for (const ring of r.rings)
      outline += ring.map(([lo, la], k) => `${k ? "L" : "M"}${X(lo).toFixed(1)},${Y(la).toFixed(1)}`).join("") + "Z";
  for (const r of results) {
    for (const i of r.rows) { const p = page.xy(i); if (p) d += `M${p[0] + 7},${p[1]}a7,7 0 1,0 -14,0a7,7 0 1,0 14,0`; }
    for (const i of r.nearRows) { const p = page.xy(i); if (p) near += `M${p[0] + 7},${p[1]}a7,7 0 1,0 -14,0a7,7 0 1,0 14,0`; }
  }
  const path = (dd, color, dash) => {
    if (!dd) return;
    const p = document.createElementNS(SVGNS, "path");
    p.setAttribute("d", dd); p.setAttribute("fill", "none"); p.setAttribute("stroke", color);
    p.setAttribute("stroke-width", "2");
    if (dash) p.setAttribute("stroke-dasharray", "3 2");
    rings.appendChild(p);
  };
  path(outline, "#db2777", true);
  path(d, "#db2777");
  path(near, "#d97706", true);
  // Handles: a rectangle's corners, a circle's east edge (its range), and
  // each zone's middle (to move it).
  results.forEach((r, k) => {
    const z = r.zone;
    if (!z) return;
    const spots = [];
    if (z.shape === "rectangle") {
      spots.push(["sw", z.lat, z.lon], ["se", z.lat, z.lon2], ["nw", z.lat2, z.lon], ["ne", z.lat2, z.lon2],
                 ["move", (z.lat + z.lat2) / 2, (z.lon + z.lon2) / 2]);
    } else {
      spots.push(["move", z.lat, z.lon]);
      let east = null;
      for (const ring of r.rings) for (const q of ring) if (!east || X(q[0]) > X(east[0])) east = q;
      if (east) spots.push(["range", east[1], east[0]]);
    }
    for (const [role, la, lo] of spots) {
      const h = document.createElementNS(SVGNS, "rect");
      h.setAttribute("x", (X(lo) - 4).toFixed(1)); h.setAttribute("y", (Y(la) - 4).toFixed(1));
      h.setAttribute("width", "8"); h.setAttribute("height", "8");
      h.setAttribute("fill", "#fff"); h.setAttribute("stroke", "#db2777");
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
function update() {
  if (engine) results = evaluateAll(drafts.map(d => d.line), true);
  list.textContent = "";
  drafts.forEach((d, i) => draftFields(d, i, list));
  drawRings();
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
let pending = 0;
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
  if (!pending) pending = requestAnimationFrame(() => { pending = 0; update(); });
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
  if (!pending) pending = requestAnimationFrame(() => { pending = 0; update(); });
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
