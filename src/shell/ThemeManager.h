#pragma once
// The colour theme. The application's own colour resources (assets/themes/Default.json) are the
// default look, available from launch; LoadTheme merges at most one theme dictionary over them
// (dark mode wins over the branch's theme setting) and refreshes the brushes that code reads.
// QML reads every colour through the singleton `Theme`: Theme.colors.<resource key>, and the
// brushes by their names.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

class QJSEngine;
class QQmlEngine;

namespace velk {

class ThemeManager : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(QVariantMap colors READ colors NOTIFY changed)
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
  Q_PROPERTY(QString themeName READ themeName NOTIFY changed)
  Q_PROPERTY(QColor GrayBrush READ grayBrush CONSTANT)
  Q_PROPERTY(QColor WhiteBrush READ whiteBrush CONSTANT)
  Q_PROPERTY(QColor BlackBrush READ blackBrush CONSTANT)
  Q_PROPERTY(QColor PrimaryBrush READ primaryBrush NOTIFY changed)
  Q_PROPERTY(QColor SecondaryBrush READ secondaryBrush NOTIFY changed)
  Q_PROPERTY(QColor PrimaryTextBrush READ primaryTextBrush NOTIFY changed)
  Q_PROPERTY(QColor ComplementaryTextBrush READ complementaryTextBrush NOTIFY changed)
  Q_PROPERTY(QColor MainMonochromeColorBrush READ mainMonochromeColorBrush NOTIFY changed)
  Q_PROPERTY(QColor BackgroundAccentBrush READ backgroundAccentBrush NOTIFY changed)
  Q_PROPERTY(QColor ThemeBrush1 READ themeBrush1 NOTIFY changed)
  Q_PROPERTY(QColor ThemeOnBrush5 READ themeOnBrush5 NOTIFY changed)
  Q_PROPERTY(QColor AlertBrush READ alertBrush NOTIFY changed)
  Q_PROPERTY(QString iconFont READ iconFont CONSTANT)
  // The type scale and the spacing grid of every screen.
  Q_PROPERTY(int fontSmall READ fontSmall CONSTANT)
  Q_PROPERTY(int fontBody READ fontBody CONSTANT)
  Q_PROPERTY(int fontTitle READ fontTitle CONSTANT)
  Q_PROPERTY(int fontLarge READ fontLarge CONSTANT)
  Q_PROPERTY(int grid READ grid CONSTANT)
  Q_PROPERTY(int touch READ touch CONSTANT)
  Q_PROPERTY(int touchMain READ touchMain CONSTANT)
  Q_PROPERTY(int radius READ radius CONSTANT)

 public:
  // The brushes' resource keys ("ComplementayTextColor" is spelt so).
  struct BrushKey {
    const char* Name;
    const char* Key;
  };
  static constexpr BrushKey ResourceBrushes[] = {
      {"PrimaryBrush", "ThemeColorPrimary"},          {"SecondaryBrush", "ThemeColorSecondary"},
      {"PrimaryTextBrush", "PrimaryTextColor"},       {"ComplementaryTextBrush", "ComplementayTextColor"},
      {"MainMonochromeColorBrush", "ThemeBackgroundColor"}, {"BackgroundAccentBrush", "ThemeOnColor1"},
      {"ThemeBrush1", "ThemeColor1"},                 {"ThemeOnBrush5", "ThemeOnColor5"},
      {"AlertBrush", "AlertText"},
  };

  static ThemeManager* Instance();
  static ThemeManager* create(QQmlEngine*, QJSEngine*);

  static bool DarkMode();
  static void SetDarkMode(bool dark);

  static QColor GrayBrush() { return QColor(200, 200, 200, 255); }
  static QColor WhiteBrush() { return QColor(255, 255, 255, 255); }
  static QColor BlackBrush() { return QColor(0, 0, 0, 255); }
  // Invalid (no colour) when the resource is missing.
  static QColor Brush(const char* name);
  static QColor PrimaryBrush() { return Brush("PrimaryBrush"); }
  static QColor SecondaryBrush() { return Brush("SecondaryBrush"); }
  static QColor PrimaryTextBrush() { return Brush("PrimaryTextBrush"); }

  // The theme chosen for a dark-mode flag and a branch theme setting: "Dark", "Waves", "Kolva",
  // "Rose", "Frog", or none (the default look).
  static std::optional<QString> ChooseTheme(bool darkMode, const std::optional<std::string>& setting);
  // Chooses from DarkMode and the branch's theme setting of the published reference data.
  static void LoadTheme();
  // Replaces the merged theme dictionary (none: the default look alone) and refreshes the brushes.
  static void LoadTheme(const std::optional<std::string>& themeSetting);

  // The setting of the last LoadTheme.
  static std::optional<std::string> CurrentSetting();

  // A colour resource of the application (the merged theme first, then the default look);
  // invalid when there is none of that key.
  static QColor Resource(const QString& key);
  // A colour text of the reference data as a colour; never fails (see ParseColor).
  static QColor GetSolidColorBrush(const std::optional<std::string>& hex, std::optional<QColor> defaultColor);

  // The default look, dark mode off.
  static void ResetForTests();

  QVariantMap colors() const;
  int revision() const;
  bool darkMode() const { return DarkMode(); }
  QString themeName() const;
  QColor grayBrush() const { return GrayBrush(); }
  QColor whiteBrush() const { return WhiteBrush(); }
  QColor blackBrush() const { return BlackBrush(); }
  QColor primaryBrush() const { return Brush("PrimaryBrush"); }
  QColor secondaryBrush() const { return Brush("SecondaryBrush"); }
  QColor primaryTextBrush() const { return Brush("PrimaryTextBrush"); }
  QColor complementaryTextBrush() const { return Brush("ComplementaryTextBrush"); }
  QColor mainMonochromeColorBrush() const { return Brush("MainMonochromeColorBrush"); }
  QColor backgroundAccentBrush() const { return Brush("BackgroundAccentBrush"); }
  QColor themeBrush1() const { return Brush("ThemeBrush1"); }
  QColor themeOnBrush5() const { return Brush("ThemeOnBrush5"); }
  QColor alertBrush() const { return Brush("AlertBrush"); }
  QString iconFont() const { return QStringLiteral("VelkIcons"); }
  int fontSmall() const { return 14; }
  int fontBody() const { return 16; }
  int fontTitle() const { return 20; }
  int fontLarge() const { return 28; }
  int grid() const { return 8; }
  int touch() const { return 48; }
  int touchMain() const { return 64; }
  int radius() const { return 8; }

  // For QML: a colour text of the reference data, or `fallback` when it has none.
  Q_INVOKABLE QColor colorOf(const QString& hex, const QColor& fallback) const;

 Q_SIGNALS:
  void changed();

 private:
  ThemeManager() = default;
};

}  // namespace velk
