/*
 * Turns one sealed LAN message into at most one routed action. ProcessUDPEvent decrypts the text,
 * parses the payload, compares its company with the loaded one, drops repeats, and then looks up
 * the update type in a table whose handlers raise the public events. The order matters: only
 * messages of the right company reach the repeat memory, and they are recorded before their
 * handler runs. Failures along the way are thrown as exceptions and end in one catch that logs the
 * message. The key, the repeat memory and the exit hook share one mutex, which is released before
 * handlers or the hook run.
 */
#include "services/UDPEventManager.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LoggingService.h"
#include "model/RecordContext.h"
#include "model/SessionState.h"
#include "model/core/Base64.h"
#include "model/core/Culture.h"
#include "model/core/Json.h"
#include "services/Aes.h"

namespace velk {
namespace {

using Payload = MulticastPayloadDTO;
using Text = UDPEventManager::Text;
using Digest = std::array<uint8_t, 32>;

constexpr std::string_view kParseFailure = "Failed to parse order data";
constexpr std::size_t kRememberedMessages = 256;

// Both parts must match for a message to count as a copy. Storing the hash keeps each entry at a
// fixed size however long the message was.
struct Remembered {
  int64_t Ticks = 0;
  Digest Sealed{};  // SHA-256 of the ciphertext
};

struct State {
  std::mutex mutex;
  DateTime lastMessage = DateTime::Now();
  // A ring: the first recentCount slots are valid, and recentNext is the slot written next, which
  // holds the oldest entry once the ring is full.
  std::array<Remembered, kRememberedMessages> recent{};
  std::size_t recentCount = 0;
  std::size_t recentNext = 0;
  // Kept apart from key because "no key" is also a result to remember; otherwise a missing key
  // would mean reading the settings again for each message.
  bool keyLoaded = false;
  std::optional<std::vector<uint8_t>> key;
  bool missingKeyReported = false;
  std::function<void()> exitHook;
};

// Never destroyed: the channel's thread may still be handling a message when the process ends.
State& S() {
  static State* state = new State();
  return *state;
}

// quick_exit runs no static destructors, so other threads do not see globals destroyed under them.
void DefaultExit() { std::quick_exit(0); }

// Returns a copy, so decryption runs without the lock. The setting is read on first use only; a
// later change of it is not seen until ResetForTests.
std::optional<std::vector<uint8_t>> CurrentKey() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.keyLoaded) {
    s.key = Installation::Current().LanMessageKeyBytes();
    s.keyLoaded = true;
  }
  return s.key;
}

// True the first time only.
bool FirstMissingKey() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // exchange returns the old value: false on the first call, true afterwards. Swapping under the
  // lock lets just one caller report.
  return !std::exchange(s.missingKeyReported, true);
}

Digest Sha256(std::span<const uint8_t> bytes) {
  Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return digest;
}

// The plain text of a sealed message; none (with the parse-failure event) when it cannot be had.
Text Decrypt(const std::string& message, std::span<const uint8_t> key, Digest* digest) {
  try {
    const auto bytes = Base64Decode(message);
    if (!bytes) throw AesError("The message is not Base64 text");
    // The last 16 bytes are the vector, so 16 or fewer leave no ciphertext. Example: 48 decoded
    // bytes split into 32 of ciphertext and 16 of vector.
    if (bytes->size() <= Aes::BlockSize) throw AesError("The message is too short");
    const std::span<const uint8_t> all(*bytes);
    const auto cipher = all.first(all.size() - Aes::BlockSize);
    const auto iv = all.last(Aes::BlockSize);
    std::string plain = UDPEventManager::DecryptStringFromBytes_Aes(cipher, key, iv);
    // The vector stays out: flipping its bits changes only the first plain block (say, the
    // letter case of a key, which the reader ignores), so it would make a copy look new.
    if (digest) *digest = Sha256(cipher);
    return plain;
  } catch (...) {
    // The specific reason is dropped here: callers get no text and the log gets the general
    // failure line.
    LoggingService::LogUDPFailEvent(std::string(kParseFailure));
    return std::nullopt;
  }
}

// Drops a repeat: the last accepted time stamp, or a copy of a remembered message. Otherwise
// the message becomes the last accepted one.
bool Accept(DateTime timestamp, const Digest& sealed) {
  // Test and record happen under one lock, so two copies handled at the same time cannot both
  // pass. A message whose handler later fails stays recorded, and sending it again unchanged is
  // refused.
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Compares the time stamp alone: a different message with the same stamp, directly after the
  // accepted one, is dropped too.
  if (timestamp == s.lastMessage) return false;
  const auto end = s.recent.begin() + long(s.recentCount);
  if (std::any_of(s.recent.begin(), end, [&](const Remembered& r) {
        return r.Ticks == timestamp.Ticks() && r.Sealed == sealed;
      }))
    return false;
  s.lastMessage = timestamp;
  // Example: the 256th message fills slot 255 and recentNext wraps to 0, so the 257th replaces the
  // first while recentCount stays at 256.
  s.recent[s.recentNext] = Remembered{timestamp.Ticks(), sealed};
  s.recentNext = (s.recentNext + 1) % kRememberedMessages;
  s.recentCount = std::min(s.recentCount + 1, kRememberedMessages);
  return true;
}

