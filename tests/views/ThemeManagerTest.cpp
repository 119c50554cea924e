// Theme choice, the merged dictionary replaced on each load, colour texts, and the colours QML
// reads through the singleton.
#include <gtest/gtest.h>

#include <QQmlComponent>

#include "ViewsHarness.h"
#include "model/core/ColorParse.h"
#include "shell/ThemeManager.h"

namespace velk {
namespace {

// The theme and the dark mode are static and shared by the whole process, so they are reset before
// each test and again afterwards for whatever runs next.
class ThemeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ThemeManager::ResetForTests(); }
  void TearDown() override { ThemeManager::ResetForTests(); }
};

TEST_F(ThemeManagerTest, ChoosesByDarkModeThenTheBranchSettingLowerCased) {
  struct Case {
    bool dark;
    std::optional<std::string> setting;
    std::optional<QString> theme;
  };
  // Dark mode wins over any setting. Otherwise the setting is lower-cased and must match whole, by
  // name or by colour: "#E592A8" finds Rose, while " rose" with its space finds nothing.
  const Case cases[] = {
      {true, "Rose", "Dark"},      {false, "ROSE", "Rose"},     {false, "#E592A8", "Rose"},
      {false, "waves", "Waves"},   {false, "#2e4371", "Waves"}, {false, "kolva", "Kolva"},
      {false, "#89B333", "Frog"},  {false, "#000000", "Dark"},  {false, "seabreeze", std::nullopt},
      {false, "#6cbebf", std::nullopt}, {false, " rose", std::nullopt}, {false, std::nullopt, std::nullopt},
      {true, std::nullopt, "Dark"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThemeManager::ChooseTheme(c.dark, c.setting), c.theme) << c.setting.value_or("<none>");
  }
}

TEST_F(ThemeManagerTest, DefaultLookFromLaunchAndEachLoadReplacesTheLastTheme) {
  // This is read before any LoadTheme, so the default look has to be there from the start.
  const QColor defaultPrimary = ThemeManager::PrimaryBrush();
  ASSERT_TRUE(defaultPrimary.isValid());
  EXPECT_EQ(defaultPrimary, QColor(0x6C, 0xBE, 0xBF));

  ThemeManager::LoadTheme(std::optional<std::string>("rose"));
  EXPECT_EQ(ThemeManager::PrimaryBrush(), QColor(0xE5, 0x92, 0xA8));
  EXPECT_EQ(ThemeColors::PrimaryBrush(), (Color{255, 0xE5, 0x92, 0xA8}));  // what records read

  ThemeManager::LoadTheme(std::optional<std::string>("frog"));
  EXPECT_EQ(ThemeManager::PrimaryBrush(), QColor(0x89, 0xB3, 0x33));

  // A setting naming no theme brings the default look back (the earlier theme is not kept).
  ThemeManager::LoadTheme(std::optional<std::string>("seabreeze"));
  EXPECT_EQ(ThemeManager::PrimaryBrush(), defaultPrimary);

  ThemeManager::SetDarkMode(true);
  ThemeManager::LoadTheme(std::optional<std::string>("rose"));
  // The setting says rose, but dark mode was turned on first and decides.
  EXPECT_EQ(ThemeManager::Instance()->themeName(), "Dark");
  EXPECT_NE(ThemeManager::Resource("ThemeBackgroundColor"), QColor(0xF2, 0xF4, 0xF7));
}

TEST_F(ThemeManagerTest, FixedBrushesAndEveryResourceBrushHaveAColourInEveryTheme) {
  EXPECT_EQ(ThemeManager::GrayBrush(), QColor(200, 200, 200, 255));
  EXPECT_EQ(ThemeManager::WhiteBrush(), QColor(255, 255, 255, 255));
  EXPECT_EQ(ThemeManager::BlackBrush(), QColor(0, 0, 0, 255));
  // The last entry names no theme, so the default look is covered as well.
  for (const char* theme : {"dark", "waves", "kolva", "rose", "frog", "seabreeze"}) {
    ThemeManager::LoadTheme(std::optional<std::string>(theme));
    for (const auto& b : ThemeManager::ResourceBrushes) {
      EXPECT_TRUE(ThemeManager::Brush(b.Name).isValid()) << theme << " " << b.Key;
    }
  }
}

TEST_F(ThemeManagerTest, ColourTexts) {
  // No other expected result below equals this colour, so getting it back can only mean the
  // fallback was used.
  const QColor fallback(1, 2, 3);
  // Three digits are doubled: 1, a and 2 become 11, AA and 22, which is 17, 170 and 34.
  EXPECT_EQ(ThemeManager::GetSolidColorBrush("#1a2", fallback), QColor(17, 170, 34, 255));
  // Eight digits start with the alpha, and the hash sign may be left out: 80 is alpha 128 and
  // FF0000 is red.
  EXPECT_EQ(ThemeManager::GetSolidColorBrush("80FF0000", fallback), QColor(255, 0, 0, 128));
  EXPECT_EQ(ThemeManager::GetSolidColorBrush("", std::nullopt), ThemeManager::PrimaryBrush());
  EXPECT_EQ(ThemeManager::GetSolidColorBrush(std::nullopt, fallback), fallback);
  // Text that is not a colour gives full transparency; the fallback is for missing text.
  EXPECT_EQ(ThemeManager::GetSolidColorBrush("zz1234", fallback), QColor(0, 0, 0, 0));
}

// The object is created once and kept over the load, so the new colours can arrive only through
// its bindings. One binding goes through Theme.colors and the other through the PrimaryBrush
// property.
TEST_F(ThemeManagerTest, QmlBindingsFollowALoad) {
  QQmlComponent component(&test::Engine());
  component.setData(R"(import QtQuick
import VelkPos
Rectangle { color: Theme.colors.ThemeColorPrimary; border.color: Theme.PrimaryBrush })",
                    QUrl("qrc:/test/Binding.qml"));
  std::unique_ptr<QObject> o(component.create());
  // create() returns null when the QML does not compile, and the component's error then says why.
  ASSERT_TRUE(o) << component.errorString().toStdString();
  EXPECT_EQ(o->property("color").value<QColor>(), QColor(0x6C, 0xBE, 0xBF));
  ThemeManager::LoadTheme(std::optional<std::string>("waves"));
  EXPECT_EQ(o->property("color").value<QColor>(), QColor(0x2E, 0x43, 0x71));
  EXPECT_EQ(o->property("border").value<QObject*>()->property("color").value<QColor>(), QColor(0x2E, 0x43, 0x71));
}

}  // namespace
}  // namespace velk
