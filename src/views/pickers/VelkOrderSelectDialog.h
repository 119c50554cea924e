#pragma once
// The party order picker: the unpaid orders of the seated parties, those of the current
// order's party marked; staff pick up to a maximum of them (a pick past the maximum replaces
// the oldest one) and confirm, or close it, which gives no orders.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "shell/DialogsViews/DialogBase.h"
#include "views/RecordListModel.h"
#include "views/pickers/SelectOrderViewModel.h"

namespace velk {

class VelkOrderSelectDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString header READ header NOTIFY preparedChanged)
  Q_PROPERTY(QString message READ message NOTIFY preparedChanged)
  Q_PROPERTY(QString cta READ cta NOTIFY preparedChanged)
  Q_PROPERTY(QString tableText READ tableText NOTIFY preparedChanged)
  Q_PROPERTY(QString orderText READ orderText NOTIFY preparedChanged)
  Q_PROPERTY(QString serverText READ serverText NOTIFY preparedChanged)
  Q_PROPERTY(QString guestText READ guestText NOTIFY preparedChanged)
  Q_PROPERTY(QString closeText READ closeText NOTIFY preparedChanged)
  Q_PROPERTY(velk::SelectOrderViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QObject* orderList READ orderList CONSTANT)

 public:
  explicit VelkOrderSelectDialog(QObject* parent = nullptr);

  QString header() const { return header_; }
  QString message() const { return message_; }
  QString cta() const { return cta_; }
  QString tableText() const { return TranslatedText("TableText/Text"); }
  QString orderText() const { return TranslatedText("OrderText/Text"); }
  QString serverText() const { return TranslatedText("ServerText/Text"); }
  QString guestText() const { return TranslatedText("GuestText/Text"); }
  QString closeText() const { return TranslatedText("OrderCloseText/Text"); }
  SelectOrderViewModel* viewModel() { return &vm_; }
  QObject* orderList() { return &rows_; }

  // Before each showing: the texts, the maximum, a fresh list of orders and no picks.
  void InitNewSelection(int maximum, const std::string& header, const std::string& message, const std::string& cta);
  const SelectOrderViewModel::Orders& GetSelectedOrders() const { return vm_.OrdersToCombine(); }
  // The list's selection changed.
  void OrderSelection_Changed(const SelectOrderViewModel::Orders& selected,
                              const SelectOrderViewModel::Orders& deselected);
  void Combine_Click();
  void Close_Click();

  // A tap on a row picks it, or drops it when it is picked.
  Q_INVOKABLE void toggle(int row);
  Q_INVOKABLE void combine();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  QString header_, message_, cta_;
  SelectOrderViewModel vm_;
  RecordListModel<SimplePartyOrder> rows_;
};

}  // namespace velk
