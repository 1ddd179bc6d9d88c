// Fuzz target for the six section editors.
//
// Input: a zone-entry prefix of kPrefixSize bytes (see DecodeZone), then the
// scenery file. A shorter input is padded with zeros and gives an empty file.
//
// The editors named by the entry run on an in-memory copy in the run loop's
// order (COM, SCE, NDB, IMO, VOR/ILS, TEX levels 1 to 6), each through a
// recording file that sees every read and write. Checked, aborting on any
// violation:
//   - the length never changes;
//   - every write is one disable: the editor's record block with only its
//     position fields set to zero and every other byte as it is in the file
//     (as read), or, for the texture editor, the two bytes of 128 x levelScale;
//   - every changed byte of the file holds what the last such write put there;
//   - one write per object counted in fileDeletedCount;
//   - every walk ends within a number of reads bounded by the file's length
//     (the bounds are worked out above CheckReadBound);
//   - the only PlatformErrors are a read before the start of the file and a
//     texture walk past its work bound, which end the run as the program's
//     failure path does;
//   - the same run through the program's disk opener (DiskSceneryOpener on
//     an in-memory disk) leaves the same bytes and counts the same objects;
//   - running the same entry again on the result changes no byte, unless the
//     first run rewrote a byte that it had read as part of another record
//     (overlapping records, see RunEntry); the second run is checked as the
//     first one is.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "platform/disk.h"
#include "platform/platform_error.h"
#include "support/memory_disk.h"
#include "support/memory_scenery_file.h"
#include "zonelist/object_kinds.h"
#include "zonelist/zone_entry.h"

