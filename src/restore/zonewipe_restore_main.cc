// zonewipe-restore: puts back what a run of `zonewipe /E` disabled, from the
// undo journal written by its preview.
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/byte_reader.h"
#include "journal/journal_reader.h"
#include "platform/command_line_answers.h"
#include "platform/console.h"
#include "platform/failure_report.h"
#include "platform/input_stream.h"
#include "platform/native_platform.h"
#include "platform/platform_error.h"
#include "restore/held_journal.h"
#include "restore/restore.h"
#include "restore/restore_options.h"

namespace {

constexpr const char* kProgram = "zonewipe-restore";

void Fail(const std::string& reason) { zw::ReportFailure(reason, kProgram); }

}  // namespace

int main(int argc, char** argv) {
  const zw::restore::CommandLine line =
      zw::restore::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> status =
          zw::AnswerCommandLine({line.error, line.help, line.version}, kProgram,
                                ZONEWIPE_VERSION, zw::restore::RestoreUsage))
    return *status;

  // The whole journal is read and checked before the first write, as it
  // comes (it may come from a pipe): what the restore keeps of it is held
  // packed, never its text.
  zw::restore::HeldJournal journal;
  const std::string journal_name = line.journal == "-" ? zw::kStandardInputName : line.journal;
  try {
    const std::unique_ptr<zw::InputStream> stream = zw::OpenInputStream(line.journal);
    // A file larger than any journal is refused unread.
    if (stream->Size() && *stream->Size() > zw::kMaxJournalBytes)
      throw zw::JournalError(1, "not an undo journal (larger than 1 GiB)");
    zw::ByteReader in(*stream, zw::kMaxJournalBytes);
    zw::ReadJournal(in, journal);
  } catch (const zw::JournalError& error) {
    Fail(journal_name + ": " + error.what() + "; nothing restored");
    return 2;
  } catch (const std::exception& error) {
    Fail(error.what());
    return 1;
  }

  const std::string& recorded = journal.header().folder;
  if (line.folder.empty() && recorded.empty()) {
    Fail(journal_name + ": the journal names no folder; give FOLDER");
    return 2;
  }
  zw::NativeDisk disk(line.folder.empty() ? recorded : line.folder);
  try {
    disk.CurrentDirectory();
  } catch (const zw::PlatformError& error) {
    std::string reason = error.what();
    if (line.folder.empty())
      reason += "; that is the folder the journal records: if the folder was moved, or is "
                "reached from here by another path, give its path as FOLDER "
                "(zonewipe-restore JOURNAL FOLDER)";
    Fail(reason);
    return 2;
  }
  const bool colour = zw::ColourWanted();
  zw::NativeConsoleOutput terminal(colour);
  zw::SetUpReportOutput(colour);
  zw::Console report(terminal, zw::kUnboundedWidth);
  try {
    return zw::restore::RunRestore(journal, disk, {line.dryRun}, report);
  } catch (const std::exception& error) {
    report.Flush();
    Fail(error.what());
    return 1;
  }
}
