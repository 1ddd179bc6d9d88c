// The map page's base map: land (its edge the coastline), lakes and country
// borders, drawn on a canvas under the page's own layers from the text that
// tools/basemap/prepare.mjs writes (basemap.txt; its header gives the format).
//   ZwBaseMap.load(text)   reads the data; throws an Error naming the fault
//                          in bad data, and keeps nothing of it then
//   ZwBaseMap.draw(ctx, project, view)
//                          draws at the scale that suits view.degPerPixel:
//                          project(lon, lat) gives [x, y] in ctx's units, and
//                          view = {west, south, east, north, degPerPixel} is
//                          what is in sight (degrees; west may be below -180
//                          and east above 180, and the land repeats there).
//                          Returns what it drew, or null when hidden or empty.
//   ZwBaseMap.visible      false: draw draws nothing (the page's toggle)
//   ZwBaseMap.about        the credit line of the data, for the page to show
//   ZwBaseMap.fault        why the last load failed, or null
//   ZwBaseMap.style        colours and line widths, to change before drawing
globalThis.ZwBaseMap = (() => {
  "use strict";
  const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const VALUE = new Int8Array(128).fill(-1);
  for (let i = 0; i < DIGITS.length; i++) VALUE[DIGITS.charCodeAt(i)] = i;
  // Points closer than this (in pixels) to the last one drawn are left out.
  const MIN_STEP2 = 0.5 * 0.5;

  // The integers of one layer's digits, with the position in the errors.
  function reader(s, what) {
    let i = 0;
    const fail = why => { throw new Error(`base map: ${what}: ${why} at digit ${i}`); };
    const r = {
      count() {
        let v = 0, mul = 1, d;
        do {
          if (i >= s.length) fail("the digits end too soon");
          const c = s.charCodeAt(i);
          d = c < 128 ? VALUE[c] : -1;
          if (d < 0) fail(`"${s[i]}" is not a digit`);
          i++;
          v += (d & 31) * mul;
          mul *= 32;
          if (mul > 2 ** 40) fail("a number is too long");
        } while (d & 32);
        return v;
      },
      signed() { const z = r.count(); return z % 2 ? -(z + 1) / 2 : z / 2; },
      // A count of items that need at least `digits` digits each.
      items(digits) {
        const n = r.count();
        if (n * digits > s.length - i) fail(`${n} items cannot fit in the digits left`);
        return n;
      },
      end() { if (i !== s.length) fail("digits are left over"); },
    };
    return r;
  }

  // A run of points as [lon, lat, lon, lat, ...] with its bounding box. The
  // data's longitudes run on past 180° where a ring crosses it.
  function points(r, g, at) {
    const n = r.items(2);
    const pts = new Float64Array(2 * n);
    let w = Infinity, s = Infinity, e = -Infinity, nn = -Infinity;
    for (let k = 0; k < n; k++) {
      at.x += r.signed(); at.y += r.signed();
      const lon = g.lon0 + at.x * g.qlon, lat = g.lat0 + at.y * g.qlat;
      if (!(lon >= -540 && lon <= 540 && lat >= -90.01 && lat <= 90.01))
        throw new Error(`base map: a point at ${lon}, ${lat} is off the globe`);
      pts[2 * k] = lon; pts[2 * k + 1] = lat;
      w = Math.min(w, lon); e = Math.max(e, lon); s = Math.min(s, lat); nn = Math.max(nn, lat);
    }
    return { pts, w, s, e, n: nn };
  }

  function polygons(text, g, what) {
    const r = reader(text, what), at = { x: 0, y: 0 }, out = [];
    for (let n = r.items(3); n > 0; n--) {
      const rings = [];
      for (let k = r.items(1); k > 0; k--) rings.push(points(r, g, at));
      if (!rings.length) throw new Error(`base map: ${what}: a polygon without rings`);
      const b = rings[0];
      out.push({ rings, w: b.w, s: b.s, e: b.e, n: b.n });
    }
    r.end();
    return out;
  }
  function lines(text, g, what) {
    const r = reader(text, what), at = { x: 0, y: 0 }, out = [];
    for (let n = r.items(3); n > 0; n--) out.push(points(r, g, at));
    r.end();
    return out;
  }

  function parse(text) {
    if (typeof text !== "string") throw new Error("base map: the data is not text");
    const rows = text.split("\n");
    if (rows[0] !== "zwbasemap 1") throw new Error("base map: the data does not start with \"zwbasemap 1\"");
    let about = "";
    const scales = [];
    for (let i = 1; i < rows.length; i++) {
      const row = rows[i];
      if (row === "" || row[0] === "#") continue;
      const sp = row.indexOf(" ");
      const word = sp < 0 ? row : row.slice(0, sp), rest = sp < 0 ? "" : row.slice(sp + 1);
      const sc = scales[scales.length - 1];
      if (word === "about") { about = rest; continue; }
      if (word === "scale") {
        const f = rest.split(" ");
        const [min, lon0, lat0, qlon, qlat] = f.slice(1).map(Number);
        if (f.length !== 6 || ![min, lon0, lat0, qlon, qlat].every(Number.isFinite) || !(qlon > 0 && qlat > 0))
          throw new Error(`base map: line ${i + 1}: a scale needs a name, its least degrees per pixel, an origin and two steps`);
        scales.push({ name: f[0], min, g: { lon0, lat0, qlon, qlat } });
        continue;
      }
      if (!sc || !["land", "lakes", "borders"].includes(word))
        throw new Error(`base map: line ${i + 1}: "${word.slice(0, 20)}" is not an item of the data`);
      const what = `${sc.name} ${word}`;
      sc[word] = word === "borders" ? lines(rest, sc.g, what) : polygons(rest, sc.g, what);
    }
    if (!scales.length) throw new Error("base map: the data holds no scale");
    for (const sc of scales)
      for (const layer of ["land", "lakes", "borders"])
        if (!sc[layer]) throw new Error(`base map: scale ${sc.name} has no ${layer}`);
    for (const sc of scales) {
      const all = [...sc.land, ...sc.lakes, ...sc.borders];
      sc.w = Math.min(...all.map(b => b.w)); sc.e = Math.max(...all.map(b => b.e));
    }
    // Coarsest first: the first whose least degrees per pixel a view reaches.
    scales.sort((a, b) => b.min - a.min);
    return { about, scales };
  }

  let data = { about: "", scales: [] };
  const api = {
    visible: true,
    style: {
      land: "#ebe6d8",
      coast: "#cbc3ad", coastWidth: 0.7,
      border: "#d3cbb6", borderWidth: 0.6,
    },
    get about() { return data.about; },
    get loaded() { return data.scales.length > 0; },
    get scales() { return data.scales.map(s => s.name); },
    fault: null,
    load(text) {
      data = { about: "", scales: [] };
      api.fault = null;
      try {
        data = parse(text);
      } catch (e) {
        api.fault = e.message;
        throw e;
      }
      return api;
    },
    scaleFor(degPerPixel) {
      const sc = pickScale(degPerPixel);
      return sc ? sc.name : null;
    },
    draw(ctx, project, view) {
      if (!api.visible || !data.scales.length) return null;
      if (!(view.degPerPixel > 0) || ![view.west, view.south, view.east, view.north].every(Number.isFinite))
        throw new Error("base map: the view needs its west, south, east and north and its degrees per pixel");
      const sc = pickScale(view.degPerPixel);
      const dpp = view.degPerPixel, margin = 2 * dpp;
      const w = view.west - margin, e = view.east + margin, s = view.south - margin, n = view.north + margin;
      // The view's corners on the canvas, widened by a few pixels: points
      // beyond one of its sides in a row are drawn as one step.
      const a = project(view.west, view.north), b = project(view.east, view.south);
      clip.x0 = Math.min(a[0], b[0]) - 4; clip.x1 = Math.max(a[0], b[0]) + 4;
      clip.y0 = Math.min(a[1], b[1]) - 4; clip.y1 = Math.max(a[1], b[1]) + 4;
      const fill = new Path2D(), borders = new Path2D();
      const drawn = { scale: sc.name, polygons: 0, lines: 0, points: 0 };
      // The world again on either side where the view reaches past 180°.
      for (let off = -360; off <= 360; off += 360) {
        if (sc.e + off < w || sc.w + off > e) continue;
        const sees = b => b.e + off >= w && b.w + off <= e && b.n >= s && b.s <= n;
        for (const layer of [sc.land, sc.lakes])
          for (const p of layer) {
            if (!sees(p)) continue;
            drawn.polygons++;
            for (const ring of p.rings) drawn.points += addRun(fill, ring.pts, off, project, true);
          }
        for (const l of sc.borders) {
          if (!sees(l)) continue;
          drawn.lines++;
          drawn.points += addRun(borders, l.pts, off, project, false);
        }
      }
      const st = api.style;
      ctx.save();
      ctx.fillStyle = st.land;
      ctx.fill(fill, "evenodd");
      ctx.lineJoin = "round";
      ctx.strokeStyle = st.border; ctx.lineWidth = st.borderWidth;
      ctx.stroke(borders);
      // The coastline is the fill's edge, but for the step along the south
      // pole that closes Antarctica.
      const equator = project(view.west, 0)[1];
      let pole = project(view.west, -90)[1];
      const keep = new Path2D();
      if (pole > equator) {
        pole -= st.coastWidth + 1;
        keep.rect(clip.x0, clip.y0, clip.x1 - clip.x0, Math.max(0, pole - clip.y0));
      } else {
        pole += st.coastWidth + 1;
        keep.rect(clip.x0, pole, clip.x1 - clip.x0, Math.max(0, clip.y1 - pole));
      }
      ctx.clip(keep);
      ctx.strokeStyle = st.coast; ctx.lineWidth = st.coastWidth;
      ctx.stroke(fill);
      ctx.restore();
      return drawn;
    },
  };
  const clip = { x0: 0, y0: 0, x1: 0, y1: 0 };

  function pickScale(degPerPixel) {
    const sc = data.scales;
    return sc.find(s => degPerPixel >= s.min) || sc[sc.length - 1] || null;
  }

  // Which sides of the view a point is beyond, as bits.
  const sides = (x, y) => (x < clip.x0 ? 1 : x > clip.x1 ? 2 : 0) | (y < clip.y0 ? 4 : y > clip.y1 ? 8 : 0);

  // One run of points into path, a ring closed. A point less than half a
  // pixel from the last one drawn is left out, and so are the points of a
  // stretch that stays beyond one side of the view but its ends: the step
  // between them stays there too, so nothing in sight changes, filled or
  // stroked. Returns the points drawn.
  function addRun(path, pts, off, project, ring) {
    const len = pts.length;
    let p = project(pts[0] + off, pts[1]);
    let lx = p[0], ly = p[1], drawn = 1;
    path.moveTo(lx, ly);
    // The sides that the last point drawn and every point left out since
    // are all beyond, and the last one left out.
    let beyond = sides(lx, ly), px = 0, py = 0, pending = false;
    for (let i = 2; i < len; i += 2) {
      p = project(pts[i] + off, pts[i + 1]);
      const x = p[0], y = p[1], c = sides(x, y);
      if (beyond & c) { beyond &= c; px = x; py = y; pending = true; continue; }
      if (pending) {
        path.lineTo(px, py); lx = px; ly = py; drawn++; pending = false;
        beyond = sides(px, py);
        if (beyond & c) { beyond &= c; px = x; py = y; pending = true; continue; }
      }
      if ((x - lx) * (x - lx) + (y - ly) * (y - ly) < MIN_STEP2 && i + 2 < len) continue;
      path.lineTo(x, y);
      lx = x; ly = y; drawn++;
      beyond = c;
    }
    if (pending) { path.lineTo(px, py); drawn++; }
    if (ring) path.closePath();
    return drawn;
  }

  return api;
})();
