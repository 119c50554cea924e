#pragma once
// Translated texts for QML: Tr.text(key, Tr.revision). The revision argument makes a binding
// depend on it, so every text follows a language switch.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

class QJSEngine;
class QQmlEngine;

namespace velk {

class Translations : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Tr)
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  static Translations* Instance();
  static Translations* create(QQmlEngine*, QJSEngine*);

  // After the language changed: every bound text is read again.
  static void LanguageChanged();
  // Makes `language` ("en-US", "zh-Hant") the display language: the override, the texts, and
  // every bound text read again.
  static void ApplyLanguage(const std::string& language);

  int revision() const { return revision_; }
  Q_INVOKABLE QString text(const QString& key, int revision = 0) const;

 Q_SIGNALS:
  void changed();

 private:
  Translations() = default;
  int revision_ = 0;
};

}  // namespace velk
