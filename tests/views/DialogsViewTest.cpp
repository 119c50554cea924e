// The shared dialogs as they appear on screen, driven by key and tap through the dialog layer
// (which shows the prompts while it exists), with screenshots of the main ones.
#include <gtest/gtest.h>

#include <algorithm>

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "standins/BranchCatalog.h"
#include "views/floor/FloorDialogs.h"
#include "views/online/OnlineOrderDialogs.h"
#include "views/order/OrderDialogs.h"
#include "views/payment/PaymentDialogs.h"
#include "views/pickers/PickerDialogs.h"

namespace velk {
namespace {

using DM = DialogManager;

// Every prompt here follows the same order: start it, wait until its dialog is open, send input,
// and only then wait for the result. QCoro::waitFor blocks the test in an event loop until the
// task is done, so calling it before the tap or key that closes the dialog would leave nobody to
// give the answer.
class DialogsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DM::ResetForTests();
    StateManager::ResetForTests();
    auto branch = nlohmann::json::parse(standins::BranchCatalog::StubBranchText());
    branch["StaffTypes"] = nlohmann::json::array({{{"ID", 1}, {"TakeOrder", true}}});
    // This replaces the stub branch's staff, so 1234 finds Mia, while a code such as 99 finds
    // nobody. The passcode test depends on both.
    branch["Staffs"] = nlohmann::json::array({{{"ID", 1}, {"NickName", "Mia"}, {"PosPin", "1234"},
                                               {"IsNeedClockIn", false}, {"PermissionsList", {{{"StaffID", 1}, {"StaffTypeID", 1}}}}}});
    ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
    page_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
    ASSERT_TRUE(page_->Root());
    // A borrowed pointer into the page: it is valid only while that page lives, so a test that
    // replaces page_ has to read it again.
    host_ = page_->Root()->property("host").value<DialogHost*>();
    ASSERT_TRUE(host_);
  }
  void TearDown() override {
    // The page goes first, while the branch data and managers its dialogs use are still set up. A
    // test that already dropped the page is fine, since resetting an empty pointer does nothing.
    page_.reset();
    BranchData::ResetForTests();
    DM::ResetForTests();
    StateManager::ResetForTests();
  }

