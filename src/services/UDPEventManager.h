#pragma once
// Decoder and dispatcher of the LAN broadcast messages that the companion program relays.
//
// A message is Base64 text of an AES-256-CBC ciphertext (PKCS7) followed by its 16-byte
// initialisation vector; its plain text is a MulticastPayloadDTO. A message is handled only
// when it is meant for the loaded company and is not a repeat, and then raises one event by
// its update type. Events are raised synchronously on the calling thread (the companion
// channel's thread), with no sender; subscribers move to the UI thread themselves.
//
// Repeats: a message whose time stamp equals that of the last accepted message is dropped, and
// so is a copy (same time stamp and same ciphertext, whatever its vector) of any of the last
// 256 messages accepted in this run. Nothing is kept between runs, so a captured message is
// refused only while it is among those 256: replayed after 256 newer messages, or after a
// restart, it is handled again. An older time stamp alone is accepted: the senders' clocks differ.
//
// The key is the installation setting "LanMessageKey" (Base64 text of 32 bytes, see
// model/InstallationSettings.h). Without it no message is decoded; that is reported once per
// run as a "UDP" telemetry event.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/core/DateTime.h"
#include "model/core/Event.h"
#include "services/Bridge.h"
#include "services/MulticastPayloadDTO.h"

namespace velk {

struct NotificationEventArgs {
  std::optional<std::string> NotificationDotMessage;
  NotificationSound Sound = NotificationSound::None;

  NotificationEventArgs() = default;
  explicit NotificationEventArgs(std::optional<std::string> dotMessage, NotificationSound sound = NotificationSound::None)
      : NotificationDotMessage(std::move(dotMessage)), Sound(sound) {}
};

class UDPEventManager {
 public:
  using Text = std::optional<std::string>;

  // "HOME" for this terminal.
  static inline Event<const void*> ReturnHomeEvent;
  // "DATA" for this branch.
  static inline Event<const void*> DataInvalidatedEvent;
  // "ORDER" for this terminal: the changed order's status.
  static inline Event<const void*, const Text&> UpdateOrderBroadcast;
  // "ONLINE_ORDER" and "ORIGIN_ORDER_UPDATE".
  static inline Event<const void*> UpdateOnlineOrderEvent;
  // "FLOORPLAN" and "QR_ORDER".
  static inline Event<const void*> UpdateFloorPlanEvent;
  // "ORDER_SAVED" while the orders overview is shown: the message's data.
  static inline Event<const void*, const Text&> AnOrderSomewhereUpdatedEvent;
  // "ONLINE_ORDER", "QR_ORDER", "CUSTOM" and "NOTIFICATION_READ_UPDATE".
  static inline Event<const void*, const NotificationEventArgs&> NotificationUpdateEvent;

  // Handles one message. Never throws; every failure becomes "UDP" telemetry.
  static void ProcessUDPEvent(const Text& data);
  // The companion channel's request handler: a request whose "udp" value is a non-empty text
  // goes to ProcessUDPEvent; anything else is ignored. Sends no reply.
  static void ConnectionRequestReceived(const BridgeValueSet& request);

  // The plain text of a message, or none (with the "UDP" event "Failed to parse order data").
  static Text ProcessDecryption(const std::string& message);
  // AES-256-CBC with PKCS7 padding; the plain bytes read as UTF-8 text. Throws
  // std::invalid_argument naming "cipherText", "Key" or "IV" when that argument is empty, and
  // AesError when decryption fails.
  static std::string DecryptStringFromBytes_Aes(std::span<const uint8_t> cipherText, std::span<const uint8_t> Key,
                                                std::span<const uint8_t> IV);

  // The time stamp of the last accepted message (at first: the local time of first use).
  static DateTime LastMessage();

  // How the application ends for "EXIT" outside production. The default ends the process at
  // once (std::quick_exit); the application installs its own orderly exit.
  static void SetExitHook(std::function<void()> hook);

  // --- Tests
  // The key in force instead of the installation setting (none: no key).
  static void SetKeyForTests(std::optional<std::vector<uint8_t>> key);
  // Back to a fresh start: no subscribers, the key from the installation settings, LastMessage
  // the current time, no remembered messages, the default exit hook.
  static void ResetForTests();
  static void SetLastMessageForTests(DateTime value);
};

}  // namespace velk