// The text form of a JSON value: a string's characters, a flag as True or False, any other
// value its JSON text as received. None for an absent value.
Text TextForm(std::string_view source) {
  // An absent value differs from a JSON null, which is present and gives an empty text.
  if (source.empty()) return std::nullopt;
  json::Reader r(source);
  switch (r.Peek()) {
    case json::TokenKind::String: return std::string(r.ReadString());
    case json::TokenKind::Bool: return std::string(r.ReadBool() ? "True" : "False");
    case json::TokenKind::Null: return std::string();
    default: return std::string(json::detail::TrimAscii(source));
  }
}

// The lenient counterpart of RequireData: missing data gives none instead of an exception.
Text DataText(const Payload& p) { return TextForm(p.Data.Text); }

// The result refers into the payload and is valid only as long as that is.
const std::string& RequireData(const Payload& p) {
  if (p.Data.empty()) throw std::runtime_error("The message has no data");
  return p.Data.Text;
}

// Whether this terminal is among the targets; a message without a list fails.
bool ForThisTerminal(const Payload& p) {
  // Thrown rather than answered with false, so that the message is logged as a failure. A list
  // that is present but empty simply gives false.
  if (!p.Targets) throw std::runtime_error("The message has no targets");
  const std::string self = Globals::UniqueID();
  return std::any_of(p.Targets->begin(), p.Targets->end(), [&](const OptString& t) { return t == self; });
}

// The text of the member "OrderStatus" of the data object.
Text OrderStatus(const Payload& p) {
  json::Reader r(RequireData(p));
  if (r.Peek() != json::TokenKind::Object) throw std::runtime_error("The order data is not an object");
  std::optional<std::string> status;
  r.BeginObject();
  std::string_view key;
  while (r.NextKey(key)) {
    // The name must match exactly, including its case.
    const bool wanted = key == "OrderStatus";
    const auto value = r.SkipValue();
    if (wanted) status = TextForm(value);  // the last of repeated keys wins
  }
  // A null OrderStatus passes as an empty text; only a missing member fails.
  if (!status) throw std::runtime_error("The order data has no OrderStatus");
  return status;
}

void Notify(const Payload& p, NotificationSound sound) {
  UDPEventManager::NotificationUpdateEvent.Raise(nullptr, NotificationEventArgs(DataText(p), sound));
}

void EndApplication() {
  std::function<void()> hook;
  {
    // The hook is copied and called after the lock is released, so it may use this class's locking
    // methods without deadlock.
    auto& s = S();
    std::lock_guard lock(s.mutex);
    hook = s.exitHook;
  }
  if (hook) hook();
  else DefaultExit();
}

struct Route {
  std::string_view Type;
  void (*Handle)(const Payload&);
};

using M = UDPEventManager;
// Searched from the top with an exact, case-sensitive match. A handler may throw; ProcessUDPEvent
// catches it. The lambdas capture nothing, which is what lets them convert to plain function
// pointers.
const Route kRoutes[] = {
    {"DATA",
     [](const Payload& p) {
       const auto data = TextForm(RequireData(p)).value_or("");
       const auto branch = RecordContext::Get().Branch().BranchDetails();
       if (!branch || !branch->ID) throw std::runtime_error("No branch is loaded");
       // Both identifiers are lowered, so the case the sender used does not matter. Another
       // branch's message is ignored without a log entry.
       if (Culture::ToLower(data) == Culture::ToLower(*branch->ID)) M::DataInvalidatedEvent.Raise(nullptr);
     }},
    {"HOME",
     [](const Payload& p) {
       if (ForThisTerminal(p)) M::ReturnHomeEvent.Raise(nullptr);
     }},
    {"EXIT",
     [](const Payload&) {
       // The target list is not consulted: outside PROD, an accepted message of this company is
       // enough.
       if (Globals::Profile() != "PROD") EndApplication();
     }},
    {"FLOORPLAN", [](const Payload&) { M::UpdateFloorPlanEvent.Raise(nullptr); }},
    {"ORDER",
     [](const Payload& p) {
       // The order of the tests decides the outcome: a missing target list fails, while missing
       // data is passed over quietly before OrderStatus could throw for it.
       if (ForThisTerminal(p) && !p.Data.empty()) M::UpdateOrderBroadcast.Raise(nullptr, OrderStatus(p));
     }},
    {"ORDER_SAVED",
     [](const Payload& p) {
       if (SessionState::CurrentPOSState() == POS_STATE::DTW) M::AnOrderSomewhereUpdatedEvent.Raise(nullptr, DataText(p));
     }},
    {"ONLINE_ORDER",
     [](const Payload& p) {
       M::UpdateOnlineOrderEvent.Raise(nullptr);
       Notify(p, NotificationSound::OnlineOrder);
     }},
    {"QR_ORDER",
     [](const Payload& p) {
       M::UpdateFloorPlanEvent.Raise(nullptr);
       Notify(p, NotificationSound::QROrder);
     }},
    {"CUSTOM",
     [](const Payload& p) {
       // An empty list addresses every terminal here, unlike in ForThisTerminal, where it matches
       // none. The list must be known to exist before empty() is asked of it.
       if (!p.Targets) throw std::runtime_error("The message has no targets");
       if (p.Targets->empty() || ForThisTerminal(p)) Notify(p, NotificationSound::QROrder);
     }},
    {"NOTIFICATION_READ_UPDATE", [](const Payload& p) { Notify(p, NotificationSound::None); }},
    {"ORIGIN_ORDER_UPDATE", [](const Payload&) { M::UpdateOnlineOrderEvent.Raise(nullptr); }},
};

}  // namespace

