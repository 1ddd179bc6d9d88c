// Generated scenery sets and the preview's report read back, for the checks
// that compare the engine built to WebAssembly with zonewipe-preview: a set
// is a bglbuild description (every kind, around 0°N 0°E, at the 180° column,
// near the poles, objects on the minute grid that rectangle borders pass
// through), a few zone-list entries of its own and draft lines of both
// shapes, the same for the same seed.
'use strict';

// A small seeded generator (mulberry32): the same sets on every run.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const kCentres = [
  { lat: 47.5, lon: 8.5 }, { lat: 0, lon: 0 }, { lat: -33.9, lon: 149.2 },
  { lat: 10, lon: 179.9 }, { lat: -20, lon: -179.9 }, { lat: 88.7, lon: 30 },
  { lat: -88.7, lon: -60 },
];
const kKinds = ['VOR', 'ILS', 'NDB', 'IMO', 'COM', 'SCE', 'TEX'];

// Into the longitudes a 24-bit field holds (180 itself does not fit).
function wrap(lon) {
  const w = lon > 180 ? lon - 360 : lon < -180 ? lon + 360 : lon;
  return Math.max(-179.995, Math.min(179.995, w));
}

function coordinateWord(v, latitude, seconds) {
  const letter = latitude ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E');
  let total = Math.round(Math.abs(v) * (seconds ? 3600 : 60));
  const d = Math.floor(total / (seconds ? 3600 : 60));
  total -= d * (seconds ? 3600 : 60);
  const pad = (n, w) => String(n).padStart(w, '0');
  const tail = seconds ? pad(Math.floor(total / 60), 2) + pad(total % 60, 2) : pad(total, 2);
  return letter + pad(d, latitude ? 2 : 3) + tail;
}

function makeSet(seed) {
  const r = rng(seed);
  const pick = (n) => Math.floor(r() * n);
  const centres = [kCentres[pick(kCentres.length)], kCentres[pick(kCentres.length)]];
  const position = () => {
    const c = centres[pick(2)];
    if (r() < 0.05) return [0, 0];
    // On the minute grid now and then, where rectangle borders fall.
    if (r() < 0.3)
      return [c.lat + (pick(41) - 20) / 60, wrap(c.lon + (pick(41) - 20) / 60)];
    return [c.lat + (r() - 0.5) * 0.7, wrap(c.lon + (r() - 0.5) * 0.7)];
  };
  const at = () => position().map((v) => v.toFixed(6)).join(' ');
  const record = () => {
    switch (pick(8)) {
      case 0: return 'vor ' + at();
      case 1: return 'ils ' + at() + ' ' + at();
      case 2: return 'ndb ' + at();
      case 3: return 'marker ' + ['outer', 'middle', 'inner'][pick(3)] + ' ' + at();
      case 4: return 'com ' + at();
      case 5: return 'object ' + [5, 8, 11][pick(3)] + ' ' + at();
      default: return 'texcellat ' + (1 + pick(6)) + ' ' + at();
    }
  };
  let description = '';
  const files = ['A.BGL', 'B2.BGL'].slice(0, 1 + pick(2));
  for (const f of files) {
    description += 'file ' + f + '\n';
    for (let i = 0, n = 10 + pick(30); i < n; ++i) description += record() + '\n';
  }
  const entry = () => {
    const c = centres[pick(2)];
    const seconds = r() < 0.3;
    let line = ['*', 'A', 'B*', '?', 'B2'][pick(5)];
    if (r() < 0.5) {
      const [lat, lon] = r() < 0.5 ? position() : [c.lat, c.lon];
      line += ' ' + coordinateWord(lat, true, seconds) + ' ' + coordinateWord(lon, false, seconds) +
              ' ' + (1 + pick(25));
    } else {
      const h = (1 + pick(20)) / 60, w = (1 + pick(20)) / 60;
      const lat = c.lat + (pick(21) - 10) / 60, lon = c.lon + (pick(21) - 10) / 60;
      const clampLat = (v) => Math.max(-89.9, Math.min(89.9, v));
      line += ' ' + coordinateWord(clampLat(lat - h), true, seconds) + ' ' +
              coordinateWord(wrap(lon - w), false, seconds) + ' ' +
              coordinateWord(clampLat(lat + h), true, seconds) + ' ' +
              coordinateWord(wrap(lon + w), false, seconds);
    }
    const kinds = kKinds.filter(() => r() < 0.5);
    return line + ' ' + (kinds.length ? kinds : kKinds).join(' ');
  };
  const own = [];
  for (let i = 0, n = pick(4); i < n; ++i) own.push(entry());
  const drafts = [entry(), entry(), entry()];
  return { description, own, drafts };
}

// The report's records of the entries of one zone list: per entry, the
// disabled records and the near misses, each "FILE@OFFSET".
function parseReport(text, list) {
  const entries = [];
  let inList = false, file = null, pending = null;
  for (const line of text.split('\n')) {
    if (line.startsWith('Zone list ')) { inList = line === 'Zone list ' + list; continue; }
    if (!inList) continue;
    let m;
    if (/^line \d+: [^!]/.test(line)) { entries.push({ disabled: [], kept: [], notes: [] }); continue; }
    if ((m = /^  note ([a-z0-9-]+): /.exec(line))) { entries[entries.length - 1].notes.push(m[1]); continue; }
    if ((m = /^  (\S+\.BGL)$/.exec(line))) { file = m[1]; continue; }
    if (line.startsWith('    disabled ')) { pending = { into: 'disabled' }; continue; }
    if ((m = /^    kept .* (\d+\.\d\d) nm outside$/.exec(line))) {
      pending = { into: 'kept', outside: m[1] };
      continue;
    }
    if (pending && (m = / at offset (\d+)$/.exec(line))) {
      const e = entries[entries.length - 1];
      e[pending.into].push(file + '@' + m[1] + (pending.outside ? ' ' + pending.outside : ''));
      pending = null;
    }
  }
  return entries;
}

module.exports = { makeSet, parseReport };
