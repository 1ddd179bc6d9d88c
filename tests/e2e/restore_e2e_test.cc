// The undo journal end to end: zonewipe-preview --journal, the real run,
// zonewipe-restore, and every scenery file byte for byte as before; a run
// that skipped entries, a file changed after the run, hostile journals, a
// restore killed half-way and run again, and the command line.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/dry_run_wording.h"
#include "acceptance_util.h"
#include "golden.h"
#include "harness.h"
#include "preview_contract.h"

namespace zw::e2e {
namespace {

const char* RestoreBinary() { return ZONEWIPE_RESTORE_BINARY; }
const char* PreviewBinaryPath() { return ZONEWIPE_PREVIEW_BINARY; }

std::string BuildDir() { return std::filesystem::path(ZonewipeBinary()).parent_path().string(); }

// The demo's scenery and zone list in `dir` (relative to the scratch).
void BuildDemo(const Scratch& scratch, const std::string& dir) {
  const ProcessResult built = RunProcess(
      {BglbuildBinary(), SourcePath("demo/zurich.txt"), scratch.Path(dir)}, scratch.dir(), std::nullopt);
  ASSERT_EQ(built.exit_code, 0) << built.err;
  scratch.WriteFile(dir + "/ZURICH.ZNL", ReadSourceFile("demo/ZURICH.ZNL"));
}

ProcessResult Restore(const Scratch& scratch, const std::vector<std::string>& args) {
  std::vector<std::string> argv{RestoreBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, scratch.dir(), std::nullopt);
}

ProcessResult PreviewWithJournal(const Scratch& scratch, const std::string& dir,
                                 const std::string& journal) {
  return RunProcess({PreviewBinaryPath(), "--journal", journal, dir}, scratch.dir(), std::nullopt);
}

ProcessResult RunIn(const Scratch& scratch, const std::string& dir, const std::string& input) {
  return RunProcess({ZonewipeBinary(), "/E"}, scratch.Path(dir), input);
}

std::map<std::string, std::string> BglFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".BGL") continue;
    files[std::filesystem::relative(entry.path(), dir).string()] =
        ReadWholeFile(entry.path().string()).value_or("");
  }
  return files;
}

