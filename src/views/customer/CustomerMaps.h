#pragma once
// The map of one address: the route from the store to the address, drawn by the packaged map
// page (maps.html) in a web view. The page is filled in here: the map service's key, the two
// addresses and the theme colours go into its script as escaped string literals, so an address
// that holds quotes or "</script>" stays text and never runs as script. The page loads with the
// map service's address as its base, where its script geocodes both addresses.
//
// No map for a store without an address or a blank destination; without a key the page is still
// filled in and the missing-key notice shows.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "shell/ViewModelBase.h"

namespace velk {

class CustomerMaps : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CustomerMapsController)
  Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY pageChanged)
  Q_PROPERTY(bool hasKey READ hasKey CONSTANT)
  Q_PROPERTY(bool hasPage READ hasPage NOTIFY pageChanged)
  Q_PROPERTY(QString html READ html NOTIFY pageChanged)
  Q_PROPERTY(QUrl baseUrl READ baseUrl CONSTANT)
  Q_PROPERTY(bool webEngineReady READ webEngineReady CONSTANT)

 public:
  static constexpr const char* PageResource = ":/maps.html";

  explicit CustomerMaps(QObject* parent = nullptr);

  const std::string& Key() const { return key_; }
  const std::string& BranchLocationString() const { return branchLocation_; }
  const std::string& CustomerLocationString() const { return customerLocation_; }
  // The destination as the customer page joins it; fills the page when a map can be drawn.
  void SetDestination(std::string destination);
  // The page text with every placeholder replaced; `page` is the packaged page.
  static std::string FillPage(std::string page, const std::string& key, const std::string& primary,
                              const std::string& secondary, const std::string& origin, const std::string& destination);
  // A value as a script string literal, quotes included.
  static std::string ScriptLiteral(const std::string& value);
  // "#rrggbb" of a theme colour, without its alpha.
  static std::string ColorText(const QColor& color);

  QString destination() const { return QString::fromStdString(customerLocation_); }
  void setDestination(const QString& text) { SetDestination(text.toStdString()); }
  bool hasKey() const { return !key_.empty(); }
  bool hasPage() const { return !html_.isEmpty(); }
  QString html() const { return html_; }
  QUrl baseUrl() const { return baseUrl_; }
  bool webEngineReady() const;

 Q_SIGNALS:
  void pageChanged();

 private:
  std::string key_;
  std::string branchLocation_;
  std::string customerLocation_;
  QString html_;
  QUrl baseUrl_;
};

}  // namespace velk
