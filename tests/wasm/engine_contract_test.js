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

const { makeSet, parseReport } = require('./scenery_sets.js');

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
