// The converters and template selectors as QML sees them: Qt values in and out, bindings that
// follow a theme load, a language switch and a data reload, reverse conversions that never throw.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QQmlComponent>
#include <QQmlContext>

#include <memory>

#include "ViewsHarness.h"
#include "model/Enums.h"
#include "model/Staff.h"
#include "shell/ConvertBridge.h"
#include "shell/ThemeManager.h"
#include "shell/Translations.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

// Checks ConvertBridge from both sides: by direct calls with QVariant values, and through small
// QML items whose properties call it as Convert. This helper compiles such an item and hands its
// ownership to the caller. A failed compile is reported with the QML error and gives null, so
// callers assert on the result before reading properties. Bindings are then read back as ordinary
// properties, before and after a theme change, to show that they were evaluated again.
std::unique_ptr<QObject> Create(const QByteArray& qml) {
  QQmlComponent component(&test::Engine());
  // The two imports come first, so line numbers in a QML error are two higher than in the snippet.
  component.setData("import QtQuick\nimport VelkPos\n" + qml, QUrl("qrc:/ConvertBridgeTest.qml"));
  std::unique_ptr<QObject> object(component.create());
  // A fatal assertion cannot be used in a function that returns a value, hence the non-fatal
  // check.
  EXPECT_TRUE(object) << component.errorString().toStdString();
  return object;
}

// The theme is static state and one test switches it to dark, so it is reset on both sides of each
// test.
class ConvertBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ThemeManager::ResetForTests(); }
  void TearDown() override { ThemeManager::ResetForTests(); }
};

TEST_F(ConvertBridgeTest, QtValuesInAndOut) {
  auto* c = ConvertBridge::Instance();
  EXPECT_EQ(c->to("VisibilityConverter", 0), QVariant(false));
  EXPECT_EQ(c->to("VisibilityConverter", QString("x")), QVariant(true));
  EXPECT_EQ(c->to("VisibilityConverter", QVariant()), QVariant(false));
  // Negative one gives false, so a number has to be above zero to show, not merely differ from it.
  EXPECT_EQ(c->to("VisibilityConverter", QVariant::fromValue(Decimal::Parse("-1"))), QVariant(false));
  EXPECT_EQ(c->to("VisibilityConverter", QVariant::fromValue(OrderStatus::Closed)), QVariant(true));
  auto staff = std::make_shared<Staff>();
  staff->Active = true;
  EXPECT_EQ(c->to("VisibilityConverter", QVariant::fromValue(staff)), QVariant(true));
  EXPECT_EQ(c->to("CurrencyConverter", QVariant::fromValue(Decimal::Parse("12.5"))).toString(), "$12.50");
  // The time of day is dropped and the month comes first: 4 March 2021 at 14:05 becomes
  // 03/04/2021.
  EXPECT_EQ(c->to("DateFormatter", QDateTime(QDate(2021, 3, 4), QTime(14, 5))).toString(), "03/04/2021");
  EXPECT_EQ(c->to("SortConvert", QVariant::fromValue(SortOrder::Descending)).toString(), QString(QChar(0xF33D)));
  // The limit arrives as text while the value is an int; they are compared as numbers, and 6 is
  // greater than 5.
  EXPECT_EQ(c->to("VisibilityGreaterThanConverter", 6, QString("5")), QVariant(true));
  // Colours are compared with what the theme manager holds now, not with fixed values, so a change
  // of palette does not break these checks.
  EXPECT_EQ(c->to("GrayColorConverter", true).value<QColor>(), ThemeManager::GrayBrush());
  EXPECT_EQ(c->to("SelectedColorFormatter", true).value<QColor>(), ThemeManager::Resource("ThemeOnColor1"));
  EXPECT_EQ(c->to("StatusColorConvert", QString("open")).value<QColor>(), ThemeManager::Resource("Highlight"));
  EXPECT_TRUE(ThemeManager::Resource("CombinedColor").isValid());
  EXPECT_EQ(c->to("VerticalAlignmentTopConverter", false, QString("bottom")).toInt(), int(Qt::AlignBottom));
  EXPECT_EQ(c->to("Grid1OrNoneConverter", true).toDouble(), 1.0);
  EXPECT_FALSE(c->to("EnumBoolConverter", 3, QString("x")).isValid());  // unset

  // Reverse conversions: values, unset, and the unsupported ones as undefined, never a throw.
  EXPECT_EQ(c->back("CustomerPhoneFormatter", QString("503-555-0143")).toString(), "5035550143");
  EXPECT_EQ(c->back("DecimalToStringConvert", QString("12.5")).value<Decimal>(), Decimal::Parse("12.5"));
  // The fourth argument names the target enum, which a plain 0 and the text "Ascending" cannot
  // convey by themselves.
  EXPECT_EQ(c->back("ToNumberConverter", 0, QString("Ascending"), "SortOrder").toInt(), int(SortOrder::Ascending));
  // An invalid QVariant is what QML receives as undefined.
  EXPECT_FALSE(c->back("VisibilityGreaterThanConverter", 1).isValid());
  EXPECT_FALSE(c->back("CustomerConverter", QString("x")).isValid());
  EXPECT_FALSE(c->back("CurrencyConverter", QString("$1")).isValid());
}

