#pragma once
// The board's two dialogs of its own: the preparation minutes of an accepted order
// (VelkMinutesDialog) and the reason for rejecting a delivery-platform order
// (VelkOrderRejectDialog, which also serves voiding one, with the platform's void codes).
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>

#include "model/Order.h"
#include "shell/DialogsViews/DialogBase.h"

namespace velk {

// Registers both by name with the dialog layer (the application calls it at start).
void RegisterOnlineOrderDialogs();

class VelkMinutesDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString selectedValue READ selectedValue NOTIFY selectedValueChanged)
  Q_PROPERTY(int selectedRadio READ selectedRadio NOTIFY selectedValueChanged)
  Q_PROPERTY(bool moreMinutes READ moreMinutes NOTIFY moreMinutesChanged)
  Q_PROPERTY(QStringList choices READ choices CONSTANT)
  Q_PROPERTY(int firstChoices READ firstChoices CONSTANT)

 public:
  static constexpr const char* Name = "VelkMinutesDialog";
  // The request's argument holding the default minutes.
  static constexpr const char* DefaultMinutesArg = "DefaultMinutes";

  explicit VelkMinutesDialog(QObject* parent = nullptr);

  QString selectedValue() const { return QString::fromStdString(SelectedValue.value_or("")); }
  int selectedRadio() const { return SelectedRadio; }
  bool moreMinutes() const { return MoreMinutes; }
  QStringList choices() const;
  // The choices shown before "more" is asked for.
  int firstChoices() const { return 4; }

  // The minutes of a closed dialog: only Confirm gives them (the digits of the chosen text).
  static std::optional<int32_t> GetMinutes(const DialogAnswer& answer);
  std::optional<int32_t> GetMinutes() const { return GetMinutes(MakeAnswer()); }
  // The default choice's text.
  static std::string MinutesText(int32_t minutes);

  Q_INVOKABLE void choose(int index);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void cancel();

  int SelectedRadio = -1;  // the chosen choice, or -1
  OptString SelectedValue;
  bool MoreMinutes = false;

 Q_SIGNALS:
  void selectedValueChanged();
  void moreMinutesChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;
};

class VelkOrderRejectDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap order READ order NOTIFY orderChanged)
  Q_PROPERTY(QVariantList reasons READ reasons CONSTANT)
  Q_PROPERTY(QString rejectReason READ rejectReason NOTIFY rejectReasonChanged)
  Q_PROPERTY(QString explanation READ explanation WRITE setExplanation NOTIFY explanationChanged)
  Q_PROPERTY(bool explanationAlert READ explanationAlert NOTIFY explanationAlertChanged)
  Q_PROPERTY(bool isForVoid READ isForVoid NOTIFY orderChanged)

 public:
  static constexpr const char* Name = "VelkOrderRejectDialog";
  // The request's argument saying the dialog serves a void ("true").
  static constexpr const char* ForVoidArg = "ForVoid";

  explicit VelkOrderRejectDialog(QObject* parent = nullptr);

  // Resets the dialog for one showing: the default reason ITEM_AVAILABILITY, no explanation.
  void LoadOrder(std::shared_ptr<velk::Order> order, bool forVoid);
  // The chosen code as sent: with IsForVoid, the platform's void code.
  std::string GetRejectReason() const;
  const std::string& GetRejectReasonExplanation() const { return RejectReasonExplanation; }
  // The reason and explanation of a closed dialog; none unless it ended with Finish.
  static std::optional<std::pair<std::string, std::string>> Reason(const DialogAnswer& answer);

  QVariantMap order() const;
  QVariantList reasons() const;
  QString rejectReason() const { return QString::fromStdString(RejectReason); }
  QString explanation() const { return explanation_; }
  void setExplanation(const QString& text);
  bool explanationAlert() const { return explanationAlert_; }
  bool isForVoid() const { return IsForVoid; }

  Q_INVOKABLE void choose(const QString& code);
  Q_INVOKABLE void finish();
  Q_INVOKABLE void cancel();

  bool IsRejected = false;
  bool IsForVoid = false;
  std::string RejectReason;
  std::string RejectReasonExplanation;
  std::shared_ptr<velk::Order> Order;

 Q_SIGNALS:
  void orderChanged();
  void rejectReasonChanged();
  void explanationChanged();
  void explanationAlertChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  void SetAlert(bool alert);
  QString explanation_;
  bool explanationAlert_ = false;
};

}  // namespace velk
