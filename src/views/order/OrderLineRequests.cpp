/*
 * Translates rows of the order tree into the id, type and parent chain that a line request
 * carries. ItemAddressOf addresses something that exists, NewSpecialRequestTargetOf the place
 * where a request is to be added, and SelectedRows supplies the rows to work on. Chains are built
 * from the inside out, starting with the nearest parent and prepending the outer ones, so the
 * order of the PrependParentID calls matters.
 */
#include "views/order/OrderLineRequests.h"

#include <string>

#include "model/OrderStrings.h"
#include "model/Requests.h"

namespace velk {

namespace {

using Type = OrderTreeRowType;
using S = OrderStrings;

LineItemAddress Address(OptString id, const char* type, OptString chain) {
  return {std::move(id), std::string(type), std::move(chain)};
}

// Looks two levels up: it returns the id the row's parent has as its own parent, or none when the
// parent is not in the tree.
OptString ParentOf(const OrderTreeView& tree, const OrderTreeViewItem& row) {
  const OrderTreeViewItem* parent = tree.Find(row.ParentObjectID);
  return parent ? parent->ParentObjectID : std::nullopt;
}

// An existing special request: its parent's chain in front of its parent.
LineItemAddress SpecialRequestAddress(const OrderTreeView& tree, const OrderTreeViewItem& row) {
  OptString chain = row.ParentObjectID;
  const OrderTreeViewItem* parent = tree.Find(row.ParentObjectID);
  // A parent that is not found counts as an order line, so the request falls through to the plain
  // type with only its direct parent in the chain.
  const Type parentType = parent ? parent->ObjectType : Type::OrderDetails;
  if (parent) PrependParentID(chain, parent->ParentObjectID);
  if (parentType == Type::ComboOrderDetail) return Address(row.ObjectID, S::ITEM_COMBO_SPECIAL_REQUEST, chain);
  if (parentType == Type::ModifierDetail) {
    // parent cannot be null here, since a missing one was given the OrderDetails type above.
    const OrderTreeViewItem* grandparent = tree.Find(parent->ParentObjectID);
    if (grandparent) PrependParentID(chain, grandparent->ParentObjectID);
    const bool ofCombo = grandparent && grandparent->ObjectType == Type::ComboOrderDetail;
    return Address(row.ObjectID, ofCombo ? S::ITEM_COMBO_MODIFIER_SPECIAL_REQUEST : S::ITEM_MODIFIER_SPECIAL_REQUEST,
                   chain);
  }
  return Address(row.ObjectID, S::ITEM_SPECIAL_REQUEST, chain);
}

}  // namespace

std::optional<LineItemAddress> ItemAddressOf(const OrderTreeView& tree, const OrderTreeViewItem& row,
                                             LineRequestUse use) {
  // Modifiers are addressed by their menu item id, where the other rows use their ObjectID.
  const OptString modifierItem = std::to_string(row.ItemID);
  switch (row.ObjectType) {
    case Type::OrderDetails: return Address(row.ObjectID, S::ITEM_DETAIL, std::nullopt);
    case Type::ComboOrderDetail: return Address(row.ObjectID, S::ITEM_COMBO_DETAIL, row.ParentObjectID);
    case Type::ModifierDetail:
      if (row.Depth == 1) return Address(modifierItem, S::ITEM_MODIFIER, row.ParentObjectID);
      if (row.Depth == 2) {
        OptString chain = row.ParentObjectID;
        // For a combo's modifier the chain normally holds just the combo; a price override needs
        // the combo's own parent in front too.
        if (use == LineRequestUse::PriceOverride) PrependParentID(chain, ParentOf(tree, row));
        return Address(modifierItem, S::ITEM_COMBO_MODIFIER, chain);
      }
      return Address(modifierItem, S::ITEM_COMBO_DETAIL, row.ParentObjectID);
    case Type::SpecialRequestDetail: return SpecialRequestAddress(tree, row);
    default: return std::nullopt;
  }
}

// The id stays empty because the request does not exist yet, and the chain ends with the row it is
// added to. A row that is itself a special request gives no target.
std::optional<LineItemAddress> NewSpecialRequestTargetOf(const OrderTreeView& tree, const OrderTreeViewItem& row) {
  const OptString modifierItem = std::to_string(row.ItemID);
  OptString chain;
  switch (row.ObjectType) {
    case Type::OrderDetails: return Address(std::nullopt, S::ITEM_SPECIAL_REQUEST, row.ObjectID);
    case Type::ComboOrderDetail:
      chain = row.ObjectID;
      PrependParentID(chain, row.ParentObjectID);
      return Address(std::nullopt, S::ITEM_COMBO_SPECIAL_REQUEST, chain);
    case Type::ModifierDetail:
      if (row.Depth == 1) {
        chain = modifierItem;
        PrependParentID(chain, row.ParentObjectID);
        return Address(std::nullopt, S::ITEM_MODIFIER_SPECIAL_REQUEST, chain);
      }
      if (row.Depth == 2) {
        chain = modifierItem;
        PrependParentID(chain, row.ParentObjectID);
        // For modifier item 7 in combo c1 of line d1, the chain grows from 7 to c1, 7 and then to
        // d1, c1, 7.
        PrependParentID(chain, ParentOf(tree, row));
        return Address(std::nullopt, S::ITEM_COMBO_MODIFIER_SPECIAL_REQUEST, chain);
      }
      return Address(std::nullopt, S::ITEM_SPECIAL_REQUEST, modifierItem);
    default: return std::nullopt;
  }
}

// The pointers belong to the tree and hold only as long as it keeps those rows. Selected keys that
// no longer match a row are skipped.
std::vector<const OrderTreeViewItem*> SelectedRows(const OrderTreeView& tree) {
  std::vector<const OrderTreeViewItem*> rows;
  for (const auto& key : tree.SelectedItems()) {
    if (const OrderTreeViewItem* row = tree.Find(key)) rows.push_back(row);
  }
  return rows;
}

}  // namespace velk
