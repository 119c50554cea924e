// The on-screen keyboard of the shell: it comes up over the dialog layer when a text field takes
// the focus and goes when the field loses it, its keys type into the field, the focused field
// stays above it, and its Enter submits as the hardware Enter does (the voucher box).
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickItem>

#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/Translations.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

// The keyboard of a shown shell page, driven by taps on its keys.
class Keyboard {
 public:
  explicit Keyboard(test::ShownPage& page) : page_(page), panel_(page.Find("inputPanel")) {}

  QQuickItem* Panel() const { return panel_; }
  bool Up() const { return panel_ && panel_->property("active").toBool() && panel_->isVisible(); }
  bool WaitUp(bool up) {
    return test::SpinUntil([&] { return Up() == up; });
  }
  // The key of the current layout that enters `c` (either case), or the key with that key code.
  QQuickItem* KeyFor(QChar c, int keyCode = 0) const {
    QList<QQuickItem*> keys;
    Collect(panel_, keys);
    for (QQuickItem* key : keys) {
      if (keyCode && key->property("key").toInt() == keyCode) return key;
      if (!keyCode && key->property("text").toString().compare(QString(c), Qt::CaseInsensitive) == 0) return key;
    }
    return nullptr;
  }
  void TapKey(QQuickItem* key) {
    page_.Tap(key);
    test::Spin(std::chrono::milliseconds(20));
  }
  // Taps the keys of `text`, switching to the symbols layout for a character the letters lack.
  void Type(const QString& text) {
    for (QChar c : text) {
      QQuickItem* key = nullptr;
      test::SpinUntil([&] { return (key = KeyFor(c)) != nullptr; }, std::chrono::milliseconds(300));
      if (!key) {
        TapKey(KeyFor({}, Qt::Key_Context1));  // the symbols layout
        test::SpinUntil([&] { return (key = KeyFor(c)) != nullptr; }, std::chrono::seconds(1));
      }
      ASSERT_TRUE(key) << "no key for " << QString(c).toStdString();
      TapKey(key);
    }
  }
  void Enter() { TapKey(KeyFor({}, Qt::Key_Return)); }

 private:
  // The shown keys (items with a key code and a text) under `item`.
  static void Collect(QQuickItem* item, QList<QQuickItem*>& out) {
    if (!item || !item->isVisible()) return;
    if (item->property("key").isValid() && item->property("text").isValid()) out.push_back(item);
    for (QQuickItem* child : item->childItems()) Collect(child, out);
  }

  test::ShownPage& page_;
  QQuickItem* panel_;
};

QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

class OnScreenKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogManager::ResetForTests();
    StateManager::ResetForTests();
    page_ = std::make_unique<test::ShownPage>("Quendel.qml");
    ASSERT_TRUE(page_->Root());
    keyboard_ = std::make_unique<Keyboard>(*page_);
    ASSERT_TRUE(keyboard_->Panel());
  }
  void TearDown() override {
    keyboard_.reset();
    page_.reset();
    Translations::ApplyLanguage("en-US");
    DialogManager::ResetForTests();
    StateManager::ResetForTests();
  }
  QQuickItem* Shown(const QString& name) const {
    for (QQuickItem* item : page_->FindAll(name))
      if (item->isVisible()) return item;
    return nullptr;
  }

  std::unique_ptr<test::ShownPage> page_;
  std::unique_ptr<Keyboard> keyboard_;
};

