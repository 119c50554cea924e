#pragma once
// Process-wide state of the terminal and the small helpers every page and client uses: the
// terminal's identity, the version, translation of user-interface texts, display names, the
// two local files ("settings.txt", "terminal") and a log-file writer.
//
// Every member is static; state is created on first use and lives for the whole run. Text
// state may be read from any thread (the order-server client and the LAN handler read
// UniqueID and Profile); the settings map is the UI thread's alone.
//
// Operations named ...Async are synchronous here, except the two companion-process requests;
// the application runs the others where a page awaits.
//
// Platform facilities (host names and hardware identity, pictures, sounds, the screen) are small
// interfaces below; the application installs Qt implementations, tests their own.
#include <QCoroTask>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "model/SettingsFile.h"
#include "model/TerminalSetting.h"
#include "model/core/DateTime.h"

namespace velk {

// ---------------------------------------------------------------------------
// Identity

struct HostName {
  enum class Kind { DomainName, Ipv4, Ipv6, Bluetooth };
  Kind Type = Kind::DomainName;
  std::string DisplayName;
};

// Raised when the machine offers no hardware identity.
class DeviceIdUnavailable : public std::runtime_error {
 public:
  DeviceIdUnavailable() : std::runtime_error("NO API FOR DEVICE ID PRESENT!") {}
};

class IdentityPlatform {
 public:
  virtual ~IdentityPlatform() = default;
  // The machine's host names in the platform's order.
  virtual std::vector<HostName> HostNames() const = 0;
  // Stable per-machine bytes for this application. Throws DeviceIdUnavailable.
  virtual std::vector<uint8_t> HardwareToken() const = 0;
  // Descriptive values (empty when unknown).
  virtual std::string SystemProductName() const = 0;
  virtual std::string SystemManufacturer() const = 0;
  virtual std::string FriendlyName() const = 0;
  virtual std::string OperatingSystem() const = 0;
};

// The Linux machine: its host name (gethostname) as the one domain-name entry, and a token
// derived from machine-id(5): HMAC-SHA256 keyed by this application's id over the machine id's
// 16 bytes, of which the first 16 bytes serve. The raw machine id never leaves this class.
class SystemIdentity : public IdentityPlatform {
 public:
  // The application id keying the hash (a constant, not a secret).
  static constexpr std::string_view ApplicationId = "velkpos.terminal/device-id/1";

  explicit SystemIdentity(std::vector<std::filesystem::path> machineIdFiles = {"/etc/machine-id",
                                                                                "/var/lib/dbus/machine-id"});
  std::vector<HostName> HostNames() const override;
  std::vector<uint8_t> HardwareToken() const override;
  std::string SystemProductName() const override;
  std::string SystemManufacturer() const override;
  std::string FriendlyName() const override;
  std::string OperatingSystem() const override;

 private:
  std::vector<std::filesystem::path> machineIdFiles_;
};

// The device record; one shared instance, made on first use (which reads the device id and may
// throw DeviceIdUnavailable; a later call tries again).
struct DeviceInfo {
  std::string Id;
  std::string Model;
  std::string Manufracturer;
  std::string Name;
  static std::string OSName();  // shared by all instances, stored when the instance is made

  static std::shared_ptr<const DeviceInfo> Instance();
  // The hardware token as two upper-case hexadecimal digits per byte, no separators.
  static std::string GetId();
};

// The order server's terminal-name requests (the order-server client implements it).
class TerminalNameService {
 public:
  virtual ~TerminalNameService() = default;
  // The terminal's name as the server knows it, or none when the request fails.
  virtual std::optional<std::string> GetTerminalName(const std::string& uniqueId) = 0;
  // Whether the server accepted the new name.
  virtual bool UpdateTerminalName(const std::string& uniqueId, const std::string& newName) = 0;
};

// ---------------------------------------------------------------------------
// Translation

// The user-interface texts of one language. Texts are stored as written in the tables and may
// hold backslash escapes, which GetTranslatedString turns into their characters.
class ResourceLoader {
 public:
  // The embedded table of a language tag: exact (ignoring case), else the table whose name
  // begins the tag, else one of the same primary language, else "en-US".
  static std::shared_ptr<const ResourceLoader> ForLanguage(std::string_view language);
  // A table from a flat JSON object of key to text. Throws json::JsonError.
  static std::shared_ptr<const ResourceLoader> FromJson(std::string language, std::string_view json);
  // The languages of the embedded tables.
  static std::vector<std::string> Languages();

