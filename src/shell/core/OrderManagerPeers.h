#pragma once
// The order manager's peers as the terminal has them: the order server's card-transaction
// records, the companion service's card terminals, printer and Clover display. The application
// installs them at start (OrderManager::SetPeers); tests install their own.
#include <memory>

#include "shell/core/OrderManager.h"

namespace velk {

std::shared_ptr<IOrderManagerPeers> MakeClientOrderManagerPeers();

}  // namespace velk