// The indented block of the README that holds `marker`, as shell commands.
std::string ReadmeBlock(const std::string& marker) {
  std::string block;
  bool found = false;
  for (const std::string& line : SplitLines(ReadSourceFile("README.md"))) {
    if (line.rfind("    ", 0) == 0) {
      block += line.substr(4) + "\n";
      found = found || line.find(marker) != std::string::npos;
    } else if (!line.empty()) {
      if (found) return block;
      block.clear();
    }
  }
  return found ? block : "";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The README's undo walk-through, command by command, with its folders in a
// scratch folder and the programs of this build: the restore leaves the
// demo byte for byte as a fresh build of it.
TEST(RestoreE2E, ReadmeWalkThroughRestoresTheDemo) {
  std::string script = ReadmeBlock("zonewipe-restore");
  ASSERT_NE(script, "") << "README: no block with zonewipe-restore";
  Scratch scratch;
  ReplaceAll(script, "/tmp/", scratch.dir() + "/");
  ReplaceAll(script, "$OLDPWD/build/", BuildDir() + "/");
  ReplaceAll(script, "\nbuild/", "\n" + BuildDir() + "/");
  if (script.rfind("build/", 0) == 0) script.replace(0, 5, BuildDir());
  const ProcessResult r = RunProcess({"sh", "-ec", script}, SourcePath(""), std::nullopt);
  EXPECT_EQ(r.exit_code, 0) << script << r.out << r.err;
  // The restore's report, line for line as the README shows it.
  const std::string report = ReadmeBlock("Total: 16 restored");
  ASSERT_NE(report, "");
  EXPECT_NE(r.out.find("\n" + report), std::string::npos) << report << "\n" << r.out;
}

// An interactive run that skipped the first entry: its records read as
// original and are left untouched; the rest are restored.
TEST(RestoreE2E, AfterAnInteractiveRunThatSkippedAnEntry) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  BuildDemo(scratch, ".");
  const auto before = BglFiles(scratch.dir());
  ASSERT_EQ(PreviewWithJournal(scratch, ".", scratch.Path("../undo.jsonl")).exit_code, 0);
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText("Press <c> to continue any other key aborts"));
  tmux.SendKeys({"c"});
  for (int entry = 1; entry <= 3; ++entry) {
    ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, entry)) << tmux.Capture(false, true);
    tmux.SendKeys({entry == 1 ? "s" : "c"});
  }
  ASSERT_TRUE(tmux.WaitForText("skipping to next entry")) << tmux.Capture(false, true);
  tmux.SendKeys({"x"});  // ends the pause after the error report
  ASSERT_TRUE(EndedAndModeRestored(tmux));
  ASSERT_NE(BglFiles(scratch.dir()), before);

  const ProcessResult r = Restore(scratch, {scratch.Path("../undo.jsonl")});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // The second entry also takes the two markers the first would have.
  EXPECT_NE(r.out.find("LSZH.BGL: 3 restored, 11 untouched, 0 changed; the file matches"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Total: 5 restored, 11 untouched, 0 changed\n"), std::string::npos);
  EXPECT_EQ(BglFiles(scratch.dir()), before);
}

// A record changed after the run is refused and named; every other record
// is restored; the file then differs from its hash from before the run,
// which ends the restore with exit status 3; a dry run first says so and
// writes nothing.
TEST(RestoreE2E, OnlyRecordsChangedSinceTheRunAreRefused) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  const auto before = BglFiles(scratch.Path("demo"));
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
  // The first COM record's latitude field (offsets in the journal).
  std::string lszh = scratch.ReadFile("demo/LSZH.BGL");
  lszh[375] = 1;
  scratch.WriteFile("demo/LSZH.BGL", lszh);
  const auto edited = BglFiles(scratch.Path("demo"));

  const ProcessResult dry = Restore(scratch, {"--dry-run", "undo.jsonl"});
  EXPECT_EQ(dry.exit_code, 3);
  EXPECT_EQ(BglFiles(scratch.Path("demo")), edited);
  const ProcessResult r = Restore(scratch, {"undo.jsonl"});
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_EQ(SplitLines(dry.out).size(), SplitLines(r.out).size());
  EXPECT_NE(r.out.find("LSZH.BGL: COM record at offset 372 (journal line 2) holds neither its "
                       "original nor its disabled bytes"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("LSZH.BGL: 13 restored, 0 untouched, 1 changed; the file does not match"),
            std::string::npos);
  EXPECT_NE(r.out.find("SWISS.BGL: 2 restored, 0 untouched, 0 changed; the file matches"),
            std::string::npos);
  auto want = before;
  want["LSZH.BGL"][375] = 1;
  for (int i = 376; i < 381; ++i) want["LSZH.BGL"][static_cast<size_t>(i)] = 0;
  EXPECT_EQ(BglFiles(scratch.Path("demo")), want);
}

// A journal from a stranger is checked whole before the first write: a bad
// line anywhere, or a name that leads out of the folder, and nothing at all
// is written, the line named, exit status 2.
TEST(RestoreE2E, HostileJournalsWriteNothing) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  scratch.WriteFile("VICTIM.BGL", std::string(600, 'v'));
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
  const std::string journal = scratch.ReadFile("undo.jsonl");
  const size_t second_line = journal.find('\n') + 1;
  const std::string header = journal.substr(0, second_line);
  const auto outside = [&](const std::string& name) {
    std::string h = header;
    ReplaceAll(h, "\"LSZH.BGL\"", "\"" + name + "\"");
    std::string records = journal.substr(second_line);
    ReplaceAll(records, "\"LSZH.BGL\"", "\"" + name + "\"");
    return h + records;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"a bad last line", journal + "{\"file\":\"LSZH.BGL\"\n", "line 18: not JSON"},
      {"out of the folder", outside("../VICTIM.BGL"), "line 1: a file name with \".\" or \"..\""},
      {"an absolute name", outside(scratch.Path("VICTIM.BGL")), "line 1: an absolute file name"},
      {"not a journal", ReadSourceFile("demo/ZURICH.ZNL"), "line 1: not an undo journal"},
      {"a lone surrogate in the header",
       [&] {
         std::string h = journal;
         ReplaceAll(h, "\"folder\":\"", "\"folder\":\"\\udb00");
         return h;
       }(),
       "line 1: not JSON: a lone surrogate \\udb00 in a string"},
  };
  const auto demo = BglFiles(scratch.Path("demo"));
  for (const Case& c : cases) {
    scratch.WriteFile("hostile.jsonl", c.text);
    const ProcessResult r = Restore(scratch, {"hostile.jsonl", "demo"});
    EXPECT_EQ(r.exit_code, 2) << c.what << r.out << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_NE(r.err.find("zonewipe-restore: hostile.jsonl: " + std::string(c.message)),
              std::string::npos)
        << c.what << ": " << r.err;
    EXPECT_EQ(BglFiles(scratch.Path("demo")), demo) << c.what;
    EXPECT_EQ(scratch.ReadFile("VICTIM.BGL"), std::string(600, 'v')) << c.what;
  }
  // A file far larger than any journal is refused unread (sparse here).
  scratch.WriteFile("huge.jsonl", "");
  std::filesystem::resize_file(scratch.Path("huge.jsonl"), uintmax_t{2} << 30);
  const ProcessResult huge = Restore(scratch, {"huge.jsonl", "demo"});
  EXPECT_EQ(huge.exit_code, 2);
  EXPECT_NE(huge.err.find("line 1: not an undo journal (larger than 1 GiB)"), std::string::npos)
      << huge.err;
}

