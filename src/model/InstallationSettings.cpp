/*
 * Builds the installation settings in layers, first the private JSON file and then the
 * environment, and turns trouble with the file into sentences for the operator. Current and
 * CurrentProblems share one result, held in a slot behind one mutex: the first call fills it
 * through EnsureLoaded and later calls copy from it, so a file or variable changed afterwards has
 * no effect until the slot is cleared. The lookup methods work on a settings object alone and
 * touch neither the slot nor the disk.
 */
#include "model/InstallationSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "model/LocalFolder.h"
#include "model/core/Base64.h"

extern char** environ;

namespace velk {

namespace {

// An empty variable counts as unset, so the environment can replace a value from the file but
// cannot blank it.
std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

void ApplyEnvironment(InstallationSettings& s) {
  const struct {
    const char* Name;
    OptString InstallationSettings::*Member;
  } plain[] = {
      {"VELKPOS_TELEMETRY_SECRET", &InstallationSettings::TelemetrySecret},
      {"VELKPOS_TELEMETRY_TEST_SECRET", &InstallationSettings::TelemetryTestSecret},
      {"VELKPOS_LAN_MESSAGE_KEY", &InstallationSettings::LanMessageKey},
      {"VELKPOS_PROMOTION_ADDRESS", &InstallationSettings::PromotionServiceAddress},
      {"VELKPOS_MAP_ADDRESS", &InstallationSettings::MapServiceAddress},
      {"VELKPOS_COMPANION_PATH", &InstallationSettings::CompanionProgramPath},
      {"VELKPOS_SUPPORT_PHONE", &InstallationSettings::SupportPhone},
      {"VELKPOS_PRIVACY_POLICY_ADDRESS", &InstallationSettings::PrivacyPolicyAddress},
  };
  for (const auto& e : plain)
    if (auto v = Env(e.Name)) s.*(e.Member) = std::move(v);

  // VELKPOS_PROFILE_<NAME>_BACKOFFICE / _CLOUD, the name as written.
  constexpr std::string_view prefix = "VELKPOS_PROFILE_";
  const struct {
    std::string_view Suffix;
    OptString InstallationProfile::*Member;
  } profile[] = {{"_BACKOFFICE", &InstallationProfile::BackOfficeAddress}, {"_CLOUD", &InstallationProfile::CloudAddress}};
  // Profile and port names are not known beforehand, so getenv cannot look them up and the whole
  // environment is walked, up to its closing null pointer.
  for (char** p = environ; p && *p; ++p) {
    std::string_view entry(*p);
    const auto eq = entry.find('=');
    if (eq == std::string_view::npos || !entry.starts_with("VELKPOS_")) continue;
    const std::string_view name = entry.substr(0, eq);
    const std::string_view value = entry.substr(eq + 1);
    if (value.empty()) continue;
    // Splitting at the first '=' leaves later ones in the device path; the size test refuses an
    // entry with no port name.
    if (constexpr std::string_view serial = "VELKPOS_SERIAL_"; name.starts_with(serial) && name.size() > serial.size()) {
      s.SerialPorts[std::string(name.substr(serial.size()))] = std::string(value);
      continue;
    }
    if (!name.starts_with(prefix)) continue;
    for (const auto& f : profile) {
      // VELKPOS_PROFILE_PROD_CLOUD has 26 characters; less the 16 of the prefix and 6 of the
      // suffix, 4 remain: "PROD". The strict comparison refuses an empty profile name. Only the
      // matching address is set, so the other one keeps its value from the file.
      if (name.size() > prefix.size() + f.Suffix.size() && name.ends_with(f.Suffix)) {
        std::string profileName(name.substr(prefix.size(), name.size() - prefix.size() - f.Suffix.size()));
        s.Profiles[profileName].*(f.Member) = std::string(value);
        break;
      }
    }
  }
}

std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path, std::vector<std::string>& problems) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the regular-file
  // test below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) problems.push_back("No installation file " + path.string() + ": features that need installation settings are off.");
    else problems.push_back("The installation file " + path.string() + " cannot be opened: " + std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok || !S_ISREG(st.st_mode)) {
    problems.push_back("The installation file " + path.string() + " is not a regular file; it is not used.");
    return std::nullopt;
  }
  if (st.st_uid != ::geteuid()) {
    problems.push_back("The installation file " + path.string() + " belongs to another user; it is not used.");
    return std::nullopt;
  }
  // Any group or other permission bit refuses the file: 0640 & 077 leaves 040, while 0600 and 0400
  // leave 0.
  if ((st.st_mode & 077) != 0) {
    problems.push_back("The installation file " + path.string() +
                       " may be read by other users; it is not used until its mode is 0600.");
    return std::nullopt;
  }
  // ReadLocalFile throws on a read error or on more than 1 MiB; either becomes a problem, so
  // start-up goes on without the file.
  try {
    return ReadLocalFile(path, 1024 * 1024);
  } catch (const std::exception& e) {
    problems.push_back(std::string("The installation file cannot be read: ") + e.what());
    return std::nullopt;
  }
}

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
std::optional<InstallationLoadResult>& CurrentSlot() {
  static std::optional<InstallationLoadResult> slot;
  return slot;
}

