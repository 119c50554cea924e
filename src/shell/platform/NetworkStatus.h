#pragma once
// Whether this machine can reach the internet, and changes of that. The system's network
// information service where one answers, else a look at the network interfaces.
#include <memory>

#include "model/core/Event.h"

namespace velk {

class NetworkStatus {
 public:
  enum class Reachability { Unknown, Disconnected, Local, Site, Online };

  virtual ~NetworkStatus() = default;
  virtual Reachability Current() const = 0;
  // Raised on the UI thread after the reachability changed.
  Event<Reachability> Changed;

  // The system's service (QNetworkInformation) when a backend loads, else the fallback.
  static std::shared_ptr<NetworkStatus> CreateForSystem();
  // Online when an interface other than loopback is up and has an address; no change events.
  static std::shared_ptr<NetworkStatus> CreateFallback();
};

}  // namespace velk
