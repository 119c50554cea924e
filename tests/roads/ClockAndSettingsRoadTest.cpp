// Clock-in and clock-out from the home page's clock button, and the terminal settings page from
// the home page, by taps alone: a change saved there holds after the terminal restarts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "RoadHarness.h"
#include "model/LocalFolder.h"
#include "model/core/DateTime.h"

namespace velk::roads {
namespace {

using Json = nlohmann::json;

constexpr int SamID = 2;
constexpr int JordanID = 3;

std::string Local(const DateTime& t) { return t.ToString("yyyy-MM-ddTHH:mm:ss"); }

Json ShiftJson(const std::string& id, const DateTime& start, const DateTime& end, const std::string& title) {
  return Json{{"ID", id}, {"Start", Local(start)}, {"End", Local(end)}, {"Title", title}, {"StaffTypeID", 2}};
}

class ClockAndSettingsRoad : public Road {
 protected:
  bool Checked(const QString& objectName) {
    QQuickItem* item = Find(objectName);
    return item && item->property("checked").toBool();
  }
  Json TerminalFile() {
    std::ifstream in(LocalFolder::File("terminal"));
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false);
  }
  // From the home page through the More menu; the manager's passcode when asked.
  void OpenTerminalSettings() {
    Tap(QStringLiteral("moreButton"));
    Tap(QStringLiteral("terminalEntry"));
    EnterPasscodeIfAsked(QStringLiteral("settingsSaveButton"));
    ASSERT_TRUE(WaitForState(POS_STATE::TERMINAL));
    ASSERT_TRUE(WaitForItem(QStringLiteral("settingsSaveButton")));
  }
};

TEST_F(ClockAndSettingsRoad, ClockInAndOutThenASettingHoldsAfterARestart) {
  // Sam has two shifts today, the later one listed first; Jordan clocked in ten hours ago to a
  // shift that ended two hours ago.
  const DateTime now = DateTime::Now();
  Orders().SetShifts(SamID, Json::array({ShiftJson("late", now.AddHours(5), now.AddHours(9), "Dinner"),
                                         ShiftJson("early", now.AddMinutes(-30), now.AddHours(4), "Lunch")})
                                .dump());
  Orders().SetShifts(JordanID, Json::array({ShiftJson("j1", now.AddHours(-10), now.AddHours(-2), "Day")}).dump());
  Orders().OpenAttendance(JordanID, std::string("j1"), Local(now.AddHours(-10)));

  // ---- Clock in: the passcode, the shift choice, the welcome.
  Tap(QStringLiteral("clockButton"));
  EnterPasscode(1111);
  ASSERT_TRUE(WaitForItem(QStringLiteral("shiftSelectionDialog")));
  EXPECT_TRUE(Shows(QStringLiteral("Select your shift")));
  // Earliest first.
  EXPECT_TRUE(TextOf(QStringLiteral("shiftChoice_0")).startsWith(QStringLiteral("Lunch")));
  EXPECT_TRUE(TextOf(QStringLiteral("shiftChoice_1")).startsWith(QStringLiteral("Dinner")));
  // OK without a choice keeps the dialog open.
  Tap(QStringLiteral("shiftSelectionOkButton"));
  WaitForFrame();
  ASSERT_TRUE(Find(QStringLiteral("shiftSelectionDialog")));
  Screenshot(QStringLiteral("shift-selection"));
  Tap(QStringLiteral("shiftChoice_0"));
  Tap(QStringLiteral("shiftSelectionOkButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("clockSuccessDialog")));
  EXPECT_TRUE(TextOf(QStringLiteral("clockGreetingLine")).contains(QStringLiteral("Sam Lee (Server)")));
  EXPECT_TRUE(TextOf(QStringLiteral("clockPhraseOfTheDay")).startsWith(QStringLiteral("Good ")));
  EXPECT_TRUE(Find(QStringLiteral("clockShiftGrid")));
  EXPECT_FALSE(Find(QStringLiteral("clockAttendanceGrid")));
  Screenshot(QStringLiteral("welcome"));
  EXPECT_TRUE(Orders().IsClockedIn(SamID));
  Tap(QStringLiteral("clockSuccessCloseButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("clockSuccessDialog")); }, "the welcome closes"));

  // ---- Again: before the shift's end, the question, Yes, the goodbye.
  Tap(QStringLiteral("clockButton"));
  EnterPasscode(1111);
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("clockSuccessDialog")));
  EXPECT_TRUE(Find(QStringLiteral("clockAttendanceGrid")));
  EXPECT_TRUE(Shows(QStringLiteral("See you next time!")));
  Screenshot(QStringLiteral("goodbye"));
  EXPECT_FALSE(Orders().IsClockedIn(SamID));
  Tap(QStringLiteral("clockSuccessCloseButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("clockSuccessDialog")); }, "the goodbye closes"));

  // ---- Long past the shift: the overtime dialog; a plain clock-out.
  Tap(QStringLiteral("clockButton"));
  EnterPasscode(2222);
  ASSERT_TRUE(WaitForItem(QStringLiteral("overtimeDialog")));
  EXPECT_EQ(TextOf(QStringLiteral("overtimeHours")), QStringLiteral("2 hrs"));
  Screenshot(QStringLiteral("overtime"));
  Tap(QStringLiteral("overtimeDenyButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("clockSuccessDialog")));
  EXPECT_FALSE(Orders().IsClockedIn(JordanID));
  Tap(QStringLiteral("clockSuccessCloseButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("clockSuccessDialog")); }, "the goodbye closes"));

  // ---- Terminal settings: every tab, the hidden one, one switch changed and saved.
  OpenTerminalSettings();
  Screenshot(QStringLiteral("terminal-settings-general"));
  Tap(QStringLiteral("settingsTab_Card"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("IPSwitch")));  // PAX: the terminal address
  EXPECT_FALSE(Find(QStringLiteral("HSNSwitch")));
  Screenshot(QStringLiteral("terminal-settings-card"));
  Tap(QStringLiteral("settingsTab_Devices"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("PoleDisplayResetButton")));
  Screenshot(QStringLiteral("terminal-settings-devices"));
  EXPECT_FALSE(Find(QStringLiteral("settingsTab_Hidden")));
  for (int press = 0; press <= 7; ++press) Tap(QStringLiteral("settingsRepeatButton"));
  ASSERT_TRUE(WaitForText(QStringLiteral("Solutions Unlocked")));
  Tap(QStringLiteral("okButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("modalNotice")); }, "the notice closed"));
  Tap(QStringLiteral("settingsTab_Hidden"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("LocalServiceIPBox")));
  ASSERT_TRUE(Find(QStringLiteral("CloseAllTransactionsButton")));
  Screenshot(QStringLiteral("terminal-settings-hidden"));
  Tap(QStringLiteral("settingsTab_Screens"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("ShowItemSendTime")));
  ASSERT_FALSE(Checked(QStringLiteral("ShowItemSendTime")));
  Tap(QStringLiteral("ShowItemSendTime"));
  ASSERT_TRUE(WaitFor([&] { return Checked(QStringLiteral("ShowItemSendTime")); }, "the switch turns on"));
  Screenshot(QStringLiteral("terminal-settings-screens"));
  Tap(QStringLiteral("settingsSaveButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
  EXPECT_EQ(TerminalFile()["ShowItemSendTime"], true);
  EXPECT_EQ(TerminalFile()["CreditTerminalType"], 2);

  // ---- The terminal starts again: the switch is still on.
  RestartTerminal();
  OpenTerminalSettings();
  Tap(QStringLiteral("settingsTab_Screens"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("ShowItemSendTime")));
  EXPECT_TRUE(Checked(QStringLiteral("ShowItemSendTime")));
  Tap(QStringLiteral("settingsCancelButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
}

}  // namespace
}  // namespace velk::roads