// Many files, so the report fills a pipe that nobody reads: the restore
// stops there, is killed, and leaves every record whole or untouched; run
// again, it finishes the job.
TEST(RestoreE2E, KilledHalfWayAndRunAgain) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  const std::string lszh = scratch.ReadFile("demo/LSZH.BGL");
  constexpr int kFiles = 150;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "demo/F%03d.BGL", i);
    scratch.WriteFile(name, lszh);
  }
  scratch.WriteFile("demo/ZURICH.ZNL", "* N4727 E00833 8 VOR ILS NDB IMO COM SCE\r\n");
  const auto before = BglFiles(scratch.Path("demo"));
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
  const auto disabled = BglFiles(scratch.Path("demo"));

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  const int capacity = fcntl(out[0], F_GETPIPE_SZ);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (chdir(scratch.dir().c_str()) != 0) _exit(126);
    execl(RestoreBinary(), RestoreBinary(), "undo.jsonl", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // Wait until the pipe has no room for another line and the restore
  // sleeps: it is then stuck in a write of its report.
  const auto sleeping = [&] {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && text.compare(paren, 4, ") S ") == 0;
  };
  int waiting = 0;
  bool stuck = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!stuck && std::chrono::steady_clock::now() < deadline) {
    ioctl(out[0], FIONREAD, &waiting);
    stuck = waiting > capacity - 512 && sleeping();
    if (!stuck) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  ASSERT_TRUE(stuck) << "the report never filled the pipe: " << waiting;
  ASSERT_TRUE(WIFSIGNALED(status));

  int restored = 0, untouched = 0;
  for (const auto& [name, bytes] : BglFiles(scratch.Path("demo"))) {
    if (bytes == before.at(name)) ++restored;
    else if (bytes == disabled.at(name)) ++untouched;
    else ADD_FAILURE() << name << " holds a restore in part";
  }
  EXPECT_GT(restored, 0);
  EXPECT_GT(untouched, 0);

  const ProcessResult again = Restore(scratch, {"undo.jsonl"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(BglFiles(scratch.Path("demo")), before);
  EXPECT_NE(again.out.find(" untouched, 0 changed\n"), std::string::npos);
}

// Two names of one file: the run edits it twice, the second time over the
// first's writes; the journal holds it once, and the restore is exact. A
// folder without scenery gets a journal that restores nothing.
TEST(RestoreE2E, AHardLinkedFileIsRestoredExactly) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  ASSERT_EQ(link(scratch.Path("demo/LSZH.BGL").c_str(), scratch.Path("demo/ZLINK.BGL").c_str()), 0);
  scratch.WriteFile("demo/ZURICH.ZNL", "* N4727 E00833 8 VOR ILS NDB IMO COM SCE\r\n"
                                       "* N4715 E00815 N4745 E00900 TEX IMO\r\n");
  const auto before = BglFiles(scratch.Path("demo"));
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  const std::string journal = scratch.ReadFile("undo.jsonl");
  EXPECT_NE(journal.find(R"({"file":"LSZH.BGL","alsoNamed":["ZLINK.BGL"],)"), std::string::npos)
      << journal;
  EXPECT_EQ(journal.find(R"({"file":"ZLINK.BGL")"), std::string::npos);
  ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
  const ProcessResult r = Restore(scratch, {"undo.jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Total: 16 restored, 0 untouched, 0 changed\n"), std::string::npos) << r.out;
  EXPECT_EQ(BglFiles(scratch.Path("demo")), before);

  scratch.MakeDir("empty");
  ASSERT_EQ(PreviewWithJournal(scratch, "empty", "empty.jsonl").exit_code, 0);
  const ProcessResult none = Restore(scratch, {"empty.jsonl"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out, "Total: 0 restored, 0 untouched, 0 changed\n");
}

// A preview that fails (here a read before the start of a file, where the
// real run would fail too) writes no journal and leaves an old one as it
// was, with nothing beside it.
TEST(RestoreE2E, AFailedPreviewWritesNoJournal) {
  Scratch scratch;
  std::string bgl = EmptyBgl();
  bgl[74] = static_cast<char>(0xfb), bgl[75] = bgl[76] = bgl[77] = static_cast<char>(0xff);  // -5
  scratch.WriteFile("demo/BAD.BGL", bgl);
  scratch.WriteFile("demo/ZURICH.ZNL", "* N4727 E00833 8 COM\r\n");
  scratch.MakeDir("out");
  const ProcessResult fresh = PreviewWithJournal(scratch, "demo", "out/undo.jsonl");
  EXPECT_EQ(fresh.exit_code, 1) << fresh.err;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("out/undo.jsonl")));
  scratch.WriteFile("out/undo.jsonl", "old journal\n");
  // Replacing it takes --force; the failed preview still leaves it.
  EXPECT_EQ(PreviewWithJournal(scratch, "demo", "out/undo.jsonl").exit_code, 2);
  EXPECT_EQ(RunProcess({PreviewBinaryPath(), "--force", "--journal", "out/undo.jsonl", "demo"},
                       scratch.dir(), std::nullopt)
                .exit_code,
            1);
  EXPECT_EQ(scratch.ReadFile("out/undo.jsonl"), "old journal\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("out")),
                          std::filesystem::directory_iterator()),
            1);
}

