// The order tree as a list model: Qt's model checks through every rebuild, the model's rows
// always those of the tree, brushes from the theme.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "shell/ThemeManager.h"
#include "views/OrderViewsSupport.h"
#include "views/order/OrderTreeModel.h"

namespace velk::test {
namespace {

// Drives an OrderTreeView through the model wrapped around it and reads the result back through
// the model's roles. The tester runs in Fatal mode, so an inconsistent signal or index aborts the
// run even where a test asserts nothing about it. Members depend on the ones declared above them:
// the model holds a pointer to the tree and the tester one to the model, so they must be destroyed
// in reverse order.
class OrderTreeModelTest : public ::testing::Test {
 protected:
  // The theme is static state that outlives the fixture, and a test here switches it to dark mode.
  void TearDown() override { ThemeManager::ResetForTests(); }

  PinnedOrderContext context;
  OrderTreeView tree;
  OrderTreeModel model{&tree};
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

  std::vector<std::string> ModelKeys() const {
    std::vector<std::string> keys;
    for (int i = 0; i < model.rowCount(); ++i) {
      // A break row has no key and gives a null variant; naming it "break" matches what the tree
      // side of the comparison uses.
      const QVariant key = model.data(model.index(i), OrderTreeModel::ObjectIDRole);
      keys.push_back(key.isNull() ? "break" : key.toString().toStdString());
    }
    return keys;
  }
};

TEST_F(OrderTreeModelTest, FollowsEveryRebuild) {
  tree.ReloadOrder(TreeFixture());
  ASSERT_EQ(model.rowCount(), tree.Count());
  auto changed = TreeFixture();
  changed->SeatList[1]->DetailsList.RemoveAt(0);
  // The later time is what lets the cleared modifiers show; with the old time the line would keep
  // its rows.
  changed->GetDetail("L1")->UpdateTime = DateTime(2024, 5, 1, 13, 0);
  changed->GetDetail("L1")->ModifierList.Clear();
  tree.UpdateOrder(changed);
  std::vector<std::string> treeKeys;
  for (const auto& row : tree.Items()) treeKeys.push_back(row->ObjectID.value_or("break"));
  EXPECT_EQ(ModelKeys(), treeKeys);
  EXPECT_EQ(model.count(), tree.Count());
}

TEST_F(OrderTreeModelTest, RolesCarryTheRowAndItsBrushes) {
  tree.ReloadOrder(TreeFixture());
  const QModelIndex l1 = model.index(tree.IndexOf(std::string("L1")));
  EXPECT_EQ(model.data(l1, OrderTreeModel::MiddleTextRole).toString(), QString("Fried Rice"));
  EXPECT_EQ(model.data(l1, OrderTreeModel::ObjectTypeRole).toString(), QString("OrderDetails"));
  EXPECT_EQ(model.data(l1, OrderTreeModel::IndentRole).toMap().value("left").toDouble(), 0.0);
  EXPECT_EQ(model.data(l1, OrderTreeModel::BackgroundColorRole).value<QColor>(), ThemeManager::Brush("ThemeBrush1"));
  EXPECT_TRUE(ThemeManager::Brush("ThemeBrush1").isValid());

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  tree.ToggleSelection(std::string("L1"));
  EXPECT_GE(changed.count(), 3);
  EXPECT_EQ(model.data(l1, OrderTreeModel::BackgroundColorRole).value<QColor>(), ThemeManager::Brush("PrimaryBrush"));
  EXPECT_EQ(model.data(l1, OrderTreeModel::ForegroundColorRole).value<QColor>(), ThemeManager::WhiteBrush());
  EXPECT_TRUE(model.data(l1, OrderTreeModel::IsSelectedRole).toBool());

  // A new theme repaints every row.
  changed.clear();
  ThemeManager::SetDarkMode(true);
  ThemeManager::LoadTheme(std::nullopt);
  ASSERT_GE(changed.count(), 1);
  // Argument 1 of dataChanged is the bottom-right index, so this checks that the repaint reaches
  // the last row.
  EXPECT_EQ(changed.last().at(1).toModelIndex().row(), model.rowCount() - 1);
  // L1 is still selected and no row has moved, so the old index stays usable and must now give the
  // new theme's brush.
  EXPECT_EQ(model.data(l1, OrderTreeModel::BackgroundColorRole).value<QColor>(), ThemeManager::Brush("PrimaryBrush"));
}

}  // namespace
}  // namespace velk::test
