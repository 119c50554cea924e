#pragma once
// The special-request pane of the order page: a group list, a prefix choice, a first-letter
// filter, the request buttons and the price to send (the request's own, a preset or a custom
// amount). It only collects the choice and raises SpecialRequest_Clicked; the page sends it.
// The lists are refilled only after a load of the reference data; the prefix, group and price
// choices start again each time the pane is opened (Reload).
#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

#include "model/Modifiers.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Event.h"
#include "views/RecordListModel.h"

namespace velk {

struct SpecialRequestEventArgs {
  SpecialRequestEventArgs(std::shared_ptr<SpecialRequestPrefix> prefix, std::shared_ptr<SpecialRequest> request,
                          std::optional<Decimal> price)
      : Prefix(std::move(prefix)), Request(std::move(request)), Price(std::move(price)) {}
  std::shared_ptr<SpecialRequestPrefix> Prefix;
  std::shared_ptr<SpecialRequest> Request;
  std::optional<Decimal> Price;  // none: the request's own price
};

class SpecialRequestUserControl : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* groups READ groupsObject CONSTANT)
  Q_PROPERTY(QObject* prefixes READ prefixesObject CONSTANT)
  Q_PROPERTY(QObject* requests READ requestsObject CONSTANT)
  Q_PROPERTY(QStringList letters READ letters NOTIFY lettersChanged)
  Q_PROPERTY(QString selectedLetter READ selectedLetter NOTIFY lettersChanged)
  Q_PROPERTY(int selectedGroup READ selectedGroup NOTIFY selectionChanged)
  Q_PROPERTY(int selectedPrefix READ selectedPrefix NOTIFY selectionChanged)
  Q_PROPERTY(int priceChoice READ priceChoice NOTIFY priceChanged)
  Q_PROPERTY(QString customPriceText READ customPriceText NOTIFY priceChanged)
  Q_PROPERTY(QStringList presetPrices READ presetPrices CONSTANT)

 public:
  template <class T>
  using List = RecordListModel<T>;
  // priceChoice: the request's own price, a preset (1 + its index), or a custom amount.
  static constexpr int DefaultPriceChoice = 0;
  static constexpr int CustomPriceChoice = -1;

  explicit SpecialRequestUserControl(QObject* parent = nullptr);

  Event<const void*, const SpecialRequestEventArgs&> SpecialRequest_Clicked;
  Event<const void*> CloseSpecialRequest_Clicked;

  // Refills the lists when the reference data was loaded since, then selects the first prefix
  // and group and goes back to the request's own price.
  void Reload();
  void SelectGroup(int index);
  void SelectPrefix(int index);
  // A tap on a letter: selects it alone, or clears it when it was the selected one.
  void ToggleLetter(QChar letter);
  void ReloadRequests();
  void DefaultPrice();
  // A preset button; its text is its price (a text without a point has two implied decimals).
  void SetPrice(const std::string& text);
  // The custom amount prompt; a cancel keeps the price chosen before.
  QCoro::Task<> CustomPriceAsync();
  // A request button: raises SpecialRequest_Clicked (nothing without a listener or a prefix).
  void ItemClick(int index);
  void Close();

  const std::optional<Decimal>& Price() const { return price_; }
  const List<SpecialRequestGroup>& SpecialRequests() const { return groups_; }
  const List<SpecialRequestPrefix>& Prefix() const { return prefixes_; }
  const List<SpecialRequest>& Requests() const { return requests_; }
  const std::vector<QChar>& QuickFilterList() const { return quickFilter_; }
  std::optional<QChar> SelectedLetter() const { return letter_; }

  // ---- QML.
  QStringList letters() const;
  QString selectedLetter() const { return letter_ ? QString(*letter_) : QString(); }
  int selectedGroup() const { return group_; }
  int selectedPrefix() const { return prefix_; }
  int priceChoice() const { return priceChoice_; }
  QString customPriceText() const { return customPriceText_; }
  QStringList presetPrices() const;
  Q_INVOKABLE void reload();
  Q_INVOKABLE void groupClicked(int index);
  Q_INVOKABLE void prefixClicked(int index);
  Q_INVOKABLE void letterClicked(const QString& letter);
  Q_INVOKABLE void defaultPriceClicked();
  Q_INVOKABLE void presetClicked(int index);
  Q_INVOKABLE void customPriceClicked();
  Q_INVOKABLE void requestClicked(int index);
  Q_INVOKABLE void closeClicked();

 Q_SIGNALS:
  void lettersChanged();
  void selectionChanged();
  void priceChanged();

 private:
  QObject* groupsObject() { return &groups_; }
  QObject* prefixesObject() { return &prefixes_; }
  QObject* requestsObject() { return &requests_; }
  void SetPriceChoice(std::optional<Decimal> price, int choice);

  std::optional<DateTime> lastReload_;
  List<SpecialRequestGroup> groups_;
  List<SpecialRequestPrefix> prefixes_;
  List<SpecialRequest> requests_;
  std::vector<QChar> quickFilter_;
  std::optional<QChar> letter_;
  int group_ = -1;
  int prefix_ = -1;
  std::optional<Decimal> price_;
  int priceChoice_ = DefaultPriceChoice;
  QString customPriceText_;
};

}  // namespace velk
