#pragma once
// The shared order tree as the order manager drives it: the one list of display rows of the
// current order. The tree itself lives in the application layer; it installs itself here when
// it is created. Without one installed, the order manager simply has no tree to keep in step.
#include <memory>
#include <optional>
#include <string>

#include "model/Order.h"
#include "model/core/InstalledSlot.h"

namespace velk {

class IOrderTree {
 public:
  virtual ~IOrderTree() = default;
  // The id of the order the tree shows; none when it shows no order.
  virtual std::optional<std::string> ShownOrderID() const = 0;
  // Rebuilds every row from the order (another order became current).
  virtual void ReloadOrder(const std::shared_ptr<Order>& order) = 0;
  // Patches the rows in place from a fresh copy of the order it shows.
  virtual void UpdateOrder(const std::shared_ptr<Order>& order) = 0;
  // Marks the row of that line invalid; nothing when no row has that id.
  virtual void MarkInvalid(const std::optional<std::string>& detailID) = 0;
};

// Get and Set: the installed tree.
class OrderTreeHooks : public InstalledSlot<IOrderTree> {};

}  // namespace velk