// The caller must hold CurrentMutex, since the slot is tested and filled here without a lock, and
// the returned reference is good only while that lock is held.
const InstallationLoadResult& EnsureLoaded() {
  auto& slot = CurrentSlot();
  if (!slot) {
    std::filesystem::path path;
    // Without a local folder the environment still applies, and the result is kept, so the folder
    // is not tried again on each call.
    try {
      path = LocalFolder::File(InstallationSettings::FileName);
    } catch (const std::exception& e) {
      InstallationLoadResult r;
      r.Problems.push_back(std::string("No local folder for the installation file: ") + e.what());
      ApplyEnvironment(r.Settings);
      slot = std::move(r);
      return *slot;
    }
    slot = Installation::Load(path);
  }
  return *slot;
}

}  // namespace

std::optional<InstallationProfile> InstallationSettings::AddressesFor(std::string_view profile) const {
  if (auto it = Profiles.find(std::string(profile)); it != Profiles.end()) return it->second;
  if (auto it = Profiles.find(std::string(DefaultProfile)); it != Profiles.end()) return it->second;
  return std::nullopt;
}

std::string InstallationSettings::SerialDevicePath(std::string_view portName) const {
  if (auto it = SerialPorts.find(std::string(portName)); it != SerialPorts.end()) return it->second;
  // "COM" and a number from 1 without leading zeros.
  constexpr std::string_view com = "COM";
  // At most three digits may follow "COM", which also keeps n far from overflow. A leading zero
  // refuses both "COM0" and "COM01", so n - 1 is never negative.
  if (!portName.starts_with(com) || portName.size() == com.size() || portName.size() > com.size() + 3 ||
      portName[com.size()] == '0')
    return {};
  int n = 0;
  for (const char c : portName.substr(com.size())) {
    if (c < '0' || c > '9') return {};
    n = n * 10 + (c - '0');
  }
  // Port names count from 1 and ttyS devices from 0: "COM3" gives n = 3 and /dev/ttyS2.
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::optional<std::vector<uint8_t>> InstallationSettings::LanMessageKeyBytes() const {
  if (!LanMessageKey) return std::nullopt;
  auto bytes = Base64Decode(*LanMessageKey);
  if (!bytes || bytes->size() != 32) return std::nullopt;
  return bytes;
}

std::string InstallationSettings::ToJson() const { return json::Serialize(*this, json::Style::Shared); }

InstallationLoadResult Installation::Load(const std::filesystem::path& path) {
  InstallationLoadResult result;
  if (auto text = ReadPrivateFile(path, result.Problems)) {
    try {
      // Text that starts with anything but an object, such as an array, is refused before it is
      // deserialized.
      json::Reader probe(*text);
      if (probe.Peek() != json::TokenKind::Object) probe.Fail("not a JSON object");
      result.Settings = json::Deserialize<InstallationSettings>(*text);
    } catch (const std::exception& e) {
      result.Problems.push_back("The installation file " + path.string() + " is not valid: " + e.what());
      result.Settings = {};
    }
  }
  // Runs after the file so that its values win, and also when the file was refused, so the
  // environment alone can supply settings.
  ApplyEnvironment(result.Settings);
  // Checked after both sources, as the key may come from either. A malformed key stays in the
  // settings, but LanMessageKeyBytes gives none for it.
  if (result.Settings.LanMessageKey && !result.Settings.LanMessageKeyBytes())
    result.Problems.push_back("The LAN message key is not Base64 text of 32 bytes; LAN messages cannot be read.");
  return result;
}

// The copy is made before the lock is released, so the caller's settings stay intact if the slot
// is replaced later.
InstallationSettings Installation::Current() {
  std::lock_guard lock(CurrentMutex());
  return EnsureLoaded().Settings;
}

std::vector<std::string> Installation::CurrentProblems() {
  std::lock_guard lock(CurrentMutex());
  return EnsureLoaded().Problems;
}

// Leaves the slot alone: settings already loaded stay in force. The 0600 mode is what lets
// ReadPrivateFile accept the file later.
void Installation::Save(const std::filesystem::path& path, const InstallationSettings& settings) {
  WriteFileAtomic(path, settings.ToJson(), 0600);
}

// Given settings are stored as they are, with no problems and without the environment applied.
void Installation::SetCurrentForTests(std::optional<InstallationSettings> settings) {
  std::lock_guard lock(CurrentMutex());
  if (settings) CurrentSlot() = InstallationLoadResult{std::move(*settings), {}};
  else CurrentSlot().reset();
}

}  // namespace velk
