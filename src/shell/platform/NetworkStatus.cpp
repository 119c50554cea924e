/*
 * Answers how far the machine's network reaches, from one of two sources chosen at creation. The
 * system source translates Qt's reachability values and passes Qt's change signal on as the
 * Changed event. The fallback source holds no state and inspects the interfaces anew on each
 * query, so a caller has to ask again to notice a change.
 */
#include "shell/platform/NetworkStatus.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>

namespace velk {
namespace {

NetworkStatus::Reachability FromQt(QNetworkInformation::Reachability r) {
  switch (r) {
    case QNetworkInformation::Reachability::Disconnected: return NetworkStatus::Reachability::Disconnected;
    case QNetworkInformation::Reachability::Local: return NetworkStatus::Reachability::Local;
    case QNetworkInformation::Reachability::Site: return NetworkStatus::Reachability::Site;
    case QNetworkInformation::Reachability::Online: return NetworkStatus::Reachability::Online;
    // Covers Qt's own Unknown as well as values this mapping does not name.
    default: return NetworkStatus::Reachability::Unknown;
  }
}

class SystemNetworkStatus final : public NetworkStatus {
 public:
  explicit SystemNetworkStatus(QNetworkInformation* info) : info_(info) {
    QObject::connect(info_, &QNetworkInformation::reachabilityChanged, info_,
                     [this](QNetworkInformation::Reachability r) { Changed.Raise(FromQt(r)); });
  }
  Reachability Current() const override { return FromQt(info_->reachability()); }

 private:
  QNetworkInformation* info_;
};

class InterfaceNetworkStatus final : public NetworkStatus {
 public:
  Reachability Current() const override {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      const auto flags = i.flags();
      if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
          !flags.testFlag(QNetworkInterface::IsRunning)) {
        continue;
      }
      // One usable interface with an address settles the answer. An address says nothing about how
      // far traffic gets, so Local and Site are not told apart from Online here.
      if (!i.addressEntries().isEmpty()) return Reachability::Online;
    }
    return Reachability::Disconnected;
  }
};

}  // namespace

std::shared_ptr<NetworkStatus> NetworkStatus::CreateForSystem() {
  if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::load(QStringLiteral("glib"))) {
    // A loaded backend is not enough: it may lack the reachability feature, and then the interface
    // check is used as if none had loaded.
    if (auto* info = QNetworkInformation::instance();
        info && info->supports(QNetworkInformation::Feature::Reachability)) {
      return std::make_shared<SystemNetworkStatus>(info);
    }
  }
  return CreateFallback();
}

std::shared_ptr<NetworkStatus> NetworkStatus::CreateFallback() { return std::make_shared<InterfaceNetworkStatus>(); }

}  // namespace velk