// Colour only on a terminal (here one of script's) and without NO_COLOR;
// plain lines in a pipe.
TEST(RestoreE2E, ColourOnlyOnATerminalWithoutNoColor) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  const ProcessResult piped = Restore(scratch, {"--dry-run", "undo.jsonl"});
  EXPECT_TRUE(IsPlainText(piped.out)) << piped.out;
  for (const NoColorCase& c : kNoColorCases) {
    SCOPED_TRACE(c.noColor ? c.noColor : "unset");
    const ProcessResult r =
        RunOnTerminal(std::string(RestoreBinary()) + " --dry-run undo.jsonl", scratch.dir(), c.noColor);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Total: 0 to restore, 16 untouched"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\x1b[") != std::string::npos, c.coloured) << r.out;
  }
}

TEST(RestoreE2E, CommandLine) {
  Scratch scratch;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Usage: zonewipe-restore [--dry-run] JOURNAL [FOLDER]\n", ""},
      {{"--version"}, 0, "zonewipe-restore ", ""},
      {{}, 2, "", "zonewipe-restore: no JOURNAL given\nTry 'zonewipe-restore --help'"},
      {{"--force", "j"}, 2, "", "zonewipe-restore: unknown option --force\n"},
      {{"j", "f", "x"}, 2, "", "zonewipe-restore: too many arguments: x\n"},
      {{"missing.jsonl"}, 1, "", "zonewipe-restore: cannot open"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Restore(scratch, c.args);
    EXPECT_EQ(r.exit_code, c.status) << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  }
  BuildDemo(scratch, "demo");
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  const ProcessResult no_folder = Restore(scratch, {"undo.jsonl", "nowhere"});
  EXPECT_EQ(no_folder.exit_code, 2);
  EXPECT_NE(no_folder.err.find("nowhere"), std::string::npos);
}


