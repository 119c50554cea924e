#pragma once
// The converters and template selectors for QML, as the singleton `Convert`:
//   visible: Convert.to("VisibilityConverter", model.amount, undefined, Convert.revision)
//   color:   Convert.to("SelectedColorFormatter", selected, undefined, Convert.revision)
//   source:  Convert.intPropertyTemplate(model, "Kind", {TemplateDefault: "A.qml", TemplateOne: "B.qml"})
// The revision argument makes a binding depend on Convert.revision, which changes after a theme
// load, a language switch and a reference-data reload, so every converted value is read again.
//
// Values: QML numbers, texts, bools and dates as they come; records and enum values of the
// model as the view models hand them over (QVariant::fromValue of a std::shared_ptr to the
// record, of the enum value, of a Decimal). Results: visibility as bool, brushes as colours,
// alignments as Qt alignment flags, wrapping as Text.wrapMode values, grid lengths as star
// numbers; "unset" and a reverse conversion the converter does not offer as undefined.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "model/core/Event.h"
#include "shell/core/Converters.h"

class QJSEngine;
class QQmlEngine;

namespace velk {

class ConvertBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Convert)
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  static ConvertBridge* Instance();
  static ConvertBridge* create(QQmlEngine*, QJSEngine*);

  // After a reference-data reload (also raised by entering the start-up state HOME).
  static void DataReloaded();

  int revision() const { return revision_; }

  // Qt values to converter values and results to Qt values (also for C++ callers and tests).
  static ConvValue FromQt(const QVariant& value);
  static QVariant ToQt(const ConvResult& result);

  Q_INVOKABLE QVariant to(const QString& key, const QVariant& value, const QVariant& parameter = QVariant(),
                          int revision = 0) const;
  Q_INVOKABLE QVariant back(const QString& key, const QVariant& value, const QVariant& parameter = QVariant(),
                            const QString& targetType = QString()) const;

  // Template selectors: the entry of `templates` under the chosen slot's name ("TemplateDefault",
  // "TemplateOne"... "TrueProperty", "FalseProperty", "SelectedItem", "DefaultItem", "FirstItem",
  // "OtherItem"); undefined when the map has none.
  Q_INVOKABLE QVariant intPropertyTemplate(const QVariant& item, const QString& property,
                                           const QVariantMap& templates) const;
  Q_INVOKABLE QVariant trueFalsePropertyTemplate(const QVariant& item, const QString& property,
                                                 const QVariantMap& templates) const;
  Q_INVOKABLE QVariant selectedTemplate(bool selected, const QVariantMap& templates) const;
  Q_INVOKABLE QVariant firstTemplate(int index, const QVariantMap& templates) const;

  // What the property selectors read of an item: a QObject's property or a map's entry.
  static ItemPropertyLookup PropertiesOf(const QVariant& item);

 Q_SIGNALS:
  void changed();

 private:
  ConvertBridge();
  void Bump();

  int revision_ = 0;
  SubscriptionId setupSubscription_{};
};

}  // namespace velk
