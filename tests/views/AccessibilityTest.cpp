// What assistive technology sees, through QAccessible on offscreen windows: the shared controls'
// roles, names and press actions (a press does what a tap does), and the figures a user reads
// (order totals, amount due, the settled invoice, toasts) found by role and name.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

#include "OrderPageFixture.h"
#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include "model/utils/DecimalUtil.h"
#include "shell/core/StateManager.h"
#include "views/payment/InvoiceClosed.h"

namespace velk {
namespace {

// Turns the accessibility layer on for a test (as a screen reader would) and off again.
struct AccessibilityOn {
  AccessibilityOn() { QAccessible::setActive(true); }
  ~AccessibilityOn() { QAccessible::setActive(false); }
};

// A copy of what one accessible object said when it was visited. The object pointer can be null,
// as not every accessible interface stands for a QObject.
struct Node {
  QAccessible::Role role;
  QString name;
  QObject* object;
};

// Every node of the accessible tree under `root`, depth first.
void Walk(QAccessibleInterface* root, std::vector<Node>& out) {
  // Qt gives a null interface for an object that has no accessible side, and such a child is
  // skipped together with what would be below it.
  if (!root) return;
  out.push_back({root->role(), root->text(QAccessible::Name), root->object()});
  for (int i = 0; i < root->childCount(); ++i) Walk(root->child(i), out);
}
// Each call walks the tree anew, so a caller that waits for a text has to call again on each pass;
// a list taken earlier does not follow the window.
std::vector<Node> Tree(QQuickWindow* window) {
  std::vector<Node> nodes;
  Walk(QAccessible::queryAccessibleInterface(window), nodes);
  return nodes;
}
// The names of the static texts of the window's accessible tree.
QStringList StaticTexts(QQuickWindow* window) {
  QStringList names;
  for (const Node& n : Tree(window))
    if (n.role == QAccessible::StaticText) names << n.name;
  return names;
}
// The whole name must match, not a part of it. A label and its figure are therefore found together
// only when one static text carries both.
bool HasStaticText(QQuickWindow* window, const QString& name) { return StaticTexts(window).contains(name); }

// ---- Shared controls ------------------------------------------------------------------------

class SharedControlsAccessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QQuickWindow>();
    window_->setGeometry(0, 0, 800, 600);
    window_->show();
    // The wait for exposure ends after two seconds at the latest and its result is not asserted,
    // so a test goes on either way.
    test::SpinUntil([this] { return window_->isExposed(); }, std::chrono::seconds(2));
  }
  void TearDown() override {
    // The root comes from QQmlComponent::create and belongs to the fixture: setParentItem gives it
    // a place in the window but no owner. It is taken out and deleted before the window goes.
    if (root_) {
      root_->setParentItem(nullptr);
      delete root_;
    }
    window_.reset();
  }
  // Shows `control` (QML under "import VelkPos") inside an item that counts its taps in `taps`.
  QQuickItem* Show(const QString& control) {
    // The control becomes a child of the counting Item, which is how "parent.taps++" in a test's
    // handler reaches the counter that Taps reads. A handler nested deeper in the control's QML
    // would have another parent.
    const QString qml = QStringLiteral("import QtQuick\nimport VelkPos\nItem {\n property int taps: 0\n") + control +
                        QStringLiteral("\n}\n");
    QQmlComponent component(&test::Engine());
    component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/VelkPos/AccessibilityCase.qml")));
    // Null when the QML does not compile or its root is no item. The component's error text is
    // then added to the failure, and the caller's ASSERT on the null result ends the test.
    root_ = qobject_cast<QQuickItem*>(component.create());
    if (!root_) {
      ADD_FAILURE() << component.errorString().toStdString();
      return nullptr;
    }
    root_->setParentItem(window_->contentItem());
    test::Spin(std::chrono::milliseconds(20));
    // The test's control is the first visual child of the wrapper, so that is what callers get,
    // not the wrapper itself.
    return root_->childItems().isEmpty() ? nullptr : root_->childItems().constFirst();
  }
  // Finds an item of that objectName under the shown root.
  QQuickItem* Find(const QString& name) const {
    // A lambda cannot call itself by name, hence the std::function. The search starts with the
    // root itself and goes depth first along childItems, the visual tree, so the first match in
    // that order wins when a name occurs twice.
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
      if (item->objectName() == name) return item;
      for (QQuickItem* child : item->childItems())
        if (QQuickItem* hit = find(child)) return hit;
      return nullptr;
    };
    return root_ ? find(root_) : nullptr;
  }
  int Taps() const { return root_->property("taps").toInt(); }

  // Declared before the window, so the layer is switched on before any window exists and switched
  // off after the last one is gone.
  AccessibilityOn on_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* root_ = nullptr;
};

