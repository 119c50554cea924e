#pragma once
// The shell's dialog layer: holds the shared dialog instances for the whole run and shows them
// as the application's DialogPresenter while it exists. The layer's QML draws each instance
// above every other layer of the shell.
#include <QList>
#include <QVariantList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <string>

#include "shell/DialogsViews/ChoiceDialogs.h"
#include "shell/DialogsViews/DateDialogs.h"
#include "shell/DialogsViews/InputDialogs.h"
#include "model/core/Event.h"

namespace velk {

class DialogHost : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DialogHostController)
  Q_PROPERTY(velk::VelkMessageDialog* messageDialog READ messageDialog CONSTANT)
  Q_PROPERTY(velk::VelkPasscodeInputDialog* passcodeDialog READ passcodeDialog CONSTANT)
  Q_PROPERTY(velk::VelkInputDialog* inputDialog READ inputDialog CONSTANT)
  Q_PROPERTY(velk::VelkInputDialog* inputDialogA READ inputDialogA CONSTANT)
  Q_PROPERTY(velk::VelkInputDialog2* noKeypadInputDialog READ noKeypadInputDialog CONSTANT)
  Q_PROPERTY(velk::VelkSelectionDialog* selectionDialog READ selectionDialog CONSTANT)
  Q_PROPERTY(velk::VelkNumberSelectDialog* numberSelectDialog READ numberSelectDialog CONSTANT)
  Q_PROPERTY(velk::VelkCheckboxDialog* checkboxDialog READ checkboxDialog CONSTANT)
  Q_PROPERTY(velk::VelkCommentDialog* commentDialog READ commentDialog CONSTANT)
  Q_PROPERTY(velk::VelkLargeNoticeDialog* largeNoticeDialog READ largeNoticeDialog CONSTANT)
  Q_PROPERTY(velk::VelkNavigateTo* navigateToDialog READ navigateToDialog CONSTANT)
  Q_PROPERTY(velk::VelkFrameDialog* frameDialog READ frameDialog CONSTANT)
  Q_PROPERTY(velk::VelkDateTimeDialog* dateTimeDialog READ dateTimeDialog CONSTANT)
  Q_PROPERTY(velk::FromToDialog* fromToDialog READ fromToDialog CONSTANT)
  Q_PROPERTY(QList<QObject*> pendingDialogs READ pendingDialogs CONSTANT)
  // The screens' registered dialogs: {dialog, source} for each.
  Q_PROPERTY(QVariantList registeredDialogs READ registeredDialogs CONSTANT)
  Q_PROPERTY(bool anyOpen READ anyOpen NOTIFY anyOpenChanged)
  // A page's own dialog while it is shown (its controller and its QML file), drawn by this layer
  // like the shared ones, above the busy overlay; null when none.
  Q_PROPERTY(QObject* pageDialog READ pageDialog NOTIFY pageDialogChanged)
  Q_PROPERTY(QUrl pageDialogSource READ pageDialogSource NOTIFY pageDialogChanged)

 public:
  explicit DialogHost(QObject* parent = nullptr);
  ~DialogHost() override;

  VelkMessageDialog* messageDialog() { return &message_; }
  VelkPasscodeInputDialog* passcodeDialog() { return &passcode_; }
  VelkInputDialog* inputDialog() { return &input_; }
  VelkInputDialog* inputDialogA() { return &inputA_; }
  VelkInputDialog2* noKeypadInputDialog() { return &input2_; }
  VelkSelectionDialog* selectionDialog() { return &selection_; }
  VelkNumberSelectDialog* numberSelectDialog() { return &number_; }
  VelkCheckboxDialog* checkboxDialog() { return &checkbox_; }
  VelkCommentDialog* commentDialog() { return &comment_; }
  VelkLargeNoticeDialog* largeNoticeDialog() { return &largeNotice_; }
  VelkNavigateTo* navigateToDialog() { return &navigateTo_; }
  VelkFrameDialog* frameDialog() { return &frame_; }
  VelkDateTimeDialog* dateTimeDialog() { return &dateTime_; }
  FromToDialog* fromToDialog() { return &fromTo_; }
  QList<QObject*> pendingDialogs() const;
  QVariantList registeredDialogs() const;
  bool anyOpen() const;
  QObject* pageDialog() const { return pageDialog_.data(); }
  QUrl pageDialogSource() const { return pageDialogSource_; }

  // The instance of a dialog class name, or null.
  VelkDialogBase* Find(const std::string& name) const;
  // Shows the named dialog; a failure answer for an unknown name or one already open. A page's
  // own dialog comes as the request's payload (a QPointer<VelkDialogBase>); its QML file is
  // "<dialogName>.qml".
  QCoro::Task<DialogAnswer> Present(DialogRequest request);
  // Closes every open dialog with its failure answer (the page that opened them was left).
  void CloseAll();

 Q_SIGNALS:
  void anyOpenChanged();
  void pageDialogChanged();

 private:
  void Add(VelkDialogBase& dialog);
  void Add(VelkDialogBase& dialog, const std::string& name);

  VelkMessageDialog message_;
  VelkPasscodeInputDialog passcode_;
  VelkInputDialog input_;
  VelkInputDialog inputA_;
  VelkInputDialog2 input2_;
  VelkSelectionDialog selection_;
  VelkNumberSelectDialog number_;
  VelkCheckboxDialog checkbox_;
  VelkCommentDialog comment_;
  VelkLargeNoticeDialog largeNotice_;
  VelkNavigateTo navigateTo_;
  VelkFrameDialog frame_;
  VelkDateTimeDialog dateTime_;
  FromToDialog fromTo_;
  std::vector<std::unique_ptr<VelkPendingDialog>> pending_;
  std::vector<std::pair<std::unique_ptr<VelkDialogBase>, QString>> registered_;
  std::map<std::string, VelkDialogBase*> byName_;
  QPointer<VelkDialogBase> pageDialog_;
  QUrl pageDialogSource_;
  SubscriptionId leftSub_{};
  std::shared_ptr<DialogPresenter> presenter_;
  std::shared_ptr<DialogPresenter> previous_;
};

}  // namespace velk
