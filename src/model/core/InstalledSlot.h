#pragma once
// The one implementation of an interface that the process has installed (a client of a peer, a
// stand-in in tests). Set and read from any thread.
#include <memory>
#include <mutex>

namespace velk {

template <class Interface>
class InstalledSlot {
 public:
  // The installed implementation, or null.
  static std::shared_ptr<Interface> Get() {
    std::lock_guard lock(Mutex());
    return Slot();
  }
  // Installs an implementation (null removes it); returns the previous one.
  static std::shared_ptr<Interface> Set(std::shared_ptr<Interface> implementation) {
    std::lock_guard lock(Mutex());
    Slot().swap(implementation);
    return implementation;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<Interface>& Slot() {
    static std::shared_ptr<Interface> implementation;
    return implementation;
  }
};

}  // namespace velk