// Each shared control: its role, its name (the visible text, or what its icon means), and its
// press action running the handler a tap runs, once; a disabled one does nothing, as a tap.
TEST_F(SharedControlsAccessibility, EveryControlHasARoleANameAndAPressThatTaps) {
  struct Case {
    const char* qml;
    QAccessible::Role role;
    const char* name;
    int taps;  // after one press action
  };
  // The name is the main text alone: the row reads "Soup" without "Large" or "$4.50", and the tile
  // reads "Menu" without its badge. The button that has only a glyph gets its name from
  // Accessible.name.
  const Case cases[] = {
      {R"(VelkButton { text: "Pay"; onClicked: parent.taps++ })", QAccessible::Button, "Pay", 1},
      {R"(VelkButton { text: "Pay"; enabled: false; onClicked: parent.taps++ })", QAccessible::Button, "Pay", 0},
      {R"(VelkButton { glyph: "\uE749"; Accessible.name: "Print"; onClicked: parent.taps++ })", QAccessible::Button,
       "Print", 1},
      {R"(KeypadKey { text: "7"; onClicked: parent.taps++ })", QAccessible::Button, "7", 1},
      {R"(Tile { text: "Menu"; glyph: "\uE700"; badge: "3"; onClicked: parent.taps++ })", QAccessible::Button, "Menu", 1},
      {R"(HeaderIconButton { glyph: "\uF3B2"; text: "Orders"; onClicked: parent.taps++ })", QAccessible::Button,
       "Orders", 1},
      {R"(ListRow { title: "Soup"; detail: "Large"; trailing: "$4.50"; onClicked: parent.taps++ })",
       QAccessible::ListItem, "Soup", 1},
      {R"(FormCheckBox { text: "Add tip"; onClicked: parent.taps++ })", QAccessible::CheckBox, "Add tip", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qml);
    QQuickItem* control = Show(QString::fromUtf8(c.qml));
    ASSERT_TRUE(control);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), c.role);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_TRUE(actions);
    // This holds for the disabled button as well: it still offers the press, and only the tap
    // count of 0 tells it apart.
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The event loop runs before the count is read, so a tap that arrives late, or a second one,
    // shows up in the comparison.
    test::Spin(std::chrono::milliseconds(10));
    EXPECT_EQ(Taps(), c.taps);
    // Show overwrites root_, so the old control must go first or it would stay in the window with
    // nothing left to delete it. The null keeps TearDown from deleting it twice.
    root_->setParentItem(nullptr);
    delete root_;
    root_ = nullptr;
  }
}

// A check box pressed through its action changes as a tap changes it.
TEST_F(SharedControlsAccessibility, APressedCheckBoxToggles) {
  QQuickItem* box = Show(R"(FormCheckBox { text: "Add tip" })");
  ASSERT_TRUE(box);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
  ASSERT_TRUE(a && a->actionInterface());
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(box->property("checked").toBool());
  // The property is the control's own state and the accessible state is what a screen reader is
  // told; both must follow the press.
  EXPECT_TRUE(a->state().checked);
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(box->property("checked").toBool());
}

// The keypad's keys read as their digits, and its icon-only delete key by what it does.
TEST_F(SharedControlsAccessibility, TheKeypadReadsItsKeysAndItsDeleteKey) {
  ASSERT_TRUE(Show(R"(KeypadUserControl { id: pad; property string typed; onNumberClicked: (t) => typed += t;
                          onDeleteClicked: typed = typed.slice(0, -1) })"));
  QQuickItem* pad = root_->childItems().constFirst();
  // The order matters for the result checked below: key1 gives "1", key00 makes it "100", and
  // keyDelete cuts the last character, leaving "10".
  for (const char* key : {"key1", "key00", "keyDelete"}) {
    SCOPED_TRACE(key);
    QQuickItem* item = Find(key);
    ASSERT_TRUE(item);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
  EXPECT_EQ(pad->property("typed").toString(), "10");
  // Compared with the translated text, so the check holds in whichever language is loaded.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Find("keyDelete"))->text(QAccessible::Name),
            QString::fromStdString(Globals::GetTranslatedString("BackspaceText/Text")));
}

// ---- Figures --------------------------------------------------------------------------------