namespace zw {
namespace {

[[noreturn]] __attribute__((format(printf, 1, 2))) void Fail(const char* format,
                                                              ...) {
  std::fprintf(stderr, "editors_fuzz: invariant violated: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::abort();
}

// ---------------------------------------------------------------------------
// The zone entry from the input's first bytes.
//
//   byte 0     bit 0: rectangle entry (else centre and range)
//   byte 1     kind flags, bit 0 to 7: COM NDB VOR IMO TEX SCE ILS AIR
//   bytes 2-26 lat1, lon1, lat2, lon2, range: 5 bytes each, a selector byte
//              and 4 payload bytes:
//                selector 0-63:    kSpecialValues[selector % count]
//                selector 64-191:  payload as signed 32-bit / 10000
//                selector 192-255: payload as the bits of a single
// The rectangle's corners are then ordered as the run loop orders them.

constexpr size_t kPrefixSize = 27;

const float kSpecialValues[] = {
    0.0f, -0.0f, 90.0f, -90.0f, 90.0001f, -90.0001f, 91.0f, -91.0f,
    180.0f, -180.0f, 360.0f, -360.0f, 999.99f, 1.0f, -1.0f, 0.5f,
    1e-30f, 1e30f, -1e30f, 47.5f, 8.5f, 45.0f, 179.98792f, -179.28484f,
    1e6f, -25.0f, std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::denorm_min(),
};

float DecodeValue(const uint8_t* b) {
  const uint8_t selector = b[0];
  uint32_t payload = static_cast<uint32_t>(b[1]) |
                     (static_cast<uint32_t>(b[2]) << 8) |
                     (static_cast<uint32_t>(b[3]) << 16) |
                     (static_cast<uint32_t>(b[4]) << 24);
  if (selector < 64)
    return kSpecialValues[selector % (sizeof kSpecialValues / sizeof kSpecialValues[0])];
  if (selector < 192) return static_cast<float>(static_cast<int32_t>(payload) / 10000.0);
  float value;
  std::memcpy(&value, &payload, sizeof value);
  return value;
}

ZoneEntry DecodeZone(const uint8_t* prefix) {
  ZoneEntry zone;
  zone.filePattern = "FUZZ";
  zone.isRectangle = (prefix[0] & 1) != 0;
  const uint8_t kinds = prefix[1];
  float* const flags[] = {&zone.com, &zone.ndb, &zone.vor, &zone.imo,
                          &zone.tex, &zone.sce, &zone.ils, &zone.air};
  for (int i = 0; i < 8; ++i) *flags[i] = (kinds >> i) & 1 ? 1.0f : 0.0f;
  float* const values[] = {&zone.lat1, &zone.lon1, &zone.lat2, &zone.lon2,
                           &zone.range};
  for (int i = 0; i < 5; ++i) *values[i] = DecodeValue(prefix + 2 + 5 * i);
  if (zone.isRectangle) {
    if (zone.lat1 > zone.lat2) std::swap(zone.lat1, zone.lat2);
    if (zone.lon1 > zone.lon2) std::swap(zone.lon1, zone.lon2);
  }
  return zone;
}

// ---------------------------------------------------------------------------
// What each editor writes when it disables a record.

using Editor = SectionKind;

const char* EditorName(Editor editor) { return SectionName(editor).data(); }

// A written block: its size and the ranges [from, to) within it that a
// disable sets to zero (the position fields).
struct BlockShape {
  size_t size;
  std::vector<std::pair<size_t, size_t>> zeroed;
};

// The shapes an editor may write: the block after the record's kind byte.
std::vector<BlockShape> Shapes(Editor editor) {
  switch (editor) {
    case Editor::kCom: return {{35, {{2, 8}}}};
    case Editor::kScene: return {{14, {{0, 8}}}};
    case Editor::kNdb: return {{41, {{3, 9}}}};
    case Editor::kMarker: return {{10, {{1, 7}}}};
    case Editor::kVorIls: return {{43, {{4, 10}}}, {53, {{4, 10}, {43, 49}}}};
    case Editor::kTex: return {};
  }
  return {};
}

bool InZeroed(const BlockShape& shape, size_t i) {
  for (const auto& [from, to] : shape.zeroed)
    if (i >= from && i < to) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Recording of one editor call.

// ZW_FUZZ_TRACE set in the environment: every write is shown on stderr, to
// study a finding with the replay program.
bool Trace() {
  static const bool trace = std::getenv("ZW_FUZZ_TRACE") != nullptr;
  return trace;
}

struct Recorder {
  std::vector<uint8_t>* bytes = nullptr;
  Editor editor = Editor::kCom;
  int levelScale = 1;

  // Per call.
  int64_t reads = 0;
  int64_t directoryReads = 0;  // texture: 7-byte directory entries
  int64_t runReads = 0;        // texture: records of the current run
  int64_t longestRun = 0;
  int64_t writes = 0;
  bool readBeforeStart = false;

  // Per pass: for every byte, whether a write set it and to what, and the
  // number of the first read that covered it (reads counted from 1).
  std::vector<bool> written;
  std::vector<uint8_t> writtenValue;
  std::vector<int64_t> firstRead;
  int64_t readNumber = 0;
  // Whether a write changed a byte that an earlier read than the writing
  // step's own had seen (see RunEntry).
  bool changedWhatWasRead = false;

  void StartCall(Editor e, int s) {
    editor = e;
    levelScale = s;
    reads = directoryReads = runReads = longestRun = writes = 0;
    readBeforeStart = false;
  }

  void OnRead(int64_t offset, size_t n) {
    ++reads;
    ++readNumber;
    if (offset < 0) readBeforeStart = true;
    const int64_t length = static_cast<int64_t>(bytes->size());
    for (int64_t at = std::max<int64_t>(offset, 0);
         at < offset + static_cast<int64_t>(n) && at < length; ++at) {
      if (firstRead[static_cast<size_t>(at)] == 0) firstRead[static_cast<size_t>(at)] = readNumber;
    }
    if (editor == Editor::kTex) {
      if (n == 7) {
        ++directoryReads;
        runReads = 0;
      } else if (n != 4) {
        ++runReads;
        if (runReads > longestRun) longestRun = runReads;
      }
    }
  }

  void OnWrite(int64_t offset, const uint8_t* data, size_t n) {
    ++writes;
    if (Trace()) {
      std::fprintf(stderr, "%s write at %lld:", EditorName(editor),
                   static_cast<long long>(offset));
      for (size_t i = 0; i < n; ++i) std::fprintf(stderr, " %02x", data[i]);
      std::fprintf(stderr, "\n");
    }
    const int64_t length = static_cast<int64_t>(bytes->size());
    if (offset < 0) Fail("%s wrote at offset %lld", EditorName(editor), static_cast<long long>(offset));

    if (editor == Editor::kTex) {
      const int value = 128 * levelScale;
      if (n != 2 || data[0] != (value & 0xFF) || data[1] != (value >> 8))
        Fail("TEX level scale %d wrote %zu bytes at %lld that are not %d",
             levelScale, n, static_cast<long long>(offset), value);
    } else {
      const BlockShape* shape = nullptr;
      std::vector<BlockShape> shapes = Shapes(editor);
      for (const BlockShape& s : shapes)
        if (s.size == n) shape = &s;
      if (!shape)
        Fail("%s wrote a block of %zu bytes at %lld", EditorName(editor), n,
             static_cast<long long>(offset));
      for (size_t i = 0; i < n; ++i) {
        const int64_t at = offset + static_cast<int64_t>(i);
        // Past the end the block was read as zeros; written back, they are
        // dropped.
        const uint8_t before = at < length ? (*bytes)[static_cast<size_t>(at)] : 0;
        const uint8_t expected = InZeroed(*shape, i) ? 0 : before;
        if (data[i] != expected)
          Fail("%s block of %zu bytes at %lld: byte %zu is %u, expected %u",
               EditorName(editor), n, static_cast<long long>(offset), i, data[i],
               expected);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      const int64_t at = offset + static_cast<int64_t>(i);
      if (at >= length) break;
      // Every disable rewrites the block of its own last read; a change to
      // a byte that an earlier read saw means records that overlap.
      const int64_t seen = firstRead[static_cast<size_t>(at)];
      if (data[i] != (*bytes)[static_cast<size_t>(at)] && seen != 0 && seen != readNumber)
        changedWhatWasRead = true;
      written[static_cast<size_t>(at)] = true;
      writtenValue[static_cast<size_t>(at)] = data[i];
    }
  }
};

class RecordingFile : public SceneryFile {
 public:
  RecordingFile(std::unique_ptr<SceneryFile> inner, Recorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  int64_t Length() const override { return inner_->Length(); }
  bool Read(int64_t offset, uint8_t* out, size_t n) override {
    recorder_.OnRead(offset, n);
    return inner_->Read(offset, out, n);
  }
  void Write(int64_t offset, const uint8_t* data, size_t n) override {
    recorder_.OnWrite(offset, data, n);
    inner_->Write(offset, data, n);
  }

 private:
  std::unique_ptr<SceneryFile> inner_;
  Recorder& recorder_;
};

class RecordingOpener : public SceneryOpener {
 public:
  RecordingOpener(SceneryOpener& inner, Recorder& recorder)
      : inner_(inner), recorder_(recorder) {}
  std::unique_ptr<SceneryFile> Open(const std::string& name) override {
    return std::make_unique<RecordingFile>(inner_.Open(name), recorder_);
  }

 private:
  SceneryOpener& inner_;
  Recorder& recorder_;
};

// ---------------------------------------------------------------------------
// Step bounds, as reads through the file, for a file of L bytes.
//
// COM, SCE, NDB, IMO, VOR/ILS: the section pointer is one read. Every step of
// the walk moves the walk position forward by at least one byte and makes at
// most two reads (the kind byte, then a record block, a length or the byte
// after a filler); a walk that starts at or reaches the end stops within one
// more step (past the end every byte reads as zero, the walk position passes
// the length, a short read, or two zero bytes). So at most L + 2 steps:
// reads <= 1 + 2 (L + 2) <= 2 (L + 16).
//
// TEX: the directory walk moves 7 bytes per entry while fewer than two bytes
// of the file remain, so at most L / 7 + 1 entries; each entry's run moves at
// least 5 bytes per record (a cell record 10, a run record 5 + 7k with k >= 0;
// a size <= 0 ends the run) and stops once fewer than two bytes remain: at
// most L / 5 + 2 reads per run. Each walk is linear in L, but every directory
// entry walks its own run, and hostile entries may all point at one long run:
// the whole call is bounded by 1 + (L / 7 + 1) (1 + L / 5 + 2) reads.
constexpr int64_t kReadsPerByte = 2;
constexpr int64_t kSlack = 16;

void CheckReadBound(const Recorder& r, int64_t length) {
  if (r.editor != Editor::kTex) {
    if (r.reads > kReadsPerByte * (length + kSlack))
      Fail("%s made %lld reads on a file of %lld bytes", EditorName(r.editor),
           static_cast<long long>(r.reads), static_cast<long long>(length));
    return;
  }
  if (r.directoryReads > length / 7 + 1)
    Fail("TEX read %lld directory entries in a file of %lld bytes",
         static_cast<long long>(r.directoryReads), static_cast<long long>(length));
  if (r.longestRun > length / 5 + 2)
    Fail("TEX walked a run of %lld records in a file of %lld bytes",
         static_cast<long long>(r.longestRun), static_cast<long long>(length));
  if (r.reads > 1 + r.directoryReads * (1 + length / 5 + 2))
    Fail("TEX made %lld reads for %lld directory entries", static_cast<long long>(r.reads),
         static_cast<long long>(r.directoryReads));
}

// The editor calls of a zone entry, in the run loop's order.
struct Call {
  Editor editor;
  int level;  // TEX only
};

std::vector<Call> CallsOf(const ZoneEntry& zone) {
  std::vector<Call> calls;
  ForEachEditorCall(zone, [&](SectionKind section, int level) { calls.push_back({section, level}); });
  return calls;
}

void CallEditor(EditorContext& ctx, const Call& call, const std::string& name) {
  EditSection(ctx, call.editor, name, call.level);
}

const LatitudeBands& Bands() {
  static const LatitudeBands bands = BuildLatitudeBandTable();
  return bands;
}

struct RunResult {
  // False when the run ended through a PlatformError.
  bool completed = true;
  // True when a write changed a byte that an earlier step of the run had
  // read: a record that overlaps another one (or a section that overlaps
  // another section) was disabled after the other one was walked.
  bool changedWhatWasRead = false;
  // fileDeletedCount after the run.
  float count = 0;
};

// Runs the entry's editors on `bytes` as the run loop calls them, checking
// every call.
//
// Every step of every walk reads bytes and may then rewrite the block it has
// just read, changing only position fields (or a texture column field),
// which decide whether the record is disabled but never where the walk goes.
// So when no write changes a byte that an earlier read saw, every read of
// the run saw the bytes that the run leaves behind, apart from its own
// record's position fields: a second run takes the same path, and each of
// its writes puts back what is already there. Overlapping records break
// this: a later disable can change a length, a kind byte or a position that
// an earlier step read, and the second run then walks or decides otherwise.
RunResult RunEntry(const ZoneEntry& zone, std::vector<uint8_t>& bytes) {
  const std::vector<uint8_t> before = bytes;
  const int64_t length = static_cast<int64_t>(bytes.size());

  MemorySceneryOpener memory;
  memory.files["FUZZ.BGL"] = bytes;
  std::vector<uint8_t>& file = memory.files["FUZZ.BGL"];

  Recorder recorder;
  recorder.bytes = &file;
  recorder.written.assign(file.size(), false);
  recorder.writtenValue.assign(file.size(), 0);
  recorder.firstRead.assign(file.size(), 0);
  RecordingOpener opener(memory, recorder);
  float fileDeletedCount = 0;
  EditorContext ctx{opener, zone, Bands(), fileDeletedCount};

  RunResult result;
  for (const Call& call : CallsOf(zone)) {
    recorder.StartCall(call.editor, call.level > 0 ? 1 << (call.level - 1) : 1);
    const float countBefore = fileDeletedCount;
    bool failed = false;
    try {
      CallEditor(ctx, call, "FUZZ.BGL");
    } catch (const PlatformError& error) {
      // A texture walk past its work bound ends the run as a failure too.
      const bool pastBound =
          call.editor == Editor::kTex &&
          std::string(error.what()).find("texture directory revisits one run too often") !=
              std::string::npos;
      if (!recorder.readBeforeStart && !pastBound)
        Fail("%s threw without a read before the start of the file: %s",
             EditorName(call.editor), error.what());
      failed = true;
    }
    if (static_cast<int64_t>(file.size()) != length)
      Fail("%s changed the length from %lld to %zu", EditorName(call.editor),
           static_cast<long long>(length), file.size());
    CheckReadBound(recorder, length);
    if (fileDeletedCount - countBefore != static_cast<float>(recorder.writes))
      Fail("%s counted %g objects but wrote %lld times", EditorName(call.editor),
           static_cast<double>(fileDeletedCount - countBefore),
           static_cast<long long>(recorder.writes));
    if (failed) {
      // The program's failure path: the run ends here, earlier edits stay.
      result.completed = false;
      break;
    }
  }

  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == before[i]) continue;
    if (!recorder.written[i])
      Fail("byte %zu changed from %u to %u without a write", i, before[i], file[i]);
    if (file[i] != recorder.writtenValue[i])
      Fail("byte %zu is %u, the last write put %u there", i, file[i],
           recorder.writtenValue[i]);
  }
  bytes = file;
  result.changedWhatWasRead = recorder.changedWhatWasRead;
  result.count = fileDeletedCount;
  return result;
}

// The same run through the opener of the real program, on a file of an
// in-memory disk: its reads and writes go through the scenery-file layer
// that serves the program's disk files.
RunResult RunOnDisk(const ZoneEntry& zone, std::vector<uint8_t>& bytes) {
  MemoryDisk disk;
  disk.files["FUZZ.BGL"] = std::string(bytes.begin(), bytes.end());
  DiskSceneryOpener opener(disk, "");
  float fileDeletedCount = 0;
  EditorContext ctx{opener, zone, Bands(), fileDeletedCount};
  RunResult result;
  for (const Call& call : CallsOf(zone)) {
    try {
      CallEditor(ctx, call, "FUZZ.BGL");
    } catch (const PlatformError&) {
      result.completed = false;
      break;
    }
  }
  const std::string& file = disk.files["FUZZ.BGL"];
  bytes.assign(file.begin(), file.end());
  result.count = fileDeletedCount;
  return result;
}

}  // namespace
}  // namespace zw

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t prefix[zw::kPrefixSize] = {};
  std::memcpy(prefix, data, std::min(size, zw::kPrefixSize));
  const zw::ZoneEntry zone = zw::DecodeZone(prefix);
  std::vector<uint8_t> bytes;
  if (size > zw::kPrefixSize) bytes.assign(data + zw::kPrefixSize, data + size);

