#pragma once
// Base of the pages' view models: SetField stores a value and, when it changed, emits the NOTIFY
// signal of the property of that name, so QML bindings on it update.
#include <QByteArray>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

#include <utility>

namespace velk {

class _ViewModelBase : public QObject {
  Q_OBJECT

 public:
  explicit _ViewModelBase(QObject* parent = nullptr) : QObject(parent) {}

 protected:
  // Returns whether the value changed.
  template <class T, class U>
  bool SetField(T& field, U&& value, const char* propertyName) {
    if (field == value) return false;
    field = std::forward<U>(value);
    NotifyPropertyChanged(propertyName);
    return true;
  }

  // Emits the NOTIFY signal of the property (a property without one is left alone).
  void NotifyPropertyChanged(const char* propertyName) {
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty(propertyName);
    if (index < 0) return;
    const QMetaProperty property = meta->property(index);
    if (!property.hasNotifySignal()) return;
    const QMetaMethod signal = property.notifySignal();
    if (signal.parameterCount() == 0) signal.invoke(this, Qt::DirectConnection);
  }
};

}  // namespace velk
