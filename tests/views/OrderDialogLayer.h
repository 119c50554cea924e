#pragma once
// The shell's dialog layer on screen with the order page's dialogs registered: the dialogs as
// the prompts show them, found by name, and tapped by their items' names.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <memory>

#include "ViewsHarness.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "views/order/OrderDialogs.h"

namespace velk::test {

class OrderDialogLayer {
 public:
  OrderDialogLayer() {
    RegisterOrderDialogs();
    page_ = std::make_unique<ShownPage>("DialogLayer.qml");
    DialogRegistry::ResetForTests();
    if (page_->Root()) host_ = page_->Root()->property("host").value<DialogHost*>();
    EXPECT_TRUE(host_);
  }
  ShownPage& Page() { return *page_; }
  DialogHost* Host() const { return host_; }
  template <class Dialog>
  Dialog* Find(const char* name) const {
    return host_ ? static_cast<Dialog*>(host_->Find(name)) : nullptr;
  }
  // Waits until the dialog is open and laid out.
  bool WaitOpen(VelkDialogBase* dialog) {
    const bool open = SpinUntil([&] { return dialog && dialog->isOpen(); });
    Spin(std::chrono::milliseconds(50));
    return open;
  }
  // The first visible item of that name (several dialogs share names).
  QQuickItem* Visible(const QString& name) const {
    for (QQuickItem* item : page_->FindAll(name))
      if (item->isVisible()) return item;
    ADD_FAILURE() << "no visible " << name.toStdString();
    return nullptr;
  }
  void Tap(const QString& name) { page_->Tap(Visible(name)); }

 private:
  std::unique_ptr<ShownPage> page_;
  DialogHost* host_ = nullptr;
};

}  // namespace velk::test
