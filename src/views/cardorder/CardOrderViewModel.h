#pragma once
// The card order the gift-card and certificate pages edit, and the certificates this branch
// sells. Every change is one request to the order server, which answers with the whole card
// order; a refused request (the client has shown its toast) keeps the card order and the
// selection as they were. One instance for the run; UI thread only.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CardOrder.h"
#include "model/Certificate.h"
#include "model/StoredValue.h"
#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"

namespace velk {

class CardOrderViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantList Lines READ Lines NOTIFY CardOrderChanged)
  Q_PROPERTY(QString TotalText READ TotalText NOTIFY CardOrderChanged)
  Q_PROPERTY(QString SubtotalText READ SubtotalText NOTIFY CardOrderChanged)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex NOTIFY SelectedDetailChanged)
  Q_PROPERTY(QVariantList Certificates READ Certificates NOTIFY CertificateListChanged)

 public:
  using CardOrderPtr = std::shared_ptr<velk::CardOrder>;
  using DetailPtr = std::shared_ptr<CardOrderDetails>;

  static CardOrderViewModel* GetInstance();
  static void ResetForTests();

  const CardOrderPtr& CardOrder() const { return cardOrder_; }
  void SetCardOrder(CardOrderPtr cardOrder);
  const DetailPtr& SelectedDetail() const { return selected_; }
  void SetSelectedDetail(DetailPtr detail);
  const std::vector<std::shared_ptr<Certificate>>& CertificateList() const { return certificates_; }

  // A gift card onto the card order: reload amount 0 and, for a card issued before, its balance.
  void AddItem(const GiftCard& card);
  void AddItem(const Certificate& certificate);
  // Quantity 0 for that line (none: the selected one); the last line left, or none, is selected.
  void RemoveDetail(const DetailPtr& detail);
  void RemoveDetail();
  void AddQuantity(int32_t step);
  void SetQuantity(int32_t quantity);
  void SetPriceOverride(const Decimal& amount);
  // The certificates whose first entry for this branch may be sold, in the cloud's order.
  void ReloadCertificates();

  // The line's shown name: its displayed card number, else its masked card number, else the
  // certificate's name.
  std::string DisplayedName(const CardOrderDetails& line) const;

  QVariantList Lines() const;
  QString TotalText() const;
  QString SubtotalText() const;
  int SelectedIndex() const;
  QVariantList Certificates() const;

 Q_SIGNALS:
  void CardOrderChanged();
  void SelectedDetailChanged();
  void CertificateListChanged();

 private:
  CardOrderViewModel() = default;
  // Takes a reply; false (nothing changed) for none.
  bool Take(CardOrderPtr reply);
  void SelectLast();

  CardOrderPtr cardOrder_;
  DetailPtr selected_;
  std::vector<std::shared_ptr<Certificate>> certificates_;
};

}  // namespace velk
