#pragma once
// The shared order tree as the order manager drives it: the one list of display rows of the
// current order. The tree itself lives in the application layer; it installs itself here when
// it is created. Without one installed, the order manager simply has no tree to keep in step.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "model/Order.h"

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

class OrderTreeHooks {
 public:
  // The installed tree, or null.
  static std::shared_ptr<IOrderTree> Get() {
    std::lock_guard lock(Mutex());
    return Slot();
  }
  // Installs a tree (null removes it); returns the previous one.
  static std::shared_ptr<IOrderTree> Set(std::shared_ptr<IOrderTree> tree) {
    std::lock_guard lock(Mutex());
    Slot().swap(tree);
    return tree;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<IOrderTree>& Slot() {
    static std::shared_ptr<IOrderTree> tree;
    return tree;
  }
};

}  // namespace velk
