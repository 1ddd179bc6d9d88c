/*
 * An external merge sort of meetings. Add fills a chunk in memory, and a full chunk is sorted and
 * appended to the scratch file as a run. ForEachRecord merges the runs and the last chunk through
 * a heap of reader indices and hands over each stretch of equal keys as one group. Meetings of one
 * record keep their order because the chunk sort is stable and the merge settles ties by reader
 * index.
 */
#include "preview/met_records.h"

#include <algorithm>
#include <queue>
#include <tuple>
#include <type_traits>

namespace zw::preview {

namespace {

static_assert(std::is_trivially_copyable_v<Meeting>, "meetings are written as they are");
static_assert(sizeof(Meeting) == 48, "the scratch file takes 48 bytes a meeting, as documented");

bool SameRecord(const Meeting& a, const Meeting& b) {
  return a.file == b.file && a.offset == b.offset && a.level == b.level && a.kind == b.kind;
}

// Must compare the same fields as SameRecord, or the meetings of one record would not end up side
// by side.
bool RecordBefore(const Meeting& a, const Meeting& b) {
  return std::tie(a.file, a.offset, a.level, a.kind) < std::tie(b.file, b.offset, b.level, b.kind);
}

// The merge reads each run in pieces of this many bytes in all.
constexpr size_t kMergeBytes = size_t{8} << 20;

// One run being read: a piece of it in memory, the rest in the file (or the
// whole of it in memory).
class RunReader {
 public:
  RunReader(ScratchFile& file, int64_t begin, int64_t count, size_t piece)
      : file_(&file), next_(begin), left_(count), piece_(piece) {}
  // left_ stays 0, so done() never calls Fill and the null file_ is not used.
  RunReader(const Meeting* meetings, size_t count) : at_(meetings), end_(meetings + count) {}

  // Loads the next piece when the current one is used up, so it must be called, and return false,
  // before front().
  bool done() {
    if (at_ == end_ && left_ > 0) Fill();
    return at_ == end_;
  }
  const Meeting& front() const { return *at_; }
  void pop() { ++at_; }

 private:
  void Fill() {
    const size_t n = static_cast<size_t>(std::min<int64_t>(left_, static_cast<int64_t>(piece_)));
    buffer_.resize(n);
    file_->ReadAt(next_ * static_cast<int64_t>(sizeof(Meeting)), buffer_.data(), n * sizeof(Meeting));
    next_ += static_cast<int64_t>(n);
    left_ -= static_cast<int64_t>(n);
    at_ = buffer_.data();
    end_ = at_ + n;
  }

  ScratchFile* file_ = nullptr;
  int64_t next_ = 0, left_ = 0;  // in meetings
  size_t piece_ = 0;
  std::vector<Meeting> buffer_;
  const Meeting* at_ = nullptr;
  const Meeting* end_ = nullptr;
};

}  // namespace

// At least 1: with 0 the test in Add would match only an empty chunk, and the chunk would then
// grow without bound.
MetRecords::MetRecords(std::string scratch_folder, size_t in_memory)
    : scratchFolder_(std::move(scratch_folder)), inMemory_(std::max<size_t>(in_memory, 1)) {
  chunk_.reserve(std::min<size_t>(inMemory_, 4096));
}

void MetRecords::Add(const Meeting& meeting) {
  // Tested before the push, so exactly inMemory_ meetings still fit without a scratch file.
  if (chunk_.size() == inMemory_) WriteRun();
  chunk_.push_back(meeting);
  sorted_ = false;
}

void MetRecords::SortChunk() {
  if (!sorted_) std::stable_sort(chunk_.begin(), chunk_.end(), RecordBefore);
  sorted_ = true;
}

void MetRecords::WriteRun() {
  SortChunk();
  if (!scratch_) scratch_ = std::make_unique<ScratchFile>(scratchFolder_);
  const int64_t begin = scratch_->size() / static_cast<int64_t>(sizeof(Meeting));
  scratch_->Append(chunk_.data(), chunk_.size() * sizeof(Meeting));
  runs_.push_back(Run{begin, static_cast<int64_t>(chunk_.size())});
  chunk_.clear();
}

void MetRecords::ForEachRecord(const RecordSink& record) {
  SortChunk();
  // The runs in the order written, the chunk in memory last: among the
  // meetings of one record, the earlier run comes first, so they keep the
  // order they were added in.
  std::vector<RunReader> readers;
  readers.reserve(runs_.size() + 1);
  // The bytes are shared among all readers: 8 MiB holds 174762 meetings, so three runs and the
  // chunk get 43690 each. The floor of 64 keeps reads from getting tiny with many runs.
  const size_t piece = std::max<size_t>(64, kMergeBytes / sizeof(Meeting) / (runs_.size() + 1));
  for (const Run& run : runs_) readers.emplace_back(*scratch_, run.begin, run.count, piece);
  if (!chunk_.empty()) readers.emplace_back(chunk_.data(), chunk_.size());
  // priority_queue puts the greatest on top, so the order is reversed to bring up the earliest
  // record, and on a tie the lowest index.
  const auto later = [&](size_t a, size_t b) {
    const Meeting &ma = readers[a].front(), &mb = readers[b].front();
    if (RecordBefore(mb, ma)) return true;
    return !RecordBefore(ma, mb) && b < a;
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heads(later);
  for (size_t i = 0; i < readers.size(); ++i)
    if (!readers[i].done()) heads.push(i);
  std::vector<Meeting> group;
  while (!heads.empty()) {
    const size_t i = heads.top();
    heads.pop();
    // A copy, since done() below may refill the buffer that front() refers to. The index is off
    // the heap meanwhile, as the heap compares by front().
    const Meeting m = readers[i].front();
    readers[i].pop();
    if (!readers[i].done()) heads.push(i);
    if (!group.empty() && !SameRecord(group.back(), m)) {
      record(group.data(), group.size());
      group.clear();
    }
    group.push_back(m);
  }
  if (!group.empty()) record(group.data(), group.size());
}

}  // namespace zw::preview
