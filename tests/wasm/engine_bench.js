// How long the WebAssembly engine takes to decide 100,000 records for one
// draft line, a circle and a rectangle, in node; prints the times (no
// limit is asserted: timings are noisy).
//
//   node engine_bench.js ENGINE.wasm
'use strict';
const { load, kRecordValues } = require('./engine.js');
const engine = load(process.argv[2]);
const e = engine.exports;

const kRecords = 100000;
// Records of every kind spread over a degree round 47.5 N 8.5 E: position
// fields as the walks read them (24-bit fields, a scenery object's 32-bit
// ones, a cell's column, row and level).
let seed = 7;
const random = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 4294967296);
const records = new Int32Array(kRecords * kRecordValues);
for (let i = 0; i < kRecords; ++i) {
  const kind = i % 7;
  const lat = 47 + random(), lon = 8 + random();
  const v = records.subarray(i * kRecordValues, (i + 1) * kRecordValues);
  v[0] = kind;
  v[1] = i * 16;
  if (kind === 6) {
    v[3] = Math.round(lon / 1.4061555862426758 * 32);
    v[4] = 1100 + Math.floor(random() * 40);
    v[5] = 6;
  } else if (kind === 5) {
    v[3] = Math.round(lat * 55565.277778) * 2;
    v[4] = Math.round(lon * 46603.377778) * 256;
  } else {
    v[3] = Math.round(lat * 55565.277778) & 0xFFFFFF;
    v[4] = Math.round(lon * 46603.377778) & 0xFFFFFF;
  }
}
const bytes = records.length * 4;
const pointer = e.zw_alloc(bytes);
const disabled = e.zw_alloc(kRecords);
for (const line of ['* N4730 E00830 12 VOR ILS NDB IMO COM SCE TEX',
                    '* N4715 E00815 N4745 E00845 VOR ILS NDB IMO COM SCE TEX']) {
  engine.parseLine(line);
  const times = [];
  let count = 0;
  for (let run = 0; run < 7; ++run) {
    // A fresh copy each run: a disable changes the fields.
    new Int32Array(engine.memory().buffer, pointer, records.length).set(records);
    const start = process.hrtime.bigint();
    count = e.zw_evaluate_all(pointer, kRecords, disabled, 0);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  console.log(`${line}: ${kRecords} records, ${count} disabled, ` +
              `median ${times[3].toFixed(1)} ms (fastest ${times[0].toFixed(1)} ms)`);
}
