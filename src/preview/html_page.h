// The self-contained map page: one HTML file with its script, style and data
// inline, written as a stream (the head and script at construction, the
// objects as they are handed over, the zones and the tail at Finish).
#ifndef ZONEWIPE_PREVIEW_HTML_PAGE_H_
#define ZONEWIPE_PREVIEW_HTML_PAGE_H_

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "preview/preview_model.h"

namespace zw::preview {

class HtmlPageWriter {
 public:
  // Writes the page's head, style and script to out; title is shown in the
  // page's title and heading (any text: it is escaped).
  explicit HtmlPageWriter(std::ostream& out, std::string_view title = "zonewipe-preview");
  HtmlPageWriter(const HtmlPageWriter&) = delete;
  HtmlPageWriter& operator=(const HtmlPageWriter&) = delete;

  // Zones are few and kept until Finish; objects are written as they come
  // (some 48 KB at a time). Zones and objects may come in any order; an
  // object's disabledBy names zones by zone list and line.
  void Zone(const ZoneFeature& zone);
  void Object(const ObjectFeature& object);
  // The rejected entries are kept until Finish and written, in the order
  // given, as the data's "rejected".
  void Rejected(const RejectedEntry& entry);
  // The notes that belong to no entry, shown apart from the entries.
  void CollectionNotes(const std::vector<Note>& notes) { notes_ = notes; }
  // The names of the files in the scenery folder, as the notes on entries
  // see them, for the notes on the page's drafts: the data's "sceneryNames".
  void SceneryNames(const std::vector<std::string>& names) { sceneryNames_ = names; }

  // Writes the zones, the tables the objects refer to, the rejected entries
  // and the page's tail.
  // Write failures show in out's state; check it after Finish.
  void Finish();

 private:
  using Table = std::map<std::string, int, std::less<>>;
  void WriteTable(const Table& table);
  void WriteShownTable();
  void FlushRows(bool last);

  std::ostream& out_;
  std::string title_;
  std::vector<ZoneFeature> zones_;
  std::vector<RejectedEntry> rejected_;
  std::vector<Note> notes_;
  std::vector<std::string> sceneryNames_;
  // The names that objects refer to by number, numbered as first met.
  Table files_, kinds_, zoneLists_;
  // The objects' rows not yet written, and what the page sizes by.
  std::string rows_;
  int64_t objects_ = 0, rowBytes_ = 0, disabledBy_ = 0, nearMisses_ = 0, cells_ = 0;
  bool finished_ = false;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_HTML_PAGE_H_
