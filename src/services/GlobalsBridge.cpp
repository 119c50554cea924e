// The two companion-process requests of Globals (declared in model/Globals.h). Their bodies
// forward to the companion channel, so they are defined here beside it rather than in src/model.
#include "model/Globals.h"
#include "services/Bridge.h"

namespace velk {

QCoro::Task<bool> Globals::SendToBridgeAsync(std::string arg, std::vector<std::pair<std::string, std::string>> valueSets) {
  return Bridge::SendToBridgeAsync(std::move(arg), std::move(valueSets));
}
QCoro::Task<std::optional<std::string>> Globals::RequestFromBridgeAsync(std::string arg) {
  return Bridge::RequestFromBridgeAsync(std::move(arg));
}

}  // namespace velk
