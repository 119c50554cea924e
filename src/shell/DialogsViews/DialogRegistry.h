#pragma once
// Which dialog instance and QML view stand for each dialog name. Screens register their
// dialogs at start, as they register pages; the dialog layer makes one instance of each when
// it is created. A name that nobody registered and that the shell knows as a later screen's
// dialog shows the placeholder dialog.
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velk {

class VelkDialogBase;

class DialogRegistry {
 public:
  using Factory = std::function<std::unique_ptr<VelkDialogBase>()>;

  struct Entry {
    std::string Name;
    QString QmlFile;  // a QML file of the module whose root takes the instance as `dialog`
    Factory Make;
  };

  // Registers (or replaces) the dialog shown for `name`. The instance `make` gives answers
  // requests for that name; it must carry the same name.
  static void Register(std::string name, QString qmlFile, Factory make);
  static std::vector<Entry> Entries();
  static void ResetForTests();
};

}  // namespace velk
