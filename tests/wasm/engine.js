// Loads the engine's WebAssembly module (src/wasm/engine_exports.cc) in
// node: its few system imports answered with nothing, texts and bytes copied
// through buffers it allocates.
'use strict';
const fs = require('fs');

const kRecordValues = 6;

function load(wasmPath) {
  let memory = null;
  const none = () => 0;
  const wasi = {
    environ_get: none,
    environ_sizes_get: (count, size) => {
      const view = new DataView(memory.buffer);
      view.setUint32(count, 0, true);
      view.setUint32(size, 0, true);
      return 0;
    },
    fd_close: none,
    fd_seek: none,
    fd_write: none,
    proc_exit: (code) => { throw new Error('engine exited with ' + code); },
  };
  const module = new WebAssembly.Module(fs.readFileSync(wasmPath));
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi });
  const e = instance.exports;
  memory = e.memory;
  e._initialize();

  // Bytes into a fresh buffer of the module's; the caller frees it.
  const copyIn = (bytes) => {
    const p = e.zw_alloc(bytes.length);
    new Uint8Array(memory.buffer, p, bytes.length).set(bytes);
    return p;
  };
  const withText = (text, f) => {
    const bytes = Buffer.from(text, 'utf8');
    const p = copyIn(bytes);
    try { return f(p, bytes.length); } finally { e.zw_free(p); }
  };
  const cString = (p) => {
    const all = new Uint8Array(memory.buffer);
    let end = p;
    while (all[end] !== 0) ++end;
    return Buffer.from(all.subarray(p, end)).toString('utf8');
  };

  return {
    exports: e,
    memory: () => memory,
    // The line's parse: {accepted, reasons, notes, zone}; an accepted line
    // becomes the current entry.
    parseLine(line) {
      withText(line, (p, n) => e.zw_parse_line(p, n));
      return JSON.parse(cString(e.zw_result()));
    },
    // The scenery folder's file names, for the notes.
    sceneryNames(names) {
      withText(names.map((n) => n + '\0').join(''), (p, n) => e.zw_scenery_names(p, n));
    },
    fileMatches(name) { return withText(name, (p, n) => e.zw_file_matches(p, n)) === 1; },
    // The records of a scenery file's bytes, in a buffer of the module's
    // (kRecordValues 32-bit values each): {pointer, count}.
    scan(bytes) {
      const p = copyIn(bytes);
      const count = e.zw_scan(p, bytes.length);
      e.zw_free(p);
      const size = count * kRecordValues * 4;
      const records = e.zw_alloc(size || 4);
      new Uint8Array(memory.buffer, records, size)
          .set(new Uint8Array(memory.buffer, e.zw_records(), size));
      return { pointer: records, count };
    },
    // Record i of a scan: its values.
    record(scan, i) {
      return new Int32Array(memory.buffer, scan.pointer + i * kRecordValues * 4, kRecordValues);
    },
    // Its fate under the current entry: {disabled, nearMiss} (nearMiss
    // null unless a near miss); a disable changes its fields.
    evaluate(scan, i) {
      const disabled = e.zw_evaluate(scan.pointer + i * kRecordValues * 4) === 1;
      const d = e.zw_near_miss();
      return { disabled, nearMiss: Number.isNaN(d) ? null : d };
    },
  };
}

module.exports = { load, kRecordValues };