  std::vector<uint8_t> onDisk = bytes;
  const zw::RunResult first = zw::RunEntry(zone, bytes);
  const std::vector<uint8_t> once = bytes;

  const zw::RunResult disk = zw::RunOnDisk(zone, onDisk);
  if (disk.completed != first.completed || disk.count != first.count)
    zw::Fail("on disk the run %s with %g objects, in memory it %s with %g",
             disk.completed ? "completed" : "failed", static_cast<double>(disk.count),
             first.completed ? "completed" : "failed", static_cast<double>(first.count));
  if (onDisk.size() != once.size())
    zw::Fail("on disk the length became %zu", onDisk.size());
  for (size_t i = 0; i < once.size(); ++i) {
    if (onDisk[i] != once[i])
      zw::Fail("byte %zu is %u after the run on disk, %u after the run in memory", i,
               onDisk[i], once[i]);
  }

  if (zw::Trace()) std::fprintf(stderr, "second run\n");
  // The second run is checked like the first; after overlapping records it
  // may disable more, otherwise it must change nothing.
  zw::RunEntry(zone, bytes);
  if (first.changedWhatWasRead) return 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != once[i])
      zw::Fail("the second run changed byte %zu from %u to %u", i, once[i], bytes[i]);
  }
  return 0;
}
