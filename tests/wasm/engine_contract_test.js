// The engine built to WebAssembly decides as zonewipe-preview does: on
// generated scenery sets (every kind, around 0°N 0°E, at the 180° column,
// near the poles, objects on the minute grid that rectangle borders pass
// through) and draft lines of both shapes, the records the module disables
// for a line, after the zone list's own entries, are those the preview lists
// for a zone list holding that line named last, record by record; and so are
// its near misses and the notes on the line.
//
//   node engine_contract_test.js ENGINE.wasm ZONEWIPE-PREVIEW BGLBUILD SCRATCH
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { load } = require('./engine.js');

const [wasmPath, previewBinary, bglbuild, scratchRoot] = process.argv.slice(2);
const engine = load(wasmPath);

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

// The module's records for `draft` after the `own` entries, over the files.
function engineRecords(dir, files, own, draft) {
  const scans = files.map((f) => engine.scan(fs.readFileSync(path.join(dir, f))));
  const run = (line, collect) => {
    if (!engine.parseLine(line).accepted) return;
    files.forEach((f, k) => {
      if (!engine.fileMatches(f)) return;
      const seen = new Set();
      for (let i = 0; i < scans[k].count; ++i) {
        const v = engine.record(scans[k], i);
        const offset = v[1] >>> 0;
        const fate = engine.evaluate(scans[k], i);
        if (!collect) continue;
        if (fate.disabled) collect.disabled.push(f + '@' + offset);
        // The report lists a near miss once per record.
        else if (fate.nearMiss !== null && !seen.has(offset)) {
          seen.add(offset);
          collect.kept.push(f + '@' + offset + ' ' + fate.nearMiss.toFixed(2));
        }
      }
    });
  };
  for (const line of own) run(line, null);
  const result = { disabled: [], kept: [], notes: [] };
  run(draft, result);
  result.notes = engine.parseLine(draft).notes.map((n) => n.code);
  for (const s of scans) engine.exports.zw_free(s.pointer);
  return result;
}

const sorted = (a) => [...a].sort();
let failures = 0, compared = 0, disabledSeen = 0, keptSeen = 0, notesSeen = 0;
const kSets = 60;
for (let seed = 1; seed <= kSets; ++seed) {
  const set = makeSet(seed);
  const dir = path.join(scratchRoot, 'set' + seed);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'scenery.txt'), set.description);
  execFileSync(bglbuild, [path.join(dir, 'scenery.txt'), dir], { stdio: ['ignore', 'ignore', 'inherit'] });
  fs.rmSync(path.join(dir, 'scenery.txt'));
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.BGL')).sort();
  const crlf = (lines) => lines.map((l) => l + '\r\n').join('');
  if (set.own.length) fs.writeFileSync(path.join(dir, 'FIRST.ZNL'), crlf(set.own));
  for (const draft of set.drafts) {
    fs.writeFileSync(path.join(dir, 'ZZDRAFT.ZNL'), crlf(['! draft', draft]));
    const report = execFileSync(previewBinary, [dir], { encoding: 'utf8' });
    const expected = parseReport(report, 'ZZDRAFT.ZNL');
    engine.sceneryNames(fs.readdirSync(dir));
    const got = engineRecords(dir, files, set.own, draft);
    const want = expected.length ? expected[0] : { disabled: [], kept: [], notes: [] };
    ++compared;
    disabledSeen += want.disabled.length;
    keptSeen += want.kept.length;
    notesSeen += want.notes.length;
    for (const what of ['disabled', 'kept', 'notes']) {
      const a = JSON.stringify(sorted(got[what])), b = JSON.stringify(sorted(want[what]));
      if (a !== b) {
        ++failures;
        console.log(`set ${seed}, draft "${draft}" after ${JSON.stringify(set.own)}: ${what}\n` +
                    `  engine:  ${a}\n  preview: ${b}`);
      }
    }
  }
  fs.rmSync(dir, { recursive: true, force: true });
}
console.log(`${compared} drafts on ${kSets} sets: ${disabledSeen} disabled records and ` +
            `${keptSeen} near misses and ${notesSeen} notes compared, ${failures} differences`);
// The sets must reach what they test: records disabled and near misses.
if (disabledSeen === 0 || keptSeen === 0) {
  console.log('the generated sets disabled nothing or had no near miss');
  process.exit(1);
}
process.exit(failures ? 1 : 0);
