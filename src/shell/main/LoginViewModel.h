#pragma once
// The main page's header and notification data: the signed-in staff member, the store logo,
// the unread-notification count and the notification pane's list with its filters.
//
// One instance for the whole run (GetInstance). The branch settings it shows (logo, payout,
// display settings) are read again by ReloadBranchSettings after every reference-data load.
#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <memory>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/OnlineOrders.h"
#include "shell/ViewModelBase.h"

namespace velk {

class INotificationFeed;
// The unread-notification source of the terminal: the order server's notification list.
std::shared_ptr<INotificationFeed> OrderServerNotificationFeed();

// The notifications the pane lists.
class NotificationListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role { TitleRole = Qt::UserRole + 1, DescriptionRole, TimeRole, IsReadRole, TypeRole };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void Reset(std::vector<std::shared_ptr<NotificationDTO>> list);
  std::shared_ptr<NotificationDTO> At(int row) const;
  // The row of that notification shows its read flag again.
  void Refresh(const NotificationDTO* notification);
  const std::vector<std::shared_ptr<NotificationDTO>>& Items() const { return items_; }

 private:
  std::vector<std::shared_ptr<NotificationDTO>> items_;
};

class LoginViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(LoginModel)
  QML_SINGLETON
  Q_PROPERTY(QString staffName READ staffName NOTIFY staffNameChanged)
  Q_PROPERTY(bool staffLoggedIn READ staffLoggedIn NOTIFY staffLoggedInChanged)
  Q_PROPERTY(bool payoutVisible READ payoutVisible NOTIFY payoutVisibleChanged)
  Q_PROPERTY(bool ooFilterChecked READ ooFilterChecked WRITE setOOFilterChecked NOTIFY ooFilterCheckedChanged)
  Q_PROPERTY(bool qrFilterChecked READ qrFilterChecked WRITE setQRFilterChecked NOTIFY qrFilterCheckedChanged)
  Q_PROPERTY(bool otherFilterChecked READ otherFilterChecked WRITE setOtherFilterChecked NOTIFY
                 otherFilterCheckedChanged)
  Q_PROPERTY(QString notificationCount READ notificationCount NOTIFY notificationCountChanged)
  Q_PROPERTY(bool showNotificationHistory READ showNotificationHistory WRITE setShowNotificationHistory NOTIFY
                 showNotificationHistoryChanged)
  Q_PROPERTY(QUrl storeLogo READ storeLogo NOTIFY storeLogoChanged)
  Q_PROPERTY(velk::NotificationListModel* notificationList READ notificationList CONSTANT)
  // The card sales kept on this terminal whose order was closed or removed before they were
  // recorded: {key, title, detail} per row.
  Q_PROPERTY(QVariantList strandedCardSales READ strandedCardSales NOTIFY strandedCardSalesChanged)

 public:
  static LoginViewModel* GetInstance();
  static LoginViewModel* create(QQmlEngine*, QJSEngine*);

  // The packaged logos.
  static constexpr const char* DefaultLogo = "qrc:/images/logo.png";
  static constexpr const char* MissingLogo = "qrc:/images/dummy.png";
  // The company's white logo, served by the branch image provider.
  static constexpr const char* CompanyLogo = "image://branch/companywhite";

  QString staffName() const { return QString::fromStdString(staffName_); }
  bool staffLoggedIn() const { return staffLoggedIn_; }
  bool payoutVisible() const { return payoutVisible_; }
  bool ooFilterChecked() const { return ooFilter_; }
  bool qrFilterChecked() const { return qrFilter_; }
  bool otherFilterChecked() const { return otherFilter_; }
  QString notificationCount() const { return QString::fromStdString(notificationCount_); }
  bool showNotificationHistory() const { return showHistory_; }
  QUrl storeLogo() const { return storeLogo_; }
  NotificationListModel* notificationList() { return &list_; }
  QVariantList strandedCardSales() const { return stranded_; }
  // Reads the stranded card sales from the journal again.
  void RefreshStrandedCardSales();
  // The key of a stranded row; empty for another row.
  std::string StrandedCardSaleKey(int row) const;

  void setOOFilterChecked(bool on) { SetField(ooFilter_, on, "ooFilterChecked"); }
  void setQRFilterChecked(bool on) { SetField(qrFilter_, on, "qrFilterChecked"); }
  void setOtherFilterChecked(bool on) { SetField(otherFilter_, on, "otherFilterChecked"); }
  void setShowNotificationHistory(bool on) { SetField(showHistory_, on, "showNotificationHistory"); }

  // Also sets StaffLoggedIn (a name that is not empty).
  void SetStaffName(std::string name);
  // "0" is kept as an empty text, so the badge hides; any text is kept to MaxOutsideTextChars.
  void SetNotificationCount(std::string count);
  const std::shared_ptr<PosDisplaySetting>& Display() const { return display_; }

  // Logo, payout flag and display settings from the branch data now loaded.
  void ReloadBranchSettings();
  // The logo for the company record and the terminal's own-logo setting.
  static QUrl PickStoreLogo();

  // The filter mask: 7 when the three filters are all on or all off, else 1, 2 and 4 for the
  // online-order, QR-order and other filters.
  int FilterMask() const;
  // The count from the unread list, then the list from the unread notifications or, in the
  // history view, the read ones fetched from the order server, by the filters.
  void UpdateNotificationFilter();
  void SetNotificationHistoryToggle(bool on);

  // Back to the state of a fresh start.
  void ResetForTests();

 Q_SIGNALS:
  void staffNameChanged();
  void staffLoggedInChanged();
  void payoutVisibleChanged();
  void ooFilterCheckedChanged();
  void qrFilterCheckedChanged();
  void otherFilterCheckedChanged();
  void notificationCountChanged();
  void showNotificationHistoryChanged();
  void storeLogoChanged();
  void strandedCardSalesChanged();

 private:
  LoginViewModel();

  std::string staffName_;
  bool staffLoggedIn_ = false;
  bool payoutVisible_ = false;
  bool ooFilter_ = true;
  bool qrFilter_ = true;
  bool otherFilter_ = true;
  std::string notificationCount_;
  bool showHistory_ = false;
  QUrl storeLogo_;
  std::shared_ptr<PosDisplaySetting> display_;
  NotificationListModel list_;
  QVariantList stranded_;
};

}  // namespace velk