  // The first shown item of that name (several dialogs share key names).
  QQuickItem* Shown(const QString& name) const {
    for (QQuickItem* item : page_->FindAll(name))
      if (item->isVisible()) return item;
    // This failure does not end the test, so the caller goes on with null; TextOf turns that into
    // an empty string.
    ADD_FAILURE() << "no visible " << name.toStdString();
    return nullptr;
  }
  void Tap(const QString& name) { page_->Tap(Shown(name)); }
  // The key goes to the window and not to a chosen item, as from a real keyboard. Events are then
  // processed so that queued updates have landed before the next expectation reads the screen.
  void Key(Qt::Key key) {
    QTest::keyClick(page_->Window(), key);
    QCoreApplication::processEvents();
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(page_->Window(), *c);
    QCoreApplication::processEvents();
  }
  // The point lies near the window's top left corner and counts as outside only while no dialog
  // panel reaches that far.
  void TapOutside() {
    QTest::mouseClick(page_->Window(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    QCoreApplication::processEvents();
  }
  bool WaitOpen(VelkDialogBase* d) {
    return test::SpinUntil([d] { return d->isOpen(); });
  }
  QString TextOf(const QString& name) const {
    QQuickItem* item = Shown(name);
    return item ? item->property("text").toString() : QString();
  }

  std::unique_ptr<test::ShownPage> page_;
  DialogHost* host_ = nullptr;
};

// Digits enter from the right, in cents: 1, 2, 5, 0 read 0.01, 0.12, 1.25, 12.50. Backspace drops
// the last digit, back to 1.25, and a typed 7 then gives 12.57.
TEST_F(DialogsViewTest, MoneyKeypadByTapAndKey) {
  auto price = DM::PromptDecimalInputDialog("Price override", InputType::Money, 0);
  ASSERT_TRUE(WaitOpen(host_->inputDialog()));
  // One key hook is attached while the dialog is open. The later checks for zero would catch a
  // closed dialog that still listens for keys, after both Return and Cancel.
  EXPECT_EQ(WindowKeyHook::AttachedCount(), 1);
  EXPECT_EQ(TextOf("inputText"), "$0.00");
  const char* shown[] = {"$0.01", "$0.12", "$1.25", "$12.50"};
  int i = 0;
  for (const char* key : {"key1", "key2", "key5", "key0"}) {
    Tap(key);
    EXPECT_EQ(TextOf("inputText"), shown[i++]);
  }
  page_->Screenshot("dialog-keypad-1250");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(TextOf("inputText"), "$1.25");
  Type("a-7");  // letters and dashes are not money
  EXPECT_EQ(TextOf("inputText"), "$12.57");
  Key(Qt::Key_Escape);  // not a way out of this dialog
  EXPECT_TRUE(host_->inputDialog()->isOpen());
  Key(Qt::Key_Return);
  const auto value = QCoro::waitFor(std::move(price));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->ToString(), "12.57");
  EXPECT_EQ(WindowKeyHook::AttachedCount(), 0);

  // The next use starts from its own default, and Cancel gives none.
  auto again = DM::PromptDecimalInputDialog("Price", InputType::Money, 7);
  ASSERT_TRUE(WaitOpen(host_->inputDialog()));
  // The default is a whole amount, not typed digits: 7 shows as $7.00 and not as $0.07.
  EXPECT_EQ(TextOf("inputText"), "$7.00");
  Tap("cancelBtn");
  EXPECT_FALSE(QCoro::waitFor(std::move(again)).has_value());
  EXPECT_EQ(WindowKeyHook::AttachedCount(), 0);
}

TEST_F(DialogsViewTest, PasscodeShakesOnAWrongCodeAndFindsTheMember) {
  auto prompt = DM::PromptStaffDialogAsync();
  VelkPasscodeInputDialog* dialog = host_->passcodeDialog();
  ASSERT_TRUE(WaitOpen(dialog));
  Tap("key9");
  Tap("key9");
  // The view model is read instead of the screen, as it holds the typed digits themselves.
  EXPECT_EQ(dialog->viewModel()->Passcode, "99");
  page_->Screenshot("dialog-passcode");
  Tap("enterBtn");
  EXPECT_EQ(dialog->shakes(), 1);
  EXPECT_TRUE(dialog->isOpen());
  // A refused code is cleared, so the next attempt starts from nothing; without this, the code
  // typed below would be added to 99.
  EXPECT_EQ(dialog->viewModel()->Passcode, "");
  Key(Qt::Key_Return);  // an empty box shakes too
  EXPECT_EQ(dialog->shakes(), 2);
  // The dash is skipped, so this enters 1234, the PIN given to Mia in SetUp.
  Type("12-34");
  Key(Qt::Key_Return);
  const auto staff = QCoro::waitFor(std::move(prompt));
  ASSERT_TRUE(staff);
  EXPECT_EQ(staff->NickName, "Mia");
  EXPECT_EQ(WindowKeyHook::AttachedCount(), 0);

  // The close button gives up; the next prompt opens empty.
  auto closed = DM::PromptStaffDialogAsync();
  ASSERT_TRUE(WaitOpen(dialog));
  // Two digits are left behind on purpose, to show below that the same dialog object does not
  // carry them into its next prompt.
  Type("12");
  Tap("passcodeClose");
  EXPECT_EQ(QCoro::waitFor(std::move(closed)), nullptr);
  auto next = DM::PromptStaffDialogAsync();
  ASSERT_TRUE(WaitOpen(dialog));
  EXPECT_EQ(dialog->viewModel()->Passcode, "");
  Tap("passcodeClose");
  QCoro::waitFor(std::move(next));
}

TEST_F(DialogsViewTest, SelectionMarksAnEmptyChoiceAndReturnsThePick) {
  auto choice = DM::PromptSelectionDialog({"Cash", "Credit Card", "Gift Card"}, "Pay with");
  VelkSelectionDialog* dialog = host_->selectionDialog();
  ASSERT_TRUE(WaitOpen(dialog));
  // OK with nothing chosen raises the alert and keeps the dialog open, so the prompt is still
  // waiting when a row is tapped below.
  Tap("okBtn");
  EXPECT_TRUE(dialog->alert());
  EXPECT_TRUE(dialog->isOpen());
  // The size is asserted because the next line indexes the rows; index 1 is the second option,
  // Credit Card.
  ASSERT_EQ(page_->FindAll("selectionRow").size(), 3);
  page_->Tap(page_->FindAll("selectionRow")[1]);
  page_->Screenshot("dialog-selection");
  Tap("okBtn");
  EXPECT_EQ(QCoro::waitFor(std::move(choice)), "Credit Card");

  auto multi = DM::PromptMultiSelectionDialog({"A", "B", "C", "D"}, "Pick", {"D", "B"});
  ASSERT_TRUE(WaitOpen(dialog));
  // The selection comes back in the order of the options, not of the preselection: D, B is given
  // and B, D is returned.
  EXPECT_EQ(dialog->GetSelection(), (std::vector<std::string>{"B", "D"}));
  EXPECT_FALSE(dialog->alert());
  Tap("cancelBtn");
  EXPECT_FALSE(QCoro::waitFor(std::move(multi)).has_value());
}

TEST_F(DialogsViewTest, NumberPickerUsesThisPromptsMinimum) {
  auto first = DM::PromptNumberSelectDialog(20, 2, "Guests");
  ASSERT_TRUE(WaitOpen(host_->numberSelectDialog()));
  auto tiles = page_->FindAll("numberTile");
  ASSERT_FALSE(tiles.isEmpty());
  // For 20 with a minimum of 2 the picker opens on a later page, whose first tile is 18. The
  // second prompt uses other numbers on the same dialog, so a minimum kept from here would show up
  // there.
  EXPECT_EQ(tiles.first()->property("text").toString(), "18");
  TapOutside();
  EXPECT_FALSE(QCoro::waitFor(std::move(first)).has_value());

  auto second = DM::PromptNumberSelectDialog(4, 1, "Guests");
  ASSERT_TRUE(WaitOpen(host_->numberSelectDialog()));
  // Waiting for isOpen is not enough, because the tiles may still be those of the earlier prompt
  // or not yet placed. Tiles without a layout share one x, so a last tile to the right of the
  // first shows that the row has been arranged and that a tap will hit the intended number.
  ASSERT_TRUE(test::SpinUntil([&] {
    auto t = page_->FindAll("numberTile");
    // The new page is laid out before a finger can reach it.
    return !t.isEmpty() && t.first()->property("text").toString() == "1" && t.last()->x() > t.first()->x();
  }));
  // The page already starts at the minimum, 1, so there is nothing to go back to.
  EXPECT_FALSE(Shown("prevPage")->isEnabled());
  page_->Tap(page_->FindAll("numberTile").first());
  EXPECT_EQ(QCoro::waitFor(std::move(second)), 1);
}

TEST_F(DialogsViewTest, DateRangeClosesOnceBothArePicked) {
  auto range = DM::PromptFromToDialog();
  ASSERT_TRUE(WaitOpen(host_->fromToDialog()));
  // The first pick fills in the From text but does not close the dialog; the second pick closes it
  // without any OK button.
  Tap("fromDay3");
  EXPECT_FALSE(host_->fromToDialog()->fromText().isEmpty());
  page_->Screenshot("dialog-date-range");
  Tap("toDay1");  // earlier than From: returned as picked
  const auto picked = QCoro::waitFor(std::move(range));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->From.Day(), 3);
  EXPECT_EQ(picked->To.Day(), 1);
  const DateTime today = DateTime::Today();
  // The tiles name just a day, so the month has to come from the calendar, which opens on the
  // current one.
  EXPECT_EQ(picked->From.Month(), today.Month());
  // The text can still be read after the dialog has closed. It is cleared by the next opening, as
  // the following prompt checks.
  EXPECT_EQ(host_->fromToDialog()->fromText().toStdString(),
            DialogRules::ShortDate(DateTime(today.Year(), today.Month(), 3), "en-US"));