void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Scenery files with a section laid over another's records, as a
// generated folder now and then holds: a marker whose position fields are
// an NDB's (NdbBgl's, at 47°N 8°E), and a marker section inside an ILS
// record, between its two positions.
std::string MarkerOnNdbBgl() {
  std::string bgl = NdbBgl(1);  // the NDB at 128, its position at 132 to 137
  bgl[130] = 5;                 // a middle marker, its position at 132 to 137
  bgl[141] = bgl[142] = 0;      // the end of the marker section
  Put32(bgl, 102, 130);
  return bgl;
}

std::string MarkerInsideIlsBgl() {
  const std::string position = NdbBgl(1).substr(132, 6);
  std::string ils(54, '\0');
  for (size_t k = 1; k < ils.size(); ++k) ils[k] = static_cast<char>(1 + k * 7 % 251);
  ils[0] = 5;
  ils.replace(5, 6, position);
  ils.replace(44, 6, position);
  ils[20] = 4;  // an inner marker, its position at 22 to 27
  ils.replace(22, 6, position);
  ils[31] = ils[32] = 0;  // the end of the marker section
  std::string bgl = EmptyBgl() + ils + "\xff";
  Put32(bgl, 18, 128);
  Put32(bgl, 102, 148);
  return bgl;
}

// On those files, with zones that reach both records of each pair (for the
// marker on the NDB, a zone that holds 0°N 0°E, where the NDB's disable put
// the marker), the dry run decides, reports and ends as the restore, which
// takes the files back whole: the contract checks it. Each journal holds
// both records of its pair, so the case is met.
TEST(RestoreE2E, DryRunSaysWhatTheRestoreDoesOnFilesWithSectionsOverOthers) {
  struct Case {
    const char* what;
    std::string bgl;
    std::vector<std::string> zones;
    const char* records;  // the journal's record kinds, in its order
  } cases[] = {
      {"a marker on an NDB", MarkerOnNdbBgl(),
       {"* N4700 E00800 8 NDB", "* N0001 E00001 8 IMO"}, "NDB marker"},
      {"a marker inside an ILS record", MarkerInsideIlsBgl(), {"* N4700 E00800 8 ILS IMO"},
       "marker ILS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    scratch.WriteFile("CRAFT.BGL", c.bgl);
    scratch.WriteZoneList("CRAFT.ZNL", c.zones);
    EXPECT_TRUE(PreviewKeepsItsContract(scratch));
    std::string kinds;
    const std::string journal = ReadWholeFile(scratch.control_dir() + "/undo.jsonl").value_or("");
    for (const std::string& line : SplitLines(journal)) {
      const size_t kind = line.find("\"kind\":\"");
      if (kind == std::string::npos) continue;
      if (!kinds.empty()) kinds += ' ';
      kinds += line.substr(kind + 8, line.find('"', kind + 8) - kind - 8);
    }
    EXPECT_EQ(kinds, c.records);
  }
}

// A file with two names (a hard link) when the preview ran, two files when
// zonewipe ran (the link broken by a copy and a rename): the run disables
// the same objects in both, and the restore takes each back, checking each
// against the hash; the dry run says so first. When the zone lists changed
// between the preview and the run, both files differ after it: each is
// named, with what most likely happened and what to do, and the restore
// ends with exit status 3, as its dry run does.
TEST(RestoreE2E, AHardLinkBrokenSinceThePreviewIsRestoredInBothFiles) {
  for (bool zones_changed : {false, true}) {
    SCOPED_TRACE(zones_changed ? "the zone lists changed" : "as previewed");
    Scratch scratch;
    BuildDemo(scratch, "demo");
    ASSERT_EQ(link(scratch.Path("demo/LSZH.BGL").c_str(), scratch.Path("demo/ZRH.BGL").c_str()), 0);
    scratch.WriteFile("demo/ZURICH.ZNL", "* N4727 E00833 8 VOR ILS NDB\r\n");
    const std::string before = scratch.ReadFile("demo/LSZH.BGL");
    ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
    ASSERT_NE(scratch.ReadFile("undo.jsonl").find(R"("alsoNamed":["ZRH.BGL"])"), std::string::npos);
    // cp and mv, as a user's tools do.
    scratch.WriteFile("demo/ZRH.TMP", scratch.ReadFile("demo/ZRH.BGL"));
    std::filesystem::rename(scratch.Path("demo/ZRH.TMP"), scratch.Path("demo/ZRH.BGL"));
    if (zones_changed)
      scratch.WriteFile("demo/ZURICH.ZNL", "* N4727 E00833 8 VOR ILS NDB IMO\r\n");
    ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
    ASSERT_NE(scratch.ReadFile("demo/ZRH.BGL"), before);

    const ProcessResult dry = Restore(scratch, {"--dry-run", "undo.jsonl"});
    const ProcessResult r = Restore(scratch, {"undo.jsonl"});
    EXPECT_EQ(r.exit_code, zones_changed ? 3 : 0) << r.out << r.err;
    EXPECT_EQ(dry.exit_code, r.exit_code);
    EXPECT_EQ(dry.out, DryRunWording(r.out));
    EXPECT_NE(r.out.find("ZRH.BGL: no longer the same file as LSZH.BGL"), std::string::npos) << r.out;
    for (const char* name : {"LSZH.BGL", "ZRH.BGL"}) {
      SCOPED_TRACE(name);
      const std::string counts = std::string(name) + ": 4 restored, 0 untouched, 0 changed; ";
      if (!zones_changed) {
        EXPECT_NE(r.out.find(counts + "the file matches its hash from before the run\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(scratch.ReadFile(std::string("demo/") + name), before);
        continue;
      }
      EXPECT_NE(r.out.find(counts + "the file does not match its hash from before the run\n" +
                           name + ": most likely the zone lists changed between the preview "
                           "and the run (so the run disabled objects that the journal does not "
                           "hold), or the file was edited since; restore it from your backup, "
                           "and next time preview again just before the run\n"),
                std::string::npos)
          << r.out;
    }
    EXPECT_NE(r.out.find(zones_changed
                             ? "Total: 8 restored, 0 untouched, 0 changed; 2 files do not match "
                               "their hash from before the run\n"
                             : "Total: 8 restored, 0 untouched, 0 changed\n"),
              std::string::npos)
        << r.out;
  }
}

// The journal may come from a pipe (a process substitution, say) or from
// standard input, "-": the restore is the same as from the file; a bad
// journal there is named "standard input".
TEST(RestoreE2E, AJournalFromAPipeOrStandardInput) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
  const ProcessResult dry = Restore(scratch, {"--dry-run", "undo.jsonl"});
  ASSERT_EQ(dry.exit_code, 0) << dry.err;
  const std::string journal = scratch.ReadFile("undo.jsonl");
  const std::string binary = RestoreBinary();
  const ProcessResult piped = RunProcess(
      {"sh", "-c", "cat undo.jsonl | \"$0\" --dry-run - demo", binary}, scratch.dir(), std::nullopt);
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, dry.out);
  const ProcessResult fd = RunProcess({"sh", "-c", "\"$0\" --dry-run /dev/fd/3 3<undo.jsonl", binary},
                                      scratch.dir(), std::nullopt);
  EXPECT_EQ(fd.exit_code, 0) << fd.err;
  EXPECT_EQ(fd.out, dry.out);
  const ProcessResult r = RunProcess({binary, "-"}, scratch.dir(), journal);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Total: 16 restored, 0 untouched, 0 changed\n"), std::string::npos) << r.out;
  const ProcessResult bad = RunProcess({binary, "-"}, scratch.dir(), journal + "{\n");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("zonewipe-restore: standard input: line 18: not JSON"), std::string::npos)
      << bad.err;
  const ProcessResult none = RunProcess({binary, "-"}, scratch.dir(), std::nullopt);
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("standard input: line 1: not an undo journal (the file is empty)"),
            std::string::npos)
      << none.err;
}

