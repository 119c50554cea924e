#pragma once
// How a row of the order tree is addressed on the order server: the identifier, the item type
// and the chain of parent identifiers (outermost first, joined with ","). Existing rows are
// named by their record ids, except modifiers, which the server finds by modifier item id; a
// new special request on a modifier names the modifier by its modifier item id too.
#include <optional>
#include <vector>

#include "model/core/Record.h"
#include "views/order/OrderTreeView.h"

namespace velk {

struct LineItemAddress {
  OptString ItemID;
  OptString ItemType;
  OptString DetailParentID;
};

// A price override names a modifier of a combo part by the line and the part; a quantity
// change or a delete by the part alone.
enum class LineRequestUse { PriceOverride, QuantityOrDelete };

// The address of an existing row; none for rows no request acts on (seat headers, promotions,
// discounts, break lines).
std::optional<LineItemAddress> ItemAddressOf(const OrderTreeView& tree, const OrderTreeViewItem& row,
                                             LineRequestUse use);

// Where a new special request on the row goes (RequestType and DetailParentID); none for rows
// that take none.
std::optional<LineItemAddress> NewSpecialRequestTargetOf(const OrderTreeView& tree, const OrderTreeViewItem& row);

// The selected rows still in the tree, in the order they were selected.
std::vector<const OrderTreeViewItem*> SelectedRows(const OrderTreeView& tree);

}  // namespace velk