TEST_F(ConvertBridgeTest, BindingsFollowThemeLanguageAndData) {
  // QML evaluates a binding again only when a property it read has changed. The other arguments
  // here are constants, so passing Convert.revision is what ties the first three bindings to the
  // bridge; without it they would keep their first value. The undefined before it fills the place
  // of the converter parameter.
  auto object = Create(R"(
    Item {
      property color selected: Convert.to("SelectedColorFormatter", true, undefined, Convert.revision)
      property bool shown: Convert.to("VisibilityConverter", 1, undefined, Convert.revision)
      property string money: Convert.to("CurrencyNoZeroConvert", 0, undefined, Convert.revision)
      property var back: Convert.back("MinutesDurationConverter", "1:00")
      property string picked: Convert.intPropertyTemplate({Kind: 2}, "3.Kind",
                                  {TemplateDefault: "Plain.qml", TemplateTwo: "Two.qml"})
      property string unmatched: Convert.trueFalsePropertyTemplate({Done: 1}, "Done",
                                  {TrueProperty: "Yes.qml", FalseProperty: "No.qml"})
      property string first: Convert.firstTemplate(0, {FirstItem: "First.qml", OtherItem: "Other.qml"})
      property string chosen: Convert.selectedTemplate(true, {SelectedItem: "Sel.qml", DefaultItem: "Def.qml"})
    })");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->property("shown").toBool());
  EXPECT_EQ(object->property("money").toString(), "?");
  EXPECT_FALSE(object->property("back").isValid());
  // Kind is 2, which selects TemplateTwo; the leading "3." in the path does not get in the way.
  EXPECT_EQ(object->property("picked").toString(), "Two.qml");
  EXPECT_EQ(object->property("unmatched").toString(), "No.qml");  // an int is not a bool property
  EXPECT_EQ(object->property("first").toString(), "First.qml");
  EXPECT_EQ(object->property("chosen").toString(), "Sel.qml");

  // The colour is copied now because the property itself will change with the theme.
  const QColor light = object->property("selected").value<QColor>();
  EXPECT_EQ(light, ThemeManager::Resource("ThemeOnColor1"));
  ThemeManager::SetDarkMode(true);
  ThemeManager::LoadTheme(std::nullopt);
  // The property is read straight after the load with no event loop in between, so the bridge has
  // to raise its revision during the load.
  const QColor dark = object->property("selected").value<QColor>();
  EXPECT_EQ(dark, ThemeManager::Resource("ThemeOnColor1"));
  // Matching the theme's colour is not enough by itself; the difference shows that the load really
  // changed it.
  EXPECT_NE(dark, light);

  int revision = ConvertBridge::Instance()->revision();
  Translations::LanguageChanged();
  EXPECT_GT(ConvertBridge::Instance()->revision(), revision);
  // Reading the revision again makes the next check measure the data reload alone. Only growth is
  // required, not a step of exactly one.
  revision = ConvertBridge::Instance()->revision();
  ConvertBridge::DataReloaded();
  EXPECT_GT(ConvertBridge::Instance()->revision(), revision);
}

TEST_F(ConvertBridgeTest, PropertySelectorsReadQObjectProperties) {
  auto object = Create("Item { property int kind: 3; property bool done: true; property string name: \"n\" }");
  ASSERT_TRUE(object);
  // The variant holds a plain pointer, so the object must stay alive for as long as the item is
  // used.
  const QVariant item = QVariant::fromValue(object.get());
  // Both selectors share this map, and each looks up its own keys in it.
  const QVariantMap templates{{"TemplateThree", "Three.qml"}, {"TemplateDefault", "Plain.qml"},
                              {"TrueProperty", "Yes.qml"}, {"FalseProperty", "No.qml"}};
  auto* c = ConvertBridge::Instance();
  EXPECT_EQ(c->intPropertyTemplate(item, "kind", templates).toString(), "Three.qml");
  // The last part of the path decides: "name" is a string with no "kind" of its own, yet the
  // item's kind of 3 is found.
  EXPECT_EQ(c->intPropertyTemplate(item, "name.kind", templates).toString(), "Three.qml");
  // An unknown property and an empty path both fall back to TemplateDefault instead of failing.
  EXPECT_EQ(c->intPropertyTemplate(item, "missing", templates).toString(), "Plain.qml");
  EXPECT_EQ(c->intPropertyTemplate(item, "", templates).toString(), "Plain.qml");
  EXPECT_EQ(c->trueFalsePropertyTemplate(item, "done", templates).toString(), "Yes.qml");
  // The int 3 is not taken as true, although it is not zero; only a bool property can select
  // TrueProperty here.
  EXPECT_EQ(c->trueFalsePropertyTemplate(item, "kind", templates).toString(), "No.qml");
}

}  // namespace
}  // namespace velk