// The folder moved since the preview: the restore names the folder the
// journal records and says that FOLDER can be given, which restores it.
TEST(RestoreE2E, AMovedFolderIsNamedAndCanBeGiven) {
  Scratch scratch;
  BuildDemo(scratch, "demo");
  ASSERT_EQ(PreviewWithJournal(scratch, "demo", "undo.jsonl").exit_code, 0);
  ASSERT_EQ(RunIn(scratch, "demo", "").exit_code, 0);
  std::filesystem::rename(scratch.Path("demo"), scratch.Path("moved"));
  const ProcessResult lost = Restore(scratch, {"undo.jsonl"});
  EXPECT_EQ(lost.exit_code, 2);
  EXPECT_EQ(lost.out, "");
  const std::string recorded = std::filesystem::canonical(scratch.dir()).string() + "/demo";
  EXPECT_NE(lost.err.find("cannot open folder " + recorded + ": No such file or directory; "
                          "that is the folder the journal records: if the folder was moved, or "
                          "is reached from here by another path, give its path as FOLDER"),
            std::string::npos)
      << lost.err;
  const ProcessResult found = Restore(scratch, {"undo.jsonl", "moved"});
  EXPECT_EQ(found.exit_code, 0) << found.err;
  EXPECT_NE(found.out.find("Total: 16 restored"), std::string::npos);
}

