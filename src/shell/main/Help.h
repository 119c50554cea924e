#pragma once
// The page of the HELP state: the application version, a QR code that leads to the support
// chat, the help centre (shown in the web page) and the remote-support launch.
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <string>

#include "shell/ViewModelBase.h"

namespace velk {

class Help : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(HelpController)
  Q_PROPERTY(QString posVersion READ posVersion CONSTANT)
  // The QR code as a data URL for an Image; empty without a support chat link.
  Q_PROPERTY(QString weChatHelp READ weChatHelp CONSTANT)
  Q_PROPERTY(bool helpCenterAvailable READ helpCenterAvailable CONSTANT)

 public:
  static constexpr int QrSize = 170;

  // The two addresses of the page. Read from the environment (VELKPOS_HELP_CENTER_ADDRESS,
  // VELKPOS_SUPPORT_CHAT_LINK) on first use; an empty one turns its part of the page off.
  struct Links {
    std::string HelpCenterAddress;
    std::string SupportChatLink;
  };
  static Links CurrentLinks();
  static void SetLinks(Links links);

  // What the application does once the remote-support tool has started (steps aside so the
  // tool can take over the screen); none by default.
  static void SetSuspendAction(std::function<void()> action);

  // The QR code of `text`: QrSize x QrSize pixels, black on white, no margin beyond what
  // scaling modules by whole pixels leaves; the text's UTF-8 bytes in byte mode without an ECI
  // segment. A null image for an empty text or one too long for a QR code.
  static QImage RenderQrCode(const std::string& text);

  // Busy overlay "Please Wait"; the companion command "Teamviewer"; on success the suspend
  // action; the overlay removed in every case. True when the tool started.
  static QCoro::Task<bool> RunFullTrustTeamViewerAsync();

  explicit Help(QObject* parent = nullptr);

  QString posVersion() const { return posVersion_; }
  QString weChatHelp() const { return weChatHelp_; }
  bool helpCenterAvailable() const { return !links_.HelpCenterAddress.empty(); }

  // BACKOFFICE with "Target" = the help centre.
  Q_INVOKABLE void helpCenterClick();
  // Starts the remote-support launch without waiting for it.
  Q_INVOKABLE void teamViewerClick();

 private:
  Links links_;
  QString posVersion_;
  QString weChatHelp_;
};

}  // namespace velk
