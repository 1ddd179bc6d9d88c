// zonewipe-restore: puts back what a run of `zonewipe /E` disabled, from the
// undo journal written by its preview.
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "driver/failure_report.h"
#include "journal/journal_reader.h"
#include "journal/string_lines.h"
#include "platform/native_platform.h"
#include "platform/platform_error.h"
#include "restore/restore.h"
#include "restore/restore_options.h"

namespace {

constexpr const char* kProgram = "zonewipe-restore";

void Fail(const std::string& reason) {
  zw::WriteErrorText(zw::FailureReport(reason, kProgram));
}

}  // namespace

int main(int argc, char** argv) {
  const zw::restore::CommandLine line =
      zw::restore::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    Fail(line.error);
    zw::WriteErrorText(std::string("Try '") + kProgram + " --help' for more information.\n");
    return 2;
  }
  if (line.help) {
    zw::WriteOutputText(zw::restore::RestoreUsage());
    return 0;
  }
  if (line.version) {
    zw::WriteOutputText(std::string(kProgram) + " " + ZONEWIPE_VERSION + "\n");
    return 0;
  }

  // The whole journal is read and checked before the first write.
  zw::Journal journal;
  try {
    zw::NativeDisk here;
    const std::unique_ptr<zw::BinaryFile> file = here.OpenBinaryReadOnly(line.journal);
    // A journal holds a line of a few hundred bytes per record: one of more
    // than a GiB is not one, and is not read into memory.
    if (file->Length() > (int64_t{1} << 30))
      throw zw::JournalError(1, "not an undo journal (larger than 1 GiB)");
    zw::StringLines lines(zw::ReadWholeFile(*file));
    journal = zw::ReadJournal(lines);
  } catch (const zw::JournalError& error) {
    Fail(line.journal + ": " + error.what() + "; nothing restored");
    return 2;
  } catch (const std::exception& error) {
    Fail(error.what());
    return 1;
  }

  if (line.folder.empty() && journal.folder.empty()) {
    Fail(line.journal + ": the journal names no folder; give FOLDER");
    return 2;
  }
  zw::NativeDisk disk(line.folder.empty() ? journal.folder : line.folder);
  try {
    disk.CurrentDirectory();
  } catch (const zw::PlatformError& error) {
    Fail(error.what());
    return 2;
  }
  zw::NativeConsoleOutput out(false);
  const bool colour = zw::ColourWanted();
  zw::SetUpReportOutput(colour);
  try {
    return zw::restore::RunRestore(journal, disk, {line.dryRun, colour}, out);
  } catch (const std::exception& error) {
    out.Flush();
    Fail(error.what());
    return 1;
  }
}
