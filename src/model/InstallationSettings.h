#pragma once
// Settings of the installation rather than of the terminal or the branch: the telemetry
// secrets, the LAN message key, the promotion and map services' addresses, the addresses of each
// installation profile and the companion program's path. Read at start from
// "installation.json" in the local folder (which must be private to its owner: mode 0600), then
// from the environment, whose values win (tests and the demo):
//   VELKPOS_TELEMETRY_SECRET, VELKPOS_TELEMETRY_TEST_SECRET, VELKPOS_LAN_MESSAGE_KEY,
//   VELKPOS_PROMOTION_ADDRESS, VELKPOS_MAP_ADDRESS, VELKPOS_COMPANION_PATH,
//   VELKPOS_SUPPORT_PHONE, VELKPOS_PRIVACY_POLICY_ADDRESS,
//   VELKPOS_PROFILE_<NAME>_BACKOFFICE, VELKPOS_PROFILE_<NAME>_CLOUD,
//   VELKPOS_SERIAL_<PORT NAME>=<device path> (e.g. VELKPOS_SERIAL_COM3=/dev/ttyUSB0).
// A missing value turns its feature off; there is no built-in fallback.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/Record.h"

namespace velk {

// The two addresses an installation profile selects (HTTPS base addresses without a path).
struct InstallationProfile {
  OptString BackOfficeAddress;  // the back-office web site
  OptString CloudAddress;       // the cloud API host

  friend bool operator==(const InstallationProfile&, const InstallationProfile&) = default;
  template <class M>
  static void Describe(M& m) {
    m.Field("BackOfficeAddress", &InstallationProfile::BackOfficeAddress);
    m.Field("CloudAddress", &InstallationProfile::CloudAddress);
  }
};

struct InstallationSettings {
  static constexpr std::string_view FileName = "installation.json";
  // The profile whose addresses serve every profile name without an entry of its own.
  static constexpr std::string_view DefaultProfile = "PROD";

  OptString TelemetrySecret;      // production builds
  OptString TelemetryTestSecret;  // test builds
  OptString LanMessageKey;        // Base64 text of the 32-byte AES key of LAN messages
  OptString PromotionServiceAddress;
  OptString MapServiceAddress;  // the map web service's root (its API path is added)
  OptString CompanionProgramPath;
  OptString SupportPhone;          // the support line named when start-up fails
  OptString PrivacyPolicyAddress;  // the maker's privacy-policy web page
  std::map<std::string, InstallationProfile> Profiles;  // by profile name, exact
  // Device paths of the serial port names that terminal settings use ("COM3"), by exact name.
  std::map<std::string, std::string> SerialPorts;

  // The entry of `profile` (exact, case-sensitive), else that of "PROD"; none without either.
  std::optional<InstallationProfile> AddressesFor(std::string_view profile) const;
  // The device of a serial port name: its entry in SerialPorts, else for "COMn" (n from 1)
  // /dev/ttyS{n-1}; empty for any other name (no device is guessed from a setting's text).
  std::string SerialDevicePath(std::string_view portName) const;
  // The LAN key's 32 bytes; none when it is missing or not Base64 of exactly 32 bytes.
  std::optional<std::vector<uint8_t>> LanMessageKeyBytes() const;

  // The file's text (absent values left out).
  std::string ToJson() const;

  friend bool operator==(const InstallationSettings&, const InstallationSettings&) = default;
  template <class M>
  static void Describe(M& m) {
    using T = InstallationSettings;
    m.Field("TelemetrySecret", &T::TelemetrySecret);
    m.Field("TelemetryTestSecret", &T::TelemetryTestSecret);
    m.Field("LanMessageKey", &T::LanMessageKey);
    m.Field("PromotionServiceAddress", &T::PromotionServiceAddress);
    m.Field("MapServiceAddress", &T::MapServiceAddress);
    m.Field("CompanionProgramPath", &T::CompanionProgramPath);
    m.Field("SupportPhone", &T::SupportPhone);
    m.Field("PrivacyPolicyAddress", &T::PrivacyPolicyAddress);
    m.Field("Profiles", &T::Profiles);
    m.Field("SerialPorts", &T::SerialPorts);
  }
};

struct InstallationLoadResult {
  InstallationSettings Settings;
  // Plain sentences for the operator (never a secret's value): a missing, unreadable,
  // unprotected or malformed file.
  std::vector<std::string> Problems;
};

class Installation {
 public:
  // Reads the file at `path` and applies the environment. A file that others may read, or that
  // belongs to another user, is not used.
  static InstallationLoadResult Load(const std::filesystem::path& path);
  // Load() of the local folder's file, done once on first use; a copy of the settings in force.
  // Safe from any thread.
  static InstallationSettings Current();
  static std::vector<std::string> CurrentProblems();
  // Writes the file with mode 0600 (the demo's set-up).
  static void Save(const std::filesystem::path& path, const InstallationSettings& settings);
  // Replaces the settings in force (tests); none reloads on next use.
  static void SetCurrentForTests(std::optional<InstallationSettings> settings);
};

}  // namespace velk
