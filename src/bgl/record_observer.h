// src/bgl/record_observer.h
#ifndef ZONEWIPE_BGL_RECORD_OBSERVER_H_
#define ZONEWIPE_BGL_RECORD_OBSERVER_H_
#include <cstdint>

#include "zonelist/object_kinds.h"  // ObjectKind, the kinds of object the walks meet

namespace zw {
// One field a disable changes: its file offset, size (1..4 bytes) and bytes before and after.
struct FieldChange {
  int64_t offset = 0;
  uint8_t size = 0;
  uint8_t before[4] = {};
  uint8_t after[4] = {};
};
// A record a walk met.
struct RecordMet {
  ObjectKind kind;
  uint8_t recordKind = 0;  // its kind byte; a cell record's op byte
  int level = 0;           // 1..6 for texture cells, else 0
  int64_t offset = 0;      // the record's first byte (kind byte or op byte)
  double latitude = 0;     // degrees as decoded; a cell by its centre
  double longitude = 0;
  bool disabled = false;   // this step disabled and counted it
  int fieldCount = 0;      // the fields the disable changed (0 when not disabled)
  FieldChange fields[4];   // an ILS record has four position fields
  // Its position fields as the walk read them: the latitude and longitude
  // fields' bytes as unsigned little-endian numbers; a cell's column and row.
  int32_t positionFields[2] = {};
};
class RecordObserver {
 public:
  virtual ~RecordObserver() = default;
  virtual void Met(const RecordMet& record) = 0;
};
}  // namespace zw
#endif