std::string UDPEventManager::DecryptStringFromBytes_Aes(std::span<const uint8_t> cipherText, std::span<const uint8_t> Key,
                                                        std::span<const uint8_t> IV) {
  if (cipherText.empty()) throw std::invalid_argument("cipherText");
  if (Key.empty()) throw std::invalid_argument("Key");
  if (IV.empty()) throw std::invalid_argument("IV");
  const auto plain = Aes::DecryptCbc(cipherText, Key, IV);
  return std::string(plain.begin(), plain.end());
}

Text UDPEventManager::ProcessDecryption(const std::string& message) {
  const auto key = CurrentKey();
  // Without a key an empty span is passed; decryption then throws for "Key", and the caller gets
  // none plus the failure event.
  return Decrypt(message, key ? std::span<const uint8_t>(*key) : std::span<const uint8_t>(), nullptr);
}

void UDPEventManager::ProcessUDPEvent(const Text& data) {
  if (!data || data->empty()) return;
  const auto key = CurrentKey();
  if (!key) {
    // Returns before the message is decoded or recorded, so it leaves the repeat memory untouched.
    if (FirstMissingKey())
      LoggingService::LogUDPFailEvent(std::string(
          "The LAN message key (installation setting LanMessageKey) is missing or not Base64 of 32 bytes: "
          "LAN messages are not decoded"));
    return;
  }
  try {
    Digest sealed{};
    const auto plain = Decrypt(*data, *key, &sealed);
    // Decrypt has already logged its general line; this exception adds a second event that carries
    // the message itself.
    if (!plain) throw std::runtime_error("The message cannot be decrypted");
    const auto payload = json::Deserialize<std::shared_ptr<Payload>>(*plain);
    if (!payload) throw std::runtime_error("The message holds no payload");
    const auto company = RecordContext::Get().Branch().CompanyDetails();
    if (!company) throw std::runtime_error("No company is loaded");
    // Tested before Accept, so other companies' traffic neither pushes entries out of the ring nor
    // changes the last time stamp.
    if (payload->CompanyID != company->ID) return;  // another company's message: silently
    if (!Accept(payload->Timestamp, sealed)) return;
    // Such a message, like one of an unknown type, has been recorded as accepted but raises
    // nothing.
    if (!payload->UpdateType) return;
    for (const auto& route : kRoutes) {
      if (route.Type == *payload->UpdateType) {
        route.Handle(*payload);
        break;
      }
    }
  } catch (...) {
    LoggingService::LogUDPFailEvent(*data);
  }
}

void UDPEventManager::ConnectionRequestReceived(const BridgeValueSet& request) {
  const BridgeValueSet::Value* value = request.Find("udp");
  // get_if gives null when the value holds another type, so such a request is ignored like one
  // without the value.
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  if (text && !text->empty()) ProcessUDPEvent(*text);
}

DateTime UDPEventManager::LastMessage() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.lastMessage;
}

void UDPEventManager::SetExitHook(std::function<void()> hook) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.exitHook = std::move(hook);
}

void UDPEventManager::SetKeyForTests(std::optional<std::vector<uint8_t>> key) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.key = std::move(key);
  // Set even when the key is none, so the installation setting is not read in its place.
  s.keyLoaded = true;
}

void UDPEventManager::SetLastMessageForTests(DateTime value) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.lastMessage = value;
}

void UDPEventManager::ResetForTests() {
  ReturnHomeEvent.Clear();
  DataInvalidatedEvent.Clear();
  UpdateOrderBroadcast.Clear();
  UpdateOnlineOrderEvent.Clear();
  UpdateFloorPlanEvent.Clear();
  AnOrderSomewhereUpdatedEvent.Clear();
  NotificationUpdateEvent.Clear();
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.lastMessage = DateTime::Now();
  // Zero counts are enough to forget the ring: old entries stay in the array, but Accept does not
  // look past recentCount.
  s.recentCount = s.recentNext = 0;
  s.keyLoaded = false;
  s.key.reset();
  s.missingKeyReported = false;
  s.exitHook = nullptr;
}

}  // namespace velk
