/*
 * Turns JSON colour files into the colour map and named brushes that QML and C++ read. One shared
 * ThemeState holds the default dictionary, the chosen theme's dictionary and what is derived from
 * them. LoadTheme picks a theme and swaps its dictionary in; Refresh then rebuilds the derived
 * values, passes the primary and secondary colours to ThemeColors, raises the revision and signals
 * QML. Brush, colors and revision build the default look themselves if nothing has been loaded
 * yet.
 */
#include "shell/ThemeManager.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "data/BranchData.h"
#include "model/core/ColorParse.h"

namespace velk {
namespace {

using Dictionary = QHash<QString, QColor>;

// A theme file: {"ResourceKey": "#RRGGBB" or "#AARRGGBB", ...}.
Dictionary ReadDictionary(const QString& name) {
  Dictionary d;
  QFile file(QStringLiteral(":/themes/%1.json").arg(name));
  // A missing or malformed file gives an empty dictionary rather than an error, so lookups fall
  // through to the defaults.
  if (!file.open(QIODevice::ReadOnly)) return d;
  const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = o.begin(); it != o.end(); ++it) {
    const QColor c = QColor::fromString(it.value().toString());
    // A value that is not a colour text is skipped, which leaves the default colour for that key
    // in force.
    if (c.isValid()) d.insert(it.key(), c);
  }
  return d;
}

struct ThemeState {
  bool darkMode = false;
  // Read once, when State() is first called.
  Dictionary defaults = ReadDictionary(QStringLiteral("Default"));
  std::optional<QString> theme;
  std::optional<std::string> setting;
  Dictionary merged;  // the chosen theme's dictionary
  QHash<QString, QColor> brushes;
  QVariantMap colors;
  // 0 means the derived values have not been built yet; EnsureLoaded relies on it.
  int revision = 0;
};

ThemeState& State() {
  static ThemeState s;
  return s;
}

Color ToColor(const QColor& c) {
  // Color lists alpha first, while QColor's constructor takes it last; GetSolidColorBrush converts
  // the other way.
  return Color{uint8_t(c.alpha()), uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
}

void Refresh(bool notify = true) {
  auto& s = State();
  s.colors.clear();
  for (auto it = s.defaults.begin(); it != s.defaults.end(); ++it) s.colors.insert(it.key(), it.value());
  // Inserted second so that the theme's colour overwrites the default of the same key.
  for (auto it = s.merged.begin(); it != s.merged.end(); ++it) s.colors.insert(it.key(), it.value());
  s.brushes.clear();
  for (const auto& b : ThemeManager::ResourceBrushes) {
    // Resource must stay free of EnsureLoaded: on the first build the revision is still 0 here,
    // and it would recurse.
    s.brushes.insert(QString::fromLatin1(b.Name), ThemeManager::Resource(QString::fromLatin1(b.Key)));
  }
  const QColor primary = s.brushes.value(QStringLiteral("PrimaryBrush"));
  const QColor secondary = s.brushes.value(QStringLiteral("SecondaryBrush"));
  // A key found in neither dictionary gives an invalid colour, so the built-in default is passed
  // on instead.
  ThemeColors::SetPrimaryBrush(primary.isValid() ? ToColor(primary) : ThemeColors::DefaultPrimary);
  ThemeColors::SetSecondaryBrush(secondary.isValid() ? ToColor(secondary) : ThemeColors::DefaultSecondary);
  // Raised before the signal, so handlers read the new number.
  ++s.revision;
  if (notify) Q_EMIT ThemeManager::Instance()->changed();
}

// The brushes hold the default look until the first load. Quietly: this runs while a binding
// reads a colour.
void EnsureLoaded() {
  if (State().revision == 0) Refresh(false);
}

}  // namespace

ThemeManager* ThemeManager::Instance() {
  static ThemeManager* instance = new ThemeManager();
  return instance;
}

ThemeManager* ThemeManager::create(QQmlEngine*, QJSEngine*) {
  auto* i = Instance();
  QQmlEngine::setObjectOwnership(i, QQmlEngine::CppOwnership);
  return i;
}

bool ThemeManager::DarkMode() { return State().darkMode; }

// Only stores the flag; the colours follow at the next LoadTheme.
void ThemeManager::SetDarkMode(bool dark) { State().darkMode = dark; }

QColor ThemeManager::Brush(const char* name) {
  EnsureLoaded();
  return State().brushes.value(QString::fromLatin1(name));
}

std::optional<QString> ThemeManager::ChooseTheme(bool darkMode, const std::optional<std::string>& setting) {
  if (darkMode) return QStringLiteral("Dark");
  if (!setting) return std::nullopt;
  std::string lower = *setting;
  // The unsigned char parameter matters: tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  struct Row {
    const char* Name;
    const char* Code;
    const char* Theme;
  };
  // Codes must be written in lower case, since the setting is lowered first: "#2E4371" becomes
  // "#2e4371" and gives Waves.
  static constexpr std::array<Row, 5> rows{{{"dark", "#000000", "Dark"},
                                            {"waves", "#2e4371", "Waves"},
                                            {"kolva", "#75b691", "Kolva"},
                                            {"rose", "#e592a8", "Rose"},
                                            {"frog", "#89b333", "Frog"}}};
  for (const Row& r : rows) {
    if (lower == r.Name || lower == r.Code) return QString::fromLatin1(r.Theme);
  }
  return std::nullopt;  // "seabreeze" / "#6cbebf" and anything else: the default look
}

