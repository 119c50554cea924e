#pragma once
// Base of the records that screens show and edit in place: change notification by property name.
#include <string_view>
#include <utility>

#include "model/core/Event.h"

namespace velk {

class _VelkModelBase {
 public:
  _VelkModelBase() = default;
  // Copies take the values, never the subscribers.
  _VelkModelBase(const _VelkModelBase&) {}
  _VelkModelBase& operator=(const _VelkModelBase&) { return *this; }
  virtual ~_VelkModelBase() = default;

  // Raised after a notifying setter changed a value: (sender, property name as declared).
  Event<const _VelkModelBase*, std::string_view> PropertyChanged;

 protected:
  virtual void OnPropertyChanged(std::string_view propertyName) {
    if (PropertyChanged.HasSubscribers()) PropertyChanged.Raise(this, propertyName);
  }

  // Stores `value` and notifies when it differs from the field (the type's own ==: decimals by
  // value, texts exactly, records and lists held by pointer by identity). Returns whether it stored.
  template <class T, class U>
  bool SetField(T& field, U&& value, std::string_view propertyName) {
    if (field == value) return false;
    field = std::forward<U>(value);
    OnPropertyChanged(propertyName);
    return true;
  }
};

}  // namespace velk
