/*
 * Serves the help page and starts remote support. The links and the suspend action sit in one
 * process-wide state behind a mutex. Each page copies the links when it is made and draws its QR
 * code from that copy, so a later SetLinks reaches only pages made afterwards, while the suspend
 * action is read anew at each launch.
 */
#include "shell/main/Help.h"

#include <QBuffer>
#include <QByteArray>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>

#include "model/Globals.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

struct HelpState {
  std::mutex mutex;
  std::optional<Help::Links> links;
  std::function<void()> suspend;
};

HelpState& State() {
  static HelpState state;
  return state;
}

// The image as a PNG data URL, which an Image shows without an image provider.
QString DataUrl(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // A null image, which RenderQrCode gives for an empty link, cannot be saved and ends here as an
  // empty string.
  if (!image.save(&buffer, "PNG")) return {};
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

}  // namespace

Help::Links Help::CurrentLinks() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Once SetLinks has stored a value, the environment is no longer consulted.
  if (!s.links)
    s.links = Links{FromEnvironment("VELKPOS_HELP_CENTER_ADDRESS"), FromEnvironment("VELKPOS_SUPPORT_CHAT_LINK")};
  return *s.links;
}

void Help::SetLinks(Links links) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.links = std::move(links);
}

void Help::SetSuspendAction(std::function<void()> action) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.suspend = std::move(action);
}

QImage Help::RenderQrCode(const std::string& text) {
  if (text.empty()) return {};
  // Each UTF-8 byte as one Latin-1 character: byte mode carries the UTF-8 bytes as they are, and
  // with no character set chosen the writer adds no ECI segment.
  std::wstring bytes;
  bytes.reserve(text.size());
  // The cast keeps bytes above 127 positive where char is signed: 0xC3 must become 195, not a
  // negative value.
  for (const char c : text) bytes.push_back(wchar_t(static_cast<unsigned char>(c)));
  try {
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(bytes, QrSize, QrSize);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
      // Rows are padded to a multiple of four bytes (170 pixels take 172), so each row needs its
      // own start address.
      uchar* line = image.scanLine(y);
      for (int x = 0; x < matrix.width(); ++x) line[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
  } catch (const std::exception& e) {
    qWarning("QR code not made: %s", e.what());
    return {};
  }
}

QCoro::Task<bool> Help::RunFullTrustTeamViewerAsync() {
  static const std::string PleaseWait = "Please Wait";
  co_await StateManager::BlockUI(true, PleaseWait);
  const bool started = co_await Globals::SendToBridgeAsync("Teamviewer");
  if (started) {
    std::function<void()> suspend;
    {
      auto& s = State();
      std::lock_guard lock(s.mutex);
      // Copied under the lock but run outside it, so the action may itself call SetSuspendAction
      // without a deadlock.
      suspend = s.suspend;
    }
    if (suspend) Guarded(suspend);
  }
  co_await StateManager::BlockUI(false, PleaseWait);
  co_return started;
}

Help::Help(QObject* parent)
    : _ViewModelBase(parent),
      links_(CurrentLinks()),
      posVersion_(QString::fromStdString(Globals::GetVersion())),
      weChatHelp_(DataUrl(RenderQrCode(links_.SupportChatLink))) {}

void Help::helpCenterClick() {
  Guarded([&] {
    if (links_.HelpCenterAddress.empty()) return;
    StateManager::SetPOSState(POS_STATE::BACKOFFICE, {{std::string("Target"), links_.HelpCenterAddress}});
  });
}

void Help::teamViewerClick() {
  Guarded([&] {
    // The lambda must capture nothing: its closure is gone after this statement, while the
    // coroutine may still be suspended.
    Launch([]() -> QCoro::Task<> { co_await RunFullTrustTeamViewerAsync(); }());
  });
}

}  // namespace velk
