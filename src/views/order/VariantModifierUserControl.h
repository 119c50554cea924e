#pragma once
// The variants and modifiers panel of the order page: the buttons of the view model's Variants,
// Requests and Sides groups for the one selected line or combo part. A tap sends one request and
// marks the button at once; a refused request marks the buttons again from the line.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "model/ModifierVariantViewGroup.h"

namespace velk {

class OrderViewModel;

class VariantModifierUserControl : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit VariantModifierUserControl(QObject* parent = nullptr);

  // A tap on a button; returns whether a request was sent.
  bool ModifierVariant_Click(const std::shared_ptr<ModifierVariantViewItem>& button);
  // Closes the panel without sending anything.
  void Done_Click();

  // ---- QML. `list` is "Variants", "Requests" or "Sides".
  Q_INVOKABLE void buttonClicked(const QString& list, int group, int button);
  Q_INVOKABLE void done();

 private:
  // Whether the selected line (or combo part) already holds the group's maximum.
  static bool AtMaximum(int groupId);
};

}  // namespace velk