  auto early = DM::PromptFromToDialog();
  ASSERT_TRUE(WaitOpen(host_->fromToDialog()));
  EXPECT_TRUE(host_->fromToDialog()->fromText().isEmpty());
  Tap("fromDay5");
  // A From without a To is no answer: leaving now gives no range at all, not half of one.
  TapOutside();
  EXPECT_FALSE(QCoro::waitFor(std::move(early)).has_value());
}

TEST_F(DialogsViewTest, MessageClosesOnlyByItsButtons) {
  auto answer = DM::PromptMessageAsync("Void this order?", "No", "Yes");
  ASSERT_TRUE(WaitOpen(host_->messageDialog()));
  EXPECT_EQ(TextOf("dialogMessage"), "Void this order?");
  // The same tap closes the number picker and the date range, but this question needs a deliberate
  // choice, so both the tap and Escape leave it waiting.
  TapOutside();
  Key(Qt::Key_Escape);
  EXPECT_TRUE(host_->messageDialog()->isOpen());
  // The OK button stands for the last argument, Yes, and gives true.
  Tap("okBtn");
  EXPECT_TRUE(QCoro::waitFor(std::move(answer)));
}

// A hosted page gets the parameter and answers through its navigate signal; closing keeps the
// initial parameter.
TEST_F(DialogsViewTest, FrameDialogHostsAPage) {
  // The request goes straight to the installed presenter, which is the dialog layer of this page,
  // because the test needs the raw answer with its Data.
  auto present = [](const char* parameter) {
    DialogRequest request{"VelkFrameDialog", {{"Page", "BranchSelect"}, {"Parameter", parameter}}};
    return DialogPresenter::Current()->Present(std::move(request));
  };
  auto closed = present("[]");
  ASSERT_TRUE(WaitOpen(host_->frameDialog()));
  QQuickItem* frame = Shown("modalFrame");
  // An open dialog does not mean that its page is loaded: the frame's item can still be null, and
  // it must exist before its properties are read.
  ASSERT_TRUE(test::SpinUntil([&] { return frame->property("item").value<QQuickItem*>() != nullptr; }));
  auto* hosted = frame->property("item").value<QQuickItem*>();
  EXPECT_EQ(hosted->property("navigationParameter").toString(), "[]");
  Tap("frameClose");
  EXPECT_EQ(QCoro::waitFor(std::move(closed)).Data, "[]");

  auto chosen = present("[]");
  ASSERT_TRUE(WaitOpen(host_->frameDialog()));
  ASSERT_TRUE(test::SpinUntil([&] { return frame->property("item").value<QQuickItem*>() != nullptr; }));
  // The item is looked up again, since the one from the first showing need not have outlived its
  // closing.
  hosted = frame->property("item").value<QQuickItem*>();
  // The page is reached through the meta-object by signal name and argument types. The second
  // argument comes back as the answer's Data.
  QMetaObject::invokeMethod(hosted, "navigate", Q_ARG(QString, "BranchSelect"), Q_ARG(QString, "{\"ID\":\"B1\"}"));
  const DialogAnswer answer = QCoro::waitFor(std::move(chosen));
  EXPECT_FALSE(answer.Failed);
  EXPECT_EQ(answer.Data, "{\"ID\":\"B1\"}");
}