class OrderFiguresAccessibility : public test::OrderPageFixture {
 protected:
  void TearDown() override {
    shown_.reset();
    OrderPageFixture::TearDown();
  }
  AccessibilityOn on_;
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(OrderFiguresAccessibility, TheOrderTotalsReadWithTheirLabels) {
  const std::string id = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(test::CO::LockOrder(id));
  OrderPage* shown = test::ShowPage<OrderPage>(shown_, "OrderPage.qml");
  ASSERT_TRUE(shown);
  QQuickItem* tile = nullptr;
  // The tile may appear only after the page has loaded its menu, so the lookup is repeated. The
  // assignment inside the condition leaves the found item in tile for the tap.
  ASSERT_TRUE(test::SpinUntil([&] { return (tile = shown_->Find("menuItemTile_" + QString::number(test::Plain))); }));
  shown_->Tap(tile);
  ASSERT_TRUE(test::SpinUntil([&] { return Lines() == 1; }));
  QQuickItem* total = shown_->Find("orderTotalText");
  ASSERT_TRUE(total);
  ASSERT_TRUE(test::SpinUntil([&] { return !total->property("text").toString().isEmpty(); }));
  const auto tr = [](const char* key) { return QString::fromStdString(Globals::GetTranslatedString(key)); };
  // The expected amounts come from the page's own figure rows, not from fixed numbers, so a change
  // of price or tax rate in the demo branch does not break the test. What is tested is that each
  // label and its amount form one text.
  QString subtotal, tax;
  for (const auto& r : shown->figures()->Rows()) {
    if (r.Kind == FigureKind::Subtotal) subtotal = QString::fromStdString(DecimalUtil::ToMoney(r.Amount));
    if (r.Kind == FigureKind::Tax) tax = QString::fromStdString(DecimalUtil::ToMoney(r.Amount));
  }
  const QStringList texts = StaticTexts(shown_->Window());
  for (const QString& expected : {tr("OrderTotalText/Text") + " " + total->property("text").toString(),
                                  tr("OrderSubtotalText/Text") + " " + subtotal,
                                  tr("OrderTaxText/Text") + " " + tax})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in " << texts.join(" | ").toStdString();
}

class PaymentFiguresAccessibility : public testing::PaymentFixture {
 protected:
  void TearDown() override {
    // The page is destroyed before the leave handler is cleared and before the base fixture takes
    // down the state the page works on.
    shown_.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    PaymentFixture::TearDown();
  }
  static QString Tr(const char* key) { return QString::fromStdString(Globals::GetTranslatedString(key)); }
  AccessibilityOn on_;
  std::unique_ptr<test::ShownPage> shown_;
};

// The amount due on the payment page, then the settled invoice's amounts on the dialog layer.
TEST_F(PaymentFiguresAccessibility, TheAmountDueAndTheInvoiceAmountsReadWithTheirLabels) {
  BranchData::Current()->OtherSettings()->AutoCleanTable = false;
  Locked(1, "to go");
  // The dialog layer is a window of its own, made before the page, so that the invoice has
  // somewhere to open. The page's texts are read from one window and the invoice's from the other.
  test::ShownPage layer("DialogLayer.qml");
  PaymentPage* shown = test::ShowPage<PaymentPage>(shown_, "PaymentPage.qml");
  ASSERT_TRUE(shown);
  const QString due = QString::fromStdString(shown->viewModel()->AmountDue().ToString());
  ASSERT_TRUE(test::SpinUntil([&] { return HasStaticText(shown_->Window(), Tr("PaymentAmountDueText/Text") + " $" + due); }))
      << StaticTexts(shown_->Window()).join(" | ").toStdString();

  // Paying 5 more than is due gives change: with 20 due, 25 is paid and 5 comes back. The task is
  // kept, not awaited, because it is still running while the dialog is open and the test has to
  // press Done.
  auto paying = shown->QuickPayAsync(shown->viewModel()->AmountDue() + Decimal::Parse("5"));
  InvoiceClosed* dialog = shown->invoiceClosedDialog();
  ASSERT_TRUE(test::SpinUntil([&] { return dialog->isOpen(); }));
  // An open dialog may not have its texts on screen yet, so the tree is read only once the change
  // text is visible.
  ASSERT_TRUE(test::SpinUntil([&] { return layer.Find("invoiceChangeText") && layer.Find("invoiceChangeText")->isVisible(); }));
  const QStringList texts = StaticTexts(layer.Window());
  for (const QString& expected : {Tr("OrderTotalText/Text") + " " + dialog->totalText(),
                                  Tr("InvoicePaidText/Text") + " " + dialog->paidText(),
                                  Tr("InvoiceChangeText/Text") + " " + dialog->changeText()})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in " << texts.join(" | ").toStdString();
  layer.Tap(layer.Find("invoiceDoneBtn"));
  // Lets the payment run to its end while the page and the layer still exist; leaving the test
  // earlier would destroy them under a running task.
  test::SpinUntil([&] { return paying.isReady(); });
}

// A toast reads as its text; its OK is a button that closes it.
TEST(ToastAccessibility, AToastReadsAsItsTextAndItsOkCloses) {
  AccessibilityOn on;
  StateManager::ResetForTests();
  test::ShownPage shell("Quendel.qml");
  // Raised only after the shell window exists, since the notice is looked for in that window.
  StateManager::ErrorToastEvent(std::optional<std::string>("The printer is out of paper"));
  ASSERT_TRUE(test::SpinUntil([&] { return shell.Find("modalNotice") != nullptr; }));
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_TRUE(HasStaticText(shell.Window(), "The printer is out of paper"))
      << StaticTexts(shell.Window()).join(" | ").toStdString();
  QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(shell.Find("okButton"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->role(), QAccessible::Button);
  ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Closing must remove the notice from the item tree; one that was merely hidden would still be
  // found.
  EXPECT_TRUE(test::SpinUntil([&] { return shell.Find("modalNotice") == nullptr; }));
  StateManager::ResetForTests();
}

}  // namespace
}  // namespace velk
