#include "platform/console_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/memory_output.h"

namespace zw {
namespace {

// Writes every operation as a short word, for comparing whole runs.
struct RecordingSink : ConsoleSink {
  void Text(std::string_view utf8) override { ops.push_back("T:" + std::string(utf8)); }
  void LineEnd() override { ops.push_back("NL"); }
  void Bell() override { ops.push_back("BEL"); }
  void Colors(int fg, int bg) override {
    ops.push_back("C:" + std::to_string(fg) + "/" + std::to_string(bg));
  }
  void ClearScreen() override { ops.push_back("CLS"); }
  void Home() override { ops.push_back("HOME"); }
  std::vector<std::string> ops;
};

using Ops = std::vector<std::string>;

// What Console writes for the banner's colours, the clear screen and the
// reset at the end comes back as the palette numbers it was given.
TEST(ConsoleStreamTest, ConsoleOutputComesBackAsItsOperations) {
  MemoryOutput out(/*is_terminal=*/true);
  Console console(out);
  console.Clear();
  console.EndLine();
  console.SetColors(kYellow, kLightRed);  // background 12 shows as 4
  console.PrintLine("Zonewipe V 1.0.9");
  console.SetForeground(kWhite);  // keeps the red background
  console.Print("47\xC2\xB0");
  console.SetColors(kLightGrey, kBlue);
  console.Print("x");
  console.SetColors(kLightMagenta, kBlack);
  console.Print("y");
  console.Bell();
  console.ResetAttributes();

  RecordingSink sink;
  ConsoleStream stream(sink);
  stream.Feed(out.text);
  EXPECT_EQ(sink.ops, (Ops{"C:7/0", "CLS", "HOME", "NL", "C:14/4", "T:Zonewipe V 1.0.9",
                           "C:14/0", "NL", "C:15/4", "T:47\xC2\xB0", "C:7/1", "T:x",
                           "C:13/0", "T:y", "BEL", "C:-1/-1"}));
}

// The same stream fed in pieces cut anywhere, inside escape sequences too,
// gives the same operations (texts may come in more parts).
TEST(ConsoleStreamTest, SequencesCutBetweenCallsAreCompleted) {
  const std::string bytes = "\x1b[0;93;41mAB\x1b[2J\x1b[H\x1b[36mC\nD\a\x1b[0m";
  RecordingSink whole;
  ConsoleStream(whole).Feed(bytes);
  auto joined = [](const Ops& ops) {
    Ops out;
    for (const std::string& op : ops) {
      if (op.rfind("T:", 0) == 0 && !out.empty() && out.back().rfind("T:", 0) == 0)
        out.back() += op.substr(2);
      else
        out.push_back(op);
    }
    return out;
  };
  EXPECT_EQ(whole.ops, (Ops{"C:14/4", "T:AB", "CLS", "HOME", "C:3/4", "T:C", "NL", "T:D", "BEL",
                            "C:-1/-1"}));
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    RecordingSink parts;
    ConsoleStream stream(parts);
    stream.Feed(bytes.substr(0, cut));
    stream.Feed(bytes.substr(cut));
    EXPECT_EQ(joined(parts.ops), whole.ops);
  }
}

}  // namespace
}  // namespace zw
