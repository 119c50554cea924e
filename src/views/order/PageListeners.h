#pragma once
// What an order screen listens to while it is shown: the LAN order updates addressed to this
// terminal, each handed to the page's handler on the page's own thread, and the main page's
// leaving call. Neither reaches a page that went away.
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <string>

#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"

namespace velk {

template <class Page>
SubscriptionId ListenWhileShown(Page* page, QCoro::Task<> (Page::*lanUpdate)(std::string),
                                void (Page::*leaving)(const QString&)) {
  QPointer<Page> self(page);
  PageRegistry::SetLeaveHandler([self, leaving](const QString& next) {
    if (self) (self.data()->*leaving)(next);
  });
  return UDPEventManager::UpdateOrderBroadcast.Subscribe([self, lanUpdate](const void*, const UDPEventManager::Text& status) {
    // Raised on the thread that delivered the message.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(), [self, lanUpdate, status] {
          if (self) Guarded([&] { Launch((self.data()->*lanUpdate)(status.value_or(""))); });
        }, Qt::QueuedConnection);
  });
}

}  // namespace velk