TEST_F(DialogsViewTest, ARegisteredDialogReplacesItsPlaceholder) {
  // A screen registers its dialog by name before the layer is made (here the placeholder's own
  // class and view stand for a screen's dialog).
  const std::string name = DM::Names::TipsDialog;
  DialogRegistry::Register(name, QStringLiteral("VelkPendingDialog.qml"), [name] {
    return std::make_unique<VelkPendingDialog>(QString::fromStdString(name));
  });
  // SetUp's layer was made before the registration, so a new one is needed. It is built before the
  // assignment destroys the old one, and host_ points into the old page until the next line.
  page_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
  host_ = page_->Root()->property("host").value<DialogHost*>();
  // The layer has already made its dialogs, so the registry can be emptied. Doing it before the
  // assertions keeps a failure here from leaving the entry behind for later tests.
  DialogRegistry::ResetForTests();
  ASSERT_TRUE(host_);

  VelkDialogBase* registered = host_->Find(name);
  ASSERT_TRUE(registered);
  for (QObject* pending : host_->pendingDialogs()) EXPECT_NE(pending, registered);
  ASSERT_EQ(host_->registeredDialogs().size(), 1);

  auto answer = DM::PromptTipsDialog();
  ASSERT_TRUE(WaitOpen(registered));
  Tap("pendingClose");
  EXPECT_FALSE(QCoro::waitFor(std::move(answer)));
  EXPECT_FALSE(registered->isOpen());
}

// With every screen's dialogs registered, a placeholder stands only for a dialog that no screen
// has.
TEST(DialogPlaceholdersTest, OnlyDialogsNoScreenRegistersArePlaceholders) {
  RegisterPaymentDialogs();
  RegisterFloorDialogs();
  RegisterPickerDialogs();
  RegisterOnlineOrderDialogs();
  RegisterOrderDialogs();
  std::vector<std::string> registered;
  for (const auto& entry : DialogRegistry::Entries()) registered.push_back(entry.Name);
  {
    // The inner scope destroys the host, and with it the dialogs made from the registry, before
    // the registry is reset.
    DialogHost host;
    for (QObject* pending : host.pendingDialogs()) {
      const std::string name = qobject_cast<VelkDialogBase*>(pending)->dialogName().toStdString();
      EXPECT_EQ(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
    }
    // The other half of the check: each registered name must lead to a dialog in the host, so a
    // name cannot drop out of both lists unnoticed.
    for (const auto& name : registered) EXPECT_TRUE(host.Find(name)) << name;
  }
  DialogRegistry::ResetForTests();
}

TEST_F(DialogsViewTest, ALayerTornDownWhileAPromptWaitsGivesTheBusyResult) {
  auto answer = DM::PromptMessageAsync("Still there?", "No", "Yes");
  ASSERT_TRUE(WaitOpen(host_->messageDialog()));
  // The dialog goes away while the prompt is still suspended on it. The prompt must finish all the
  // same, with false, and free the open-dialog slot; otherwise waitFor would never return. From
  // here host_ must not be used.
  page_.reset();  // a reload replaced the shell
  EXPECT_FALSE(QCoro::waitFor(std::move(answer)));
  EXPECT_FALSE(DM::IsDialogOpen());
  // Without a layer nothing can be shown: busy at once.
  EXPECT_FALSE(QCoro::waitFor(DM::PromptMessageAsync("?", "No", "Yes")));
}

}  // namespace
}  // namespace velk