// A text dialog focuses its field: the keyboard comes up above the dialog, the field stays in
// view, the keys type, Enter confirms; with the dialog closed the keyboard goes. In both
// languages of the terminal.
TEST_F(OnScreenKeyboardTest, ATextDialogIsFilledAndConfirmedOnTheKeyboard) {
  for (const char* language : {"en-US", "zh-Hant"}) {
    SCOPED_TRACE(language);
    Translations::ApplyLanguage(language);
    EXPECT_FALSE(keyboard_->Up());
    auto task = DialogManager::PromptNoKeypadInputDialog(std::string("Note"), std::string("For the kitchen"),
                                                         std::string(), std::nullopt);
    ASSERT_TRUE(test::SpinUntil([&] { return Shown("inputValue") != nullptr; }));
    QQuickItem* field = Shown("inputValue");
    ASSERT_TRUE(keyboard_->WaitUp(true));

    // Above the dialog's layer: the keyboard is the last layer of the shell.
    const QRectF keys = SceneRect(keyboard_->Panel());
    EXPECT_GE(keys.top(), 0);
    EXPECT_LE(keys.bottom(), page_->Window()->height() + 0.5);
    EXPECT_LE(SceneRect(field).bottom(), keys.top());
    EXPECT_GE(SceneRect(field).top(), 0);
    EXPECT_LE(SceneRect(Shown("confirmBtn")).bottom(), keys.top());  // the dialog's buttons too
    EXPECT_EQ(page_->Root()->childAt(keys.center().x(), keys.center().y()), keyboard_->Panel());

    keyboard_->Type("soup");
    EXPECT_EQ(field->property("text").toString().toLower(), "soup");
    if (std::string(language) == "en-US") page_->Screenshot("keyboard-over-dialog");

    keyboard_->Enter();
    ASSERT_TRUE(test::SpinUntil([&] { return task.isReady(); }));
    const DialogResponse answer = QCoro::waitFor(std::move(task));
    EXPECT_EQ(answer.Result, DiagResult::Primary);
    ASSERT_TRUE(answer.Data.has_value());
    EXPECT_EQ(QString::fromStdString(std::any_cast<std::string>(answer.Data)).toLower(), "soup");
    EXPECT_TRUE(keyboard_->WaitUp(false));
  }
}

// Focus moving from the field to a control that takes no text puts the keyboard away; a tap on
// the field brings it back.
TEST_F(OnScreenKeyboardTest, TheKeyboardFollowsTheTextFocus) {
  auto task = DialogManager::PromptNoKeypadInputDialog(std::string("Note"), std::nullopt, std::string(), std::nullopt);
  ASSERT_TRUE(test::SpinUntil([&] { return Shown("inputValue") != nullptr; }));
  QQuickItem* field = Shown("inputValue");
  ASSERT_TRUE(keyboard_->WaitUp(true));

  page_->Root()->forceActiveFocus();
  EXPECT_TRUE(keyboard_->WaitUp(false));
  page_->Tap(field);
  EXPECT_TRUE(keyboard_->WaitUp(true));

  page_->Tap(Shown("cancelBtn"));
  ASSERT_TRUE(test::SpinUntil([&] { return task.isReady(); }));
  EXPECT_NE(QCoro::waitFor(std::move(task)).Result, DiagResult::Primary);
  EXPECT_TRUE(keyboard_->WaitUp(false));
}

// The voucher box inside the shell: a voucher typed on the keyboard and entered with its Enter
// is applied to the order.
class VoucherKeyboardTest : public testing::PaymentFixture {
 protected:
  void TearDown() override {
    if (view_) view_->setParentItem(nullptr);
    delete view_;
    page_.reset();
    PaymentFixture::TearDown();
  }
  std::unique_ptr<test::ShownPage> page_;
  QQuickItem* view_ = nullptr;
};

TEST_F(VoucherKeyboardTest, AVoucherTypedOnTheKeyboardIsAppliedByItsEnter) {
  Locked(2);
  page_ = std::make_unique<test::ShownPage>("Quendel.qml");
  ASSERT_TRUE(page_->Root());
  QQmlComponent component(&test::Engine(), ModuleUrl(QStringLiteral("VoucherView.qml")));
  view_ = qobject_cast<QQuickItem*>(component.create());
  ASSERT_TRUE(view_) << component.errorString().toStdString();
  view_->setParentItem(page_->Find("frame"));
  QQuickItem* box = page_->Find("voucherCodeBox");
  ASSERT_TRUE(box);

  Keyboard keyboard(*page_);
  page_->Tap(box);
  ASSERT_TRUE(keyboard.WaitUp(true));
  keyboard.Type("V-100");
  EXPECT_EQ(box->property("text").toString().toUpper(), "V-100");
  keyboard.Enter();

  ASSERT_TRUE(test::SpinUntil([&] { return page_->Find("deleteVoucher_0") != nullptr; }));
  const auto sent = Request("POST /v2/Payment/voucher");
  EXPECT_NE((sent.Target + sent.Body).find("V-100"), std::string::npos);
  EXPECT_EQ(box->property("text").toString(), "");
}

}  // namespace
}  // namespace velk