  const std::string& Language() const { return language_; }
  // The stored text, or none when the table lacks the key.
  std::optional<std::string> GetString(std::string_view key) const;
  const std::unordered_map<std::string, std::string>& Entries() const { return texts_; }

  ResourceLoader(std::string language, std::unordered_map<std::string, std::string> texts)
      : language_(std::move(language)), texts_(std::move(texts)) {}

 private:
  std::string language_;
  std::unordered_map<std::string, std::string> texts_;
};

// Turns backslash escapes into their characters: \n \r \t \f \v \a \e, \xHH, \uHHHH (a pair
// for characters beyond the basic plane), up to three octal digits, \c and a letter (that
// control character), and a backslash before any other character for that character. Throws
// std::invalid_argument for a malformed escape.
std::string UnescapeResourceText(std::string_view text);

// ---------------------------------------------------------------------------
// Version

struct PackageVersion {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Build = 0;
  uint16_t Revision = 0;
  // The version of this build: major and minor of the project, build = the package build number.
  static PackageVersion OfThisBuild();
};

// ---------------------------------------------------------------------------
// Other platform facilities

struct Size {
  double Width = 0;
  double Height = 0;
};

// A picture with a 32-bit BGRA pixel buffer; empty when it has no pixels.
struct BitmapImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes, B G R A
  bool IsEmpty() const { return Width == 0 || Height == 0; }
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Throws when the bytes are not a picture.
  virtual BitmapImage Decode(std::span<const uint8_t> bytes) const = 0;
};

class AlertSound {
 public:
  virtual ~AlertSound() = default;
  virtual void Play() = 0;
};

// Messages shown when an order fails validation.
struct ErrorStrings {
  static std::string GetErrorString(ErrorReason reason);
};

// ---------------------------------------------------------------------------

class Globals {
 public:
  using Text = std::optional<std::string>;

  // --- Identity
  // Fixes UniqueID and fetches TerminalName, once: nothing happens while UniqueID holds a text.
  // UniqueID becomes the first domain-name host name with a display name; without one, the
  // device id with every "0" removed (throws DeviceIdUnavailable, UniqueID unset, when the
  // machine has none). TerminalName becomes the server's answer, or none.
  static void InitTerminalName();
  // Asks for the terminal's name again when it is still empty (a new terminal learns the order
  // server's address only during set-up, after InitTerminalName ran). Never throws.
  static void RefreshTerminalName();
  // Sends the new name to the order server; true and TerminalName = newName when it accepts.
  static bool SetTerminalName(const std::string& newName);
  static std::string UniqueID();
  static void SetUniqueID(std::string id);
  static Text TerminalName();
  static void SetTerminalNameValue(Text name);
  static std::string Profile();
  static void SetProfile(std::string profile);

  // --- Translation
  // The text of a resource key in the current language with its escapes turned into characters;
  // "" for a key the tables lack; the shrug text for an empty key, no loader or a bad escape.
  static std::string GetTranslatedString(const Text& s);
  static constexpr std::string_view Shrug = "¯\\_(ツ)_/¯";
  static std::shared_ptr<const ResourceLoader> CurrentResource();
  static void SetCurrentResource(std::shared_ptr<const ResourceLoader> loader);

  // --- Version: "v{major}.{minor}.{build}"; a build number above 99 marks a test build.
  static std::string GetVersion();
  static bool IsPrerelease();

  // --- Display names (exact, case-sensitive comparisons)
  static std::string GetOrderTypeName(const Text& orderType, const Text& tableName);
  // The order server's payment-type words; other texts unchanged, none stays none.
  static Text GetPaymentTypeName(const Text& pType);
  static std::string GetPaymentTypeName(PaymentTypeID pType);
  // Keypad text with "-" before its 4th and 8th characters, cut to 12 characters.
  static std::string ConvertToPhone(const std::string& temp);