// A symbolic link in the folder is followed, as zonewipe followed it: here
// the scenery subfolder, which lies outside the folder; the restore writes
// the files it leads to, the very files the run wrote.
TEST(RestoreE2E, SymbolicLinksInTheFolderAreFollowedAsTheRunFollowedThem) {
  Scratch scratch;
  BuildDemo(scratch, "elsewhere");
  scratch.MakeDir("fs");
  std::filesystem::rename(scratch.Path("elsewhere/ZURICH.ZNL"), scratch.Path("fs/ZURICH.ZNL"));
  std::filesystem::create_directory_symlink(scratch.Path("elsewhere"), scratch.Path("fs/scenery"));
  const auto before = BglFiles(scratch.Path("elsewhere"));
  ASSERT_EQ(PreviewWithJournal(scratch, "fs", "undo.jsonl").exit_code, 0);
  ASSERT_EQ(RunIn(scratch, "fs", "").exit_code, 0);
  ASSERT_NE(BglFiles(scratch.Path("elsewhere")), before);
  const ProcessResult r = Restore(scratch, {"undo.jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("scenery/LSZH.BGL: 14 restored"), std::string::npos) << r.out;
  EXPECT_EQ(BglFiles(scratch.Path("elsewhere")), before);
}

}  // namespace
}  // namespace zw::e2e
