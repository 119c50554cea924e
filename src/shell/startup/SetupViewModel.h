#pragma once
// The terminal set-up page's values: the back-office credentials, the order server's address,
// and the two validity flags with the border colours they give the password and address boxes.
#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

#include "model/BranchSettings.h"
#include "shell/ViewModelBase.h"

namespace velk {

class SetupViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString username READ Username WRITE SetUsername NOTIFY usernameChanged)
  // Held in memory only: never written to a file or a log.
  Q_PROPERTY(QString password READ Password WRITE SetPassword NOTIFY passwordChanged)
  Q_PROPERTY(QString localServer READ LocalServer WRITE SetLocalServer NOTIFY localServerChanged)
  Q_PROPERTY(bool isPasswordValid READ IsPasswordValid NOTIFY isPasswordValidChanged)
  Q_PROPERTY(bool isLocalServerValid READ IsLocalServerValid NOTIFY isLocalServerValidChanged)
  Q_PROPERTY(QColor passwordBrush READ PasswordBrush NOTIFY passwordBrushChanged)
  Q_PROPERTY(QColor localServerBrush READ LocalServerBrush NOTIFY localServerBrushChanged)

 public:
  using Branches = std::vector<std::shared_ptr<Branch>>;
  // The border colour of a valid box.
  static QColor NormalBrush() { return QColor(74, 144, 226, 255); }

  explicit SetupViewModel(QObject* parent = nullptr);

  QString Username() const { return username_; }
  void SetUsername(const QString& value) { SetField(username_, value, "username"); }
  QString Password() const { return password_; }
  void SetPassword(const QString& value) { SetField(password_, value, "password"); }
  QString LocalServer() const { return localServer_; }
  void SetLocalServer(const QString& value) { SetField(localServer_, value, "localServer"); }

  bool IsPasswordValid() const { return isPasswordValid_; }
  bool IsLocalServerValid() const { return isLocalServerValid_; }
  // Each stores the flag and sets its box's border: the normal colour when valid, the theme's
  // "AlertText" otherwise.
  void SetIsPasswordValid(bool valid);
  void SetIsLocalServerValid(bool valid);
  QColor PasswordBrush() const { return passwordBrush_; }
  QColor LocalServerBrush() const { return localServerBrush_; }

  // Both borders back to normal, then the cloud log-in with the user name trimmed and the
  // password as typed: the branches offered, an empty list when the log-in was refused (the
  // cloud's message shown), none when the cloud could not be reached (its toast shown).
  std::optional<Branches> GetBranchesForUser();
  // Stores the terminal settings for the chosen branch and this address ("localhost" when
  // blank, else trimmed) and points the order-server client at it; true when saved. A branch
  // without a company id or id stores nothing; so does an address the client cannot use (the
  // address box then shows the alert colour).
  QCoro::Task<bool> InitAndValidate(std::shared_ptr<Branch> branch);
  // Asks the companion program for the loopback exemption: granted, the data load comes next
  // (FETCH_DATA); refused, a "POS" event and the end of the application.
  static QCoro::Task<> StartPOSAsync();

 Q_SIGNALS:
  void usernameChanged();
  void passwordChanged();
  void localServerChanged();
  void isPasswordValidChanged();
  void isLocalServerValidChanged();
  void passwordBrushChanged();
  void localServerBrushChanged();

 private:
  QString username_;
  QString password_;
  QString localServer_;
  bool isPasswordValid_ = true;
  bool isLocalServerValid_ = true;
  QColor passwordBrush_;
  QColor localServerBrush_;
};

}  // namespace velk