  // --- Platform
  static Size GetScreenSize();
  static void SetScreenSizeProvider(std::function<Size()> provider);
  // An empty image for an empty or missing text; else the decoded picture. Throws for text
  // that is not Base64, bytes that are not a picture, or no decoder installed.
  static std::shared_ptr<BitmapImage> Base64StringToBitmapAsync(const Text& source);
  static void SetPictureDecoder(std::shared_ptr<const PictureDecoder> decoder);
  static void SetIdentityPlatform(std::shared_ptr<const IdentityPlatform> platform);
  static std::shared_ptr<const IdentityPlatform> IdentitySource();
  static void SetTerminalNameService(std::shared_ptr<TerminalNameService> service);

  // --- Companion process. The channel and its connection live in services/Bridge.h; these
  // are its two requests (Bridge::SendToBridgeAsync, Bridge::RequestFromBridgeAsync): started
  // on the UI thread, they resume there and never throw. Defined beside the channel
  // (services/GlobalsBridge.cpp).
  static QCoro::Task<bool> SendToBridgeAsync(std::string arg,
                                             std::vector<std::pair<std::string, std::string>> valueSets = {});
  static QCoro::Task<std::optional<std::string>> RequestFromBridgeAsync(std::string arg);

  // --- Log file: "<logtitle>_<local time in ticks>" in the local folder (mode 0600) holding
  // "{message}\n\n{message2}\n\n{message3}". A failure becomes a "POS" telemetry event.
  static void CreateLogAsync(const std::string& logtitle, const Text& message, const Text& message2,
                             const Text& message3);

  // --- Sounds
  static void SetOnlineOrderSound(std::shared_ptr<AlertSound> sound);
  static void SetQROrderSound(std::shared_ptr<AlertSound> sound);
  static std::shared_ptr<AlertSound> OnlineOrderSound();
  static std::shared_ptr<AlertSound> QROrderSound();

  // --- Shared flags and folders
  static std::filesystem::path StorageFolder();  // the local folder
  static std::optional<std::filesystem::path> ImageFolder();
  static void SetImageFolder(std::optional<std::filesystem::path> folder);
  static DateTime LastReload();
  static void SetLastReload(DateTime time);
  static bool IsConnectedToInternet();
  static void SetIsConnectedToInternet(bool connected);

  // --- "settings.txt" (UI thread only)
  static SettingsMap& Settings();
  // Adds the file's entries to Settings (kept entries win); a failure becomes the "POS" event
  // "GetSettings". Returns none.
  static Text GetSettings();
  // Writes Settings to "settings.tmp" and renames it over "settings.txt"; a failure becomes the
  // "POS" event "WriteSettings" and leaves the old file whole. Returns none.
  static Text WriteSettings();
  static std::string GetFilterString(const std::string& filterName, const std::string& fallback);
  static int32_t GetFilterInt(const std::string& filterName, int32_t fallback);
  static void SetFilterString(const std::string& filterName, const std::string& value);
  static void SetFilterInt(const std::string& filterName, int32_t value);

  // --- "terminal"
  static std::shared_ptr<TerminalSetting> TerminalSettings();
  static void SetTerminalSettings(std::shared_ptr<TerminalSetting> settings);
  // Reads the file into TerminalSettings when it exists; a file that cannot be read or is not
  // one settings object shows the "FailedLoadTerminal" toast and keeps the previous record.
  static void LoadTerminalSettingsAsync();
  // Writes the record (a temporary file renamed over "terminal", mode 0600), then reloads it so
  // TerminalSettings is a fresh record read back from the file. False with the
  // "FailedSaveTerminal" toast when writing fails.
  static bool UpdateTerminalSettingsAsync(const std::shared_ptr<TerminalSetting>& settings);

  // --- Tests
  // Back to a fresh start: no state, default platform, no loader, the version of this build.
  static void ResetForTests();
  static void SetPackageVersionForTests(std::optional<PackageVersion> version);
};

}  // namespace velk