void ThemeManager::LoadTheme() {
  std::optional<std::string> setting;
  // With no published data or no settings, the setting stays empty and, unless dark mode is on,
  // the default look is used.
  if (const auto data = BranchData::Current()) {
    if (const auto other = data->OtherSettings()) setting = other->ThemeColor;
  }
  LoadTheme(setting);
}

void ThemeManager::LoadTheme(const std::optional<std::string>& themeSetting) {
  auto& s = State();
  // The raw setting is kept even when dark mode overrides it: "rose" in dark mode is remembered,
  // but the theme is Dark.
  s.setting = themeSetting;
  s.theme = ChooseTheme(s.darkMode, themeSetting);
  // The previous theme is replaced, never stacked: a setting that names no theme restores the
  // default look.
  s.merged = s.theme ? ReadDictionary(*s.theme) : Dictionary{};
  Refresh();
}

std::optional<std::string> ThemeManager::CurrentSetting() { return State().setting; }

QColor ThemeManager::Resource(const QString& key) {
  const auto& s = State();
  if (auto it = s.merged.find(key); it != s.merged.end()) return it.value();
  return s.defaults.value(key);
}

QColor ThemeManager::GetSolidColorBrush(const std::optional<std::string>& hex, std::optional<QColor> defaultColor) {
  // No text gives the caller's default, or the current primary brush if there is none.
  if (!hex || hex->empty()) return defaultColor ? *defaultColor : PrimaryBrush();
  const Color c = ParseColor(hex, std::nullopt);
  return QColor(c.R, c.G, c.B, c.A);
}

void ThemeManager::ResetForTests() {
  auto& s = State();
  s.darkMode = false;
  s.theme.reset();
  s.setting.reset();
  s.merged.clear();
  // Raises the revision rather than returning it to 0, so bindings see a change.
  Refresh();
}

QVariantMap ThemeManager::colors() const {
  EnsureLoaded();
  return State().colors;
}

int ThemeManager::revision() const {
  EnsureLoaded();
  return State().revision;
}

QString ThemeManager::themeName() const { return State().theme.value_or(QStringLiteral("Default")); }

QColor ThemeManager::colorOf(const QString& hex, const QColor& fallback) const {
  // Returns the fallback before the text is converted and parsed.
  if (hex.isEmpty()) return fallback;
  return GetSolidColorBrush(hex.toStdString(), fallback);
}

}  // namespace velk
