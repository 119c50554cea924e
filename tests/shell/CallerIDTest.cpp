/*
 * Checks how a port setting selects a caller ID source, how serial and LAN text become a caller's
 * number and name, and how calls wait until they are taken. The serial parser keeps state between
 * feeds and delivers a call once its record set is complete or flushed; the LAN parser works on
 * one whole text at a time. Both produce the same caller record, which decides whether a card is
 * shown and supplies its parameters. The last test maps port names to device paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/core/OutsideText.h"
#include "shell/core/CallerID.h"

namespace velk {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The setting is searched for a marker anywhere in the text, with regard to case: "MyCOMPort"
// counts as serial, "com3" as invalid. Absent and empty both mean disabled, not invalid.
TEST(CallerID, SourceChosenByPortSetting) {
  struct Row {
    std::optional<std::string> Port;
    CallerIDSource Source;
    const char* Status;
  };
  const Row rows[] = {
      {std::nullopt, CallerIDSource::None, "Caller ID Disabled"},
      {"", CallerIDSource::None, "Caller ID Disabled"},
      {"COM3", CallerIDSource::Serial, "Listening COM"},
      {"com3", CallerIDSource::Invalid, "Invalid Port"},  // case-sensitive
      {"MyCOMPort", CallerIDSource::Serial, "Listening COM"},
      {"UDP", CallerIDSource::Lan, "Listening UDP"},
      {"USB1", CallerIDSource::Usb, "Listening USB"},
      {"COMUDP", CallerIDSource::Serial, "Listening COM"},  // "COM" is tested first
      {"LAN", CallerIDSource::Invalid, "Invalid Port"},
  };
  for (const auto& r : rows) {
    const auto choice = ChooseCallerIDSource(r.Port);
    EXPECT_EQ(choice.Source, r.Source) << r.Port.value_or("(none)");
    EXPECT_EQ(choice.Status, r.Status) << r.Port.value_or("(none)");
  }
}

// A modem's record set: date, time, number and name, each ended by CR LF.
const std::string Burst = "\r\nDATE = 0321\r\nTIME = 1405\r\nNMBR = 5035550143\r\nNAME = SMITH, ANN\r\n";

TEST(CallerID, SerialRecordSetIsTakenOnceCompleteHoweverItIsSplit) {
  // Tries every split, including before the first and after the last character, where one of the
  // two feeds is empty.
  for (std::size_t cut = 0; cut <= Burst.size(); ++cut) {
    SerialCallerIDParser parser;
    auto results = parser.Feed(Burst.substr(0, cut));
    const auto rest = parser.Feed(Burst.substr(cut));
    // Which feed completes the set depends on the cut, so the results of both are joined before
    // counting.
    results.insert(results.end(), rest.begin(), rest.end());
    ASSERT_EQ(results.size(), 1u) << "cut at " << cut;
    ASSERT_TRUE(results[0].Call) << "cut at " << cut;
    const CallerInfo& call = *results[0].Call;
    EXPECT_EQ(call.Number, "5035550143");
    // The name is split at the comma and the blank after it is dropped. Parts are then assigned by
    // position: the first becomes FName, the second LName.
    EXPECT_EQ(call.NameParts, (std::vector<std::string>{"SMITH", "ANN"}));  // no carriage return
    EXPECT_EQ(call.DisplayName(), "SMITH ANN");
    EXPECT_EQ(call.Params(), (Params{{"Phone", "5035550143"}, {"FName", "SMITH"}, {"LName", "ANN"}}));
    // The recorded text has no blanks around the equals sign, although the modem sent "NMBR =
    // 5035550143".
    EXPECT_NE(results[0].Text.find("NMBR=5035550143"), std::string::npos);
    EXPECT_FALSE(parser.Pending());
  }
}

// One parser serves all the steps, so each must leave it without a pending set or the next step's
// count would be wrong.
TEST(CallerID, SerialRecordsWithoutNameShortNumbersAndNoise) {
  SerialCallerIDParser parser;
  // Noise before a call is ignored; a set without a name waits for the line to go quiet.
  EXPECT_TRUE(parser.Feed("RING\r\nOK\r\n").empty());
  EXPECT_FALSE(parser.Pending());
  // A number has arrived but no name, and a name could still follow, so the parser holds the set
  // back until a flush or the next set.
  EXPECT_TRUE(parser.Feed("DATE=0321\r\nNMBR=8005551212\r\n").empty());
  EXPECT_TRUE(parser.Pending());
  auto flushed = parser.Flush();
  ASSERT_EQ(flushed.size(), 1u);
  ASSERT_TRUE(flushed[0].Call);
  EXPECT_EQ(flushed[0].Call->Number, "8005551212");
  EXPECT_TRUE(flushed[0].Call->NameParts.empty());
  EXPECT_EQ(flushed[0].Call->Params(), (Params{{"Phone", "8005551212"}, {"FName", ""}, {"LName", ""}}));

  // The next set's date ends a set left without a name.
  auto two = parser.Feed("NMBR=8005551212\r\nDATE=0322\r\nNMBR=5035550143\r\nNAME=DOE,JO\r\n");
  // The first set is delivered when the second DATE arrives, the second when its NAME line ends.
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].Call->Number, "8005551212");
  EXPECT_EQ(two[1].Call->NameParts, (std::vector<std::string>{"DOE", "JO"}));

  // Nine characters: a recorded failure, no call.
  auto shortOne = parser.Feed("NMBR = 503555014\r\nNAME = X\r\n");
  // The set still gives a result, with an error in place of the call, so the failure can be
  // recorded.
  ASSERT_EQ(shortOne.size(), 1u);
  EXPECT_FALSE(shortOne[0].Call);
  EXPECT_NE(shortOne[0].Error.find("too short"), std::string::npos);

  // Nothing to flush without a number; a line that never ends is dropped, not kept.
  EXPECT_TRUE(parser.Flush().empty());
  EXPECT_TRUE(parser.Feed(std::string(3 * SerialCallerIDParser::MaxBuffered, 'x')).empty());
  // The leading line break ends the overlong line; the set after it is then read normally.
  auto after = parser.Feed("\r\nNMBR=5035550143\r\nNAME=A\r\n");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Call->Number, "5035550143");
}

// The first 21 characters are skipped and the rest is split at blanks, a run of blanks counting as
// one. The tenth field is the number and later fields are the name. In the first row "01" to "PM"
// are nine fields, so 503-555-0143 is the tenth. Bars at the end are removed.
TEST(CallerID, LanTextFields) {
  const std::string header(21, 'H');
  struct Row {
    std::string Text;
    std::string Number;
    std::vector<std::string> Name;
  };
  const Row rows[] = {
      {header + "01 I S 0000 G A1 03/21 02:05 PM 503-555-0143 ANN SMITH", "503-555-0143", {"ANN", "SMITH"}},
      {header + "1 2 3 4 5 6 7 8 9 5035550143 JO DOE|||", "5035550143", {"JO", "DOE"}},
      {header + "1  2 3 4 5 6 7 8 9   5035550143", "5035550143", {}},
      {header + "1 2 3 4 5 6 7 8 9", "", {}},  // fewer than 10 fields
      {std::string(20, 'H'), "", {}},
      {"", "", {}},
  };
  for (const auto& r : rows) {
    const auto info = ParseLanCallerText(r.Text);
    EXPECT_EQ(info.Number, r.Number) << r.Text;
    EXPECT_EQ(info.NameParts, r.Name) << r.Text;
  }
  const auto info = ParseLanCallerText(rows[0].Text);
  EXPECT_TRUE(info.ShowsCard());
  EXPECT_EQ(info.DisplayName(), "ANN SMITH");
  // The number keeps its hyphens in the record but loses them in the parameters.
  EXPECT_EQ(info.Params(), (Params{{"Phone", "5035550143"}, {"FName", "ANN"}, {"LName", "SMITH"}}));
  std::string logged;
  ParseLanCallerText(header + "rest", &logged);
  EXPECT_EQ(logged, "rest");
}

// The limit counts characters, not bytes, and covers the name as a whole: the long first part uses
// it up, so SMITH and ANN disappear. The logged text is not shortened.
TEST(CallerID, LongNumbersAndNamesAreKeptToTheOutsideTextLengthAndLoggedWhole) {
  const std::string digits(60000, '5');
  std::string accented;  // two bytes a character: the cut must not split one
  for (int i = 0; i < 1000; ++i) accented += "\xC3\xA9";
  const std::string rest = "1 2 3 4 5 6 7 8 9 " + digits + " " + accented + " SMITH";
  std::string logged;
  const auto lan = ParseLanCallerText(std::string(21, 'H') + rest, &logged);
  EXPECT_EQ(logged, rest);
  EXPECT_EQ(lan.Number, digits.substr(0, MaxOutsideTextChars));
  // Each accented character takes two bytes, so the limit in characters is twice as many bytes.
  EXPECT_EQ(lan.NameParts, std::vector<std::string>{accented.substr(0, 2 * MaxOutsideTextChars)});
  EXPECT_TRUE(lan.ShowsCard());

  SerialCallerIDParser parser;
  const std::string name(3000, 'A');
  const auto serial = parser.Feed("NMBR=5035550143\r\nNAME=" + name + ",ANN\r\n");
  ASSERT_EQ(serial.size(), 1u);
  ASSERT_TRUE(serial[0].Call);
  EXPECT_EQ(serial[0].Call->NameParts, std::vector<std::string>{name.substr(0, MaxOutsideTextChars)});
  EXPECT_NE(serial[0].Text.find(name + ",ANN"), std::string::npos);  // what telemetry records
}

// Push returns true only when the queue was empty. After the first three numbers, 0001 comes again
// and moves to the end with its new name, then 0003 does the same, leaving 0002, 0001, 0003.
TEST(CallerID, PendingCallsKeepTheNewestDistinctNumbers) {
  PendingCalls pending(3);
  EXPECT_TRUE(pending.Push({"5035550001", {"OLD"}}));  // the first one wakes the taker
  for (const CallerInfo& call : std::vector<CallerInfo>{
           {"5035550002", {}}, {"5035550003", {}}, {"5035550001", {"NEW"}}, {"5035550003", {}}})
    EXPECT_FALSE(pending.Push(call));
  // A repeat replaces its older entry, so three numbers stay.
  EXPECT_EQ(pending.TakeAll(), (std::vector<CallerInfo>{{"5035550002", {}}, {"5035550001", {"NEW"}}, {"5035550003", {}}}));
  EXPECT_EQ(pending.Size(), 0u);

  EXPECT_TRUE(pending.Push({"5035550004", {}}));  // empty again: the taker is woken again
  for (const char* number : {"5035550005", "5035550006", "5035550007"}) pending.Push({number, {}});
  // A fourth distinct number exceeds the capacity of three, so the oldest, 0004, is dropped.
  EXPECT_EQ(pending.TakeAll(), (std::vector<CallerInfo>{{"5035550005", {}}, {"5035550006", {}}, {"5035550007", {}}}));
}

// Blanks do not count towards the ten characters, and a name without a number is not enough.
TEST(CallerID, CardNeedsTenCharacters) {
  EXPECT_FALSE((CallerInfo{"503555014", {}}).ShowsCard());
  EXPECT_FALSE((CallerInfo{"          ", {}}).ShowsCard());
  EXPECT_FALSE((CallerInfo{"", {"A"}}).ShowsCard());
  EXPECT_TRUE((CallerInfo{"5035550143", {}}).ShowsCard());
}

// COMn maps to /dev/ttyS(n-1), so COM1 gives ttyS0 and COM10 gives ttyS9. An entry in the table
// comes first: COM3 gives ttyUSB0, not ttyS2. Zero, a leading zero, four digits, lower case, or
// other text before or after COM give an empty path.
TEST(CallerID, SerialDevicePathFromInstallationSettings) {
  InstallationSettings s;
  s.SerialPorts["COM3"] = "/dev/ttyUSB0";
  const std::pair<const char*, const char*> rows[] = {
      {"COM1", "/dev/ttyS0"}, {"COM10", "/dev/ttyS9"}, {"COM3", "/dev/ttyUSB0"}, {"COM0", ""},   {"COM", ""},
      {"COM01", ""},          {"COMX", ""},            {"xCOM1", ""},             {"COM1234", ""}, {"com1", ""},
  };
  for (const auto& [name, path] : rows) EXPECT_EQ(s.SerialDevicePath(name), path) << name;

  // The table is part of the installation file.
  const auto file = LocalFolder::File("installation-serial-test.json");
  Installation::Save(file, s);
  const auto loaded = Installation::Load(file);
  EXPECT_EQ(loaded.Settings.SerialPorts, s.SerialPorts);
}

}  // namespace
}  // namespace velk
