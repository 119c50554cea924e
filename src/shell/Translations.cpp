/*
 * Hands translated strings to QML through one process-wide object and makes bound texts
 * re-evaluate by raising a counter they depend on.
 */
#include "shell/Translations.h"

#include <QQmlEngine>

#include "model/Globals.h"
#include "model/core/AppLanguage.h"
#include "shell/core/Launch.h"

namespace velk {

Translations* Translations::Instance() {
  static Translations* instance = new Translations();
  return instance;
}

Translations* Translations::create(QQmlEngine*, QJSEngine*) {
  auto* i = Instance();
  // Without this the QML engine could take the object and delete it while Instance() still returns
  // it.
  QQmlEngine::setObjectOwnership(i, QQmlEngine::CppOwnership);
  return i;
}

void Translations::LanguageChanged() {
  auto* i = Instance();
  ++i->revision_;
  Q_EMIT i->changed();
}

void Translations::ApplyLanguage(const std::string& language) {
  AppLanguage::SetPrimaryLanguageOverride(language);
  Globals::SetCurrentResource(ResourceLoader::ForLanguage(language));
  // Comes last, because directly connected handlers read their texts during the signal.
  LanguageChanged();
}

QString Translations::text(const QString& key, int) const {
  return Guarded([&] { return QString::fromStdString(Globals::GetTranslatedString(key.toStdString())); });
}

}  // namespace velk
