// Writes the benchmark scenery: a set of BGL files whose sections of every
// kind are packed with records spread over a 20 x 20 degree area, and the two
// zone lists the benchmark runs (a rectangle and a centre-and-range entry,
// each also in a dense form that disables about eight times as many records).
//
//   bench_gen set DIR COUNT BYTES [FIRST]
//                                     COUNT files of BYTES bytes in DIR,
//                                     numbered from FIRST (default 0)
//   bench_gen zones DIR [FILES]       RECT.ZNL, RANGE.ZNL, DENSE_RECT.ZNL,
//                                     DENSE_RANGE.ZNL, LONG.ZNL and ONE.ZNL in
//                                     DIR; FILES (default 1): how many files
//                                     the set has, for LONG.ZNL's file words
//
// The files are deterministic: file i of a set is the same on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "geo/coordinates.h"
#include "scenery_builder/scenery_builder.h"
#include "scenery_builder/tex_cell_grid.h"

namespace {

using zw::RawPosition;
using zw::Section;
using zw::SceneryBuilder;

// The area the objects are spread over: 40 to 60 degrees north, 10 degrees
// west to 10 degrees east.
constexpr double kSouth = 40, kNorth = 60, kWest = -10, kEast = 10;

// The zones, both of 25 nautical miles round 50N 1E: a circle of that range,
// and a square of that side (25 minutes of latitude, 38.9 minutes of
// longitude at 50N).
constexpr const char* kRangeEntry =
    "* N5000 E00100 25 VOR ILS NDB IMO COM SCE TEX AIR";
constexpr const char* kRectangleEntry =
    "* N49475 E000406 N50125 E001194 VOR ILS NDB IMO COM SCE TEX AIR";
// The dense zones round the same point: a circle of 40 nautical miles and a
// square of 1.5 degrees a side, each about 10,000 records of a 64 MiB file.
constexpr const char* kDenseRangeEntry =
    "* N5000 E00100 40 VOR ILS NDB IMO COM SCE TEX AIR";
constexpr const char* kDenseRectangleEntry =
    "* N4915 E00015 N5045 E00145 VOR ILS NDB IMO COM SCE TEX AIR";

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1p-53;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

RawPosition SomePosition(Random& random) {
  return zw::PositionAt(random.Uniform(kSouth, kNorth), random.Uniform(kWest, kEast));
}

// The rows and columns of a level's grid that cover the area.
struct GridSpan {
  int16_t rowLow, rowHigh;   // northern rows, ascending
  int eastColumns;           // columns 0 .. eastColumns-1 east of 0
  int westColumns;           // columns 256 s - westColumns .. 256 s - 1
};

GridSpan SpanOf(const zw::LatitudeBands& bands, int level) {
  const int s = 1 << (level - 1);
  GridSpan span;
  span.rowLow = zw::NearestTexCell(bands, level, kSouth, 0).row;
  span.rowHigh = zw::NearestTexCell(bands, level, kNorth, 0).row;
  span.eastColumns = zw::NearestTexCell(bands, level, 0, kEast).column + 1;
  span.westColumns = 256 * s - zw::NearestTexCell(bands, level, 0, kWest).column;
  return span;
}

// Fills one file's sections until about `bytes` are used, in equal shares
// for the VOR/ILS, NDB, marker, COM, scenery-object and texture sections,
// then pads it with zero bytes to exactly `bytes`. Records have the lengths
// a scenery file gives them: fixed ones for navaids, markers and texture
// cells; a name's worth for COM frequencies; scenery objects with their
// drawing, up to 512 bytes; texture rows of cell records and runs of up to
// 64 columns. Every tenth record or so is one the walks skip.
std::vector<uint8_t> BuildFile(const std::vector<GridSpan>& spans, uint64_t seed,
                               size_t bytes) {
  Random random(seed);
  SceneryBuilder b;
  // The header, and the sections' framing and end bytes.
  const size_t reserve = SceneryBuilder::kHeaderSize + 64;
  const size_t share = bytes > reserve ? (bytes - reserve) / 6 : 0;

  for (size_t used = 0; used + 54 + 9 <= share;) {
    switch (random.Below(8)) {
      case 0:
        b.AddSkip(Section::kVorIls);
        used += 9;
        break;
      case 1:
      case 2:
      case 3:
        b.AddIls(SomePosition(random), SomePosition(random));
        used += 54;
        break;
      default:
        b.AddVor(SomePosition(random));
        used += 44;
        break;
    }
  }
  for (size_t used = 0; used + 42 + 9 <= share;) {
    if (random.Below(8) == 0) {
      b.AddSkip(Section::kNdb);
      used += 9;
    } else {
      b.AddNdb(SomePosition(random));
      used += 42;
    }
  }
  static constexpr uint8_t kLengthKinds[] = {7, 60, 62, 100, 101};
  for (size_t used = 0; used + 40 <= share;) {
    const int pick = random.Below(16);
    if (pick == 0) {
      const int length = 2 + random.Below(38);
      b.AddLengthPrefixed(kLengthKinds[random.Below(5)], length);
      used += length;
    } else if (pick == 1) {
      b.AddSkip(Section::kMarker);
      used += 9;
    } else {
      b.AddMarker(static_cast<zw::MarkerKind>(4 + pick % 3), SomePosition(random));
      used += 11;
    }
  }
  for (size_t used = 0; used + 40 <= share;) {
    const int pick = random.Below(16);
    if (pick == 0) {
      const int length = 3 + random.Below(37);
      b.AddComBlock(length);
      used += length;
    } else if (pick == 1) {
      b.AddSkip(Section::kCom);
      used += 9;
    } else {
      const int length = 12 + random.Below(25);
      b.AddCom(SomePosition(random), length);
      used += length;
    }
  }
  for (size_t used = 0; used + 512 <= share;) {
    const int pick = random.Below(32);
    if (pick == 0) {
      b.AddKind37();
      used += 140;
    } else if (pick == 1) {
      b.AddSkip(Section::kScene);
      used += 9;
    } else if (pick == 2) {
      b.AddFiller(Section::kScene);
      used += 1;
    } else {
      static constexpr uint8_t kKinds[] = {5, 8, 11};
      const int length = 16 + random.Below(497);
      b.AddObject(kKinds[pick % 3], SomePosition(random), length);
      used += length;
    }
  }
  // Texture: every level gets a sixth of the share, in cells of random rows
  // and columns of the area (a run record now and then); a row's first
  // record also costs its directory entry and the run's end byte.
  for (int level = 1; level <= 6; ++level) {
    const GridSpan& span = spans[level - 1];
    const int s = 1 << (level - 1);
    const int rows = span.rowHigh - span.rowLow + 1;
    const int columns = span.eastColumns + span.westColumns;
    std::vector<bool> rowUsed(static_cast<size_t>(rows), false);
    for (size_t used = 0; used + 8 + 5 + 7 * 64 <= share / 6;) {
      const int rowIndex = random.Below(rows);
      if (!rowUsed[static_cast<size_t>(rowIndex)]) {
        rowUsed[static_cast<size_t>(rowIndex)] = true;
        used += 8;
      }
      const auto row = static_cast<int16_t>(span.rowLow + rowIndex);
      int c = random.Below(columns);
      if (c >= span.eastColumns) c = 256 * s - span.westColumns + (c - span.eastColumns);
      const auto column = static_cast<int16_t>(c);
      if (random.Below(4) == 0) {
        const auto last = static_cast<int16_t>(column + random.Below(64));
        b.AddTexRun(level, row, column, last);
        used += 5 + 7 * static_cast<size_t>(last - column + 1);
      } else {
        b.AddTexCell(level, row, column);
        used += 10;
      }
    }
  }
  std::vector<uint8_t> out = b.Build();
  if (out.size() > bytes) {
    std::fprintf(stderr, "bench_gen: a file of %zu bytes outgrew %zu\n", out.size(), bytes);
    std::exit(1);
  }
  out.resize(bytes, 0);
  return out;
}

void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  f.close();
  if (!f) {
    std::fprintf(stderr, "bench_gen: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void WriteZoneList(const std::string& path, const char* entry) {
  const std::string text = std::string("! Benchmark zone\r\n") + entry + "\r\n";
  WriteFile(path, text.data(), text.size());
}

// The long list: 100 circles of 3 nautical miles spread over the area, in
// pairs 2 minutes of latitude and 1 of longitude apart (so each pair
// overlaps), every kind named; the first of a pair for every file, the
// second for one file of the set's `files`. ONE.ZNL holds its first entry
// alone, the cost the long list is held against.
void WriteLongLists(const std::string& dir, int files) {
  std::string text = "! Benchmark: a long zone list\r\n", first;
  char line[128];
  for (int pair = 0; pair < 50; ++pair) {
    // A 5 x 10 grid over 40..60N 10W..10E, one pair per cell, at 42..58N
    // and 9W..9E.
    const int latitude = 42 + 4 * (pair % 5);
    const int longitude = -9 + 2 * (pair / 5);
    for (int member = 0; member < 2; ++member) {
      char file[16];
      if (member == 0) {
        std::snprintf(file, sizeof file, "*");
      } else {
        std::snprintf(file, sizeof file, "B%05d", pair % files);
      }
      std::snprintf(line, sizeof line, "%s N%02d%02d %c%03d%02d 3 VOR ILS NDB IMO COM SCE TEX AIR\r\n",
                    file, latitude, 2 * member, longitude < 0 ? 'W' : 'E',
                    longitude < 0 ? -longitude : longitude, member);
      text += line;
      if (first.empty()) first = line;
    }
  }
  WriteFile(dir + "/LONG.ZNL", text.data(), text.size());
  const std::string one = "! Benchmark: one entry of the long list\r\n" + first;
  WriteFile(dir + "/ONE.ZNL", one.data(), one.size());
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_gen set DIR COUNT BYTES [FIRST]\n"
               "       bench_gen zones DIR [FILES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string dir = argv[2];
  try {
    if (command == "zones" && (argc == 3 || argc == 4)) {
      const long files = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
      if (files <= 0 || files > 99999) return Usage();
      WriteZoneList(dir + "/RECT.ZNL", kRectangleEntry);
      WriteZoneList(dir + "/RANGE.ZNL", kRangeEntry);
      WriteZoneList(dir + "/DENSE_RECT.ZNL", kDenseRectangleEntry);
      WriteZoneList(dir + "/DENSE_RANGE.ZNL", kDenseRangeEntry);
      WriteLongLists(dir, static_cast<int>(files));
      return 0;
    }
    if (command == "set" && (argc == 5 || argc == 6)) {
      const long count = std::strtol(argv[3], nullptr, 10);
      const long long bytes = std::strtoll(argv[4], nullptr, 10);
      const long first = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 0;
      if (count <= 0 || first < 0 || first + count > 99999 || bytes < 1024 ||
          bytes > (1ll << 30))
        return Usage();
      const zw::LatitudeBands bands = zw::BuildLatitudeBandTable();
      std::vector<GridSpan> spans;
      for (int level = 1; level <= 6; ++level) spans.push_back(SpanOf(bands, level));
      for (long i = first; i < first + count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/B%05ld.BGL", i);
        const std::vector<uint8_t> file =
            BuildFile(spans, 0x5EED0000u + static_cast<uint64_t>(i), static_cast<size_t>(bytes));
        WriteFile(dir + name, file.data(), file.size());
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_gen: %s\n", e.what());
    return 1;
  }
  return Usage();
}
