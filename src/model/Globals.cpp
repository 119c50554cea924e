/*
 * Keeps the terminal's process-wide state in one mutex-guarded record and builds the shared
 * helpers on top of it. Accessors copy a value or shared pointer out under the lock, and calls to
 * the name service, picture decoder and screen provider run after the lock is released, because
 * the mutex is not recursive. Identity flows from the platform object to the device record, then
 * to the unique id, which the name service turns into a terminal name. Translation reads the
 * current loader and unescapes its stored text, and the display-name helpers go through it. The
 * settings map sits outside the lock, while the terminal record's pointer sits inside it.
 */
#include "model/core/Utf8.h"
#include "model/Globals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "model/RecordContext.h"
#include "model/ToastEvents.h"
#include "model/core/Base64.h"
#include "model/core/Culture.h"
#include "model/utils/StringUtil.h"

namespace velk::i18n {
// Each pair holds a language tag and that language's table as JSON text. ForLanguage matches on
// the first and hands the second to FromJson.
const std::vector<std::pair<std::string_view, std::string_view>>& EmbeddedTables();
}

namespace velk {

namespace fs = std::filesystem;

namespace {

// One mutex guards every field here. It is not recursive, so code that holds it must not call a
// Globals accessor that locks again. For shared pointers it covers the pointer only, not changes
// made to the object behind it.
struct GlobalState {
  std::mutex mutex;
  std::string uniqueId;
  std::optional<std::string> terminalName;
  std::string profile;
  std::shared_ptr<const ResourceLoader> resource;
  std::optional<PackageVersion> versionOverride;
  // Empty means not formatted yet. GetVersion fills it together with isTesting, so isTesting means
  // nothing while this is empty.
  std::string version;
  bool isTesting = false;
  std::function<Size()> screenSize;
  std::shared_ptr<const PictureDecoder> pictureDecoder;
  // Stays non-null: SetIdentityPlatform and ResetForTests both put a SystemIdentity here when no
  // other platform is given, so callers use it without a check.
  std::shared_ptr<const IdentityPlatform> identity = std::make_shared<SystemIdentity>();
  std::shared_ptr<TerminalNameService> nameService;
  // Null until DeviceInfo::Instance succeeds. It is dropped together with osName when the platform
  // changes, since both describe the platform they were read from.
  std::shared_ptr<const DeviceInfo> device;
  std::string osName;
  std::shared_ptr<AlertSound> onlineOrderSound;
  std::shared_ptr<AlertSound> qrOrderSound;
  std::optional<fs::path> imageFolder;
  DateTime lastReload;
  bool internet = false;
  std::shared_ptr<TerminalSetting> terminalSettings;
};

// A function-local static is constructed on first use, and C++ makes that construction
// thread-safe, so callers do not depend on the initialisation order of other globals.
GlobalState& State() {
  static GlobalState state;
  return state;
}

// Kept apart from GlobalState and not locked, so the map and the references or pointers taken into
// it belong to one thread.
SettingsMap& SettingsStore() {
  static SettingsMap settings;
  return settings;
}

// Records read this terminal's name through the record context.
void HookRecordContext() {
  // The lambda reads the name on each call instead of capturing it, so later renames show through.
  // It takes the state mutex, so nobody may ask for the live name while holding that mutex.
  static std::once_flag once;
  std::call_once(once, [] { RecordContext::SetLiveTerminalName([] { return Globals::TerminalName(); }); });
}

// Gives the first line trimmed, or the whole text when it has no newline. A missing file and a
// failed read both give "", so callers see one "unknown" value and no exception.
std::string ReadFirstLine(const fs::path& path) {
  try {
    auto text = ReadLocalFile(path, 64 * 1024);
    if (!text) return "";
    const auto end = text->find('\n');
    return Culture::TrimCopy(std::string_view(*text).substr(0, end));
  } catch (const std::exception&) {
    return "";
  }
}

// Hexadecimal digits of the machine id, as 16 bytes; none for anything else.
std::optional<std::vector<uint8_t>> ParseMachineId(std::string_view text) {
  // The length is checked first, so the loop can read text[i + 1] without another bounds test.
  // Dashed forms of an id are refused here as well.
  if (text.size() != 32) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i < 32; i += 2) {
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte: "4f" gives hi 4 and lo 15, so 4 * 16 + 15 = 79.
    bytes.push_back(uint8_t(hi * 16 + lo));
  }
  // An id made only of zeros does not tell machines apart, so it is refused and HardwareToken
  // moves on to its next file.
  if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) return std::nullopt;
  return bytes;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly the given number of digits and leaves i just past them, so the caller carries on
// from there. Either failure throws. "00e9" gives 0x00E9, which is 233.
uint32_t ReadHex(std::string_view text, std::size_t& i, int digits) {
  if (i + std::size_t(digits) > text.size()) throw std::invalid_argument("too few hexadecimal digits in an escape");
  uint32_t v = 0;
  for (int k = 0; k < digits; ++k) {
    const int h = HexValue(text[i++]);
    if (h < 0) throw std::invalid_argument("too few hexadecimal digits in an escape");
    v = v * 16 + uint32_t(h);
  }
  return v;
}

// Start offsets of the UTF-8 characters of a text (a stray byte counts as one character).
std::vector<std::size_t> CharStarts(std::string_view s) {
  // A byte of the form 10xxxxxx continues the character before it and adds no offset, except at
  // offset 0, where there is nothing to continue. The bytes C3 A9 31 ("é1") give offsets 0 and 2.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 || i == 0) starts.push_back(i);
  return starts;
}

// Shorthand for a lookup in the current language. With no loader set it gives the shrug text, and
// a key the table lacks gives "".
std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

}  // namespace

// ---------------------------------------------------------------------------
// Identity

SystemIdentity::SystemIdentity(std::vector<fs::path> machineIdFiles) : machineIdFiles_(std::move(machineIdFiles)) {}

std::vector<HostName> SystemIdentity::HostNames() const {
  // The buffer starts zeroed and gethostname is told it is one byte shorter, so the last byte
  // stays zero and the name is terminated even when it was cut.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);
  // "(none)" is what Linux reports when no host name has been set. Treating it as a name would
  // give unrelated machines the same unique id.
  if (name.empty() || name == "(none)") return {};
  return {HostName{HostName::Kind::DomainName, name}};
}

// Takes the first file that holds a usable id, in list order, so reordering the files can change a
// machine's identity. The application id is the HMAC key and the machine id is the message;
// changing either gives every terminal a new token.
std::vector<uint8_t> SystemIdentity::HardwareToken() const {
  for (const auto& file : machineIdFiles_) {
    const auto id = ParseMachineId(ReadFirstLine(file));
    if (!id) continue;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLen = 0;
    // A failed HMAC leaves the loop instead of trying the next file, so the call ends in
    // DeviceIdUnavailable. SHA-256 yields 32 bytes, of which the first 16 are returned.
    if (!HMAC(EVP_sha256(), ApplicationId.data(), int(ApplicationId.size()), id->data(), id->size(), mac, &macLen) ||
        macLen < 16)
      break;
    return std::vector<uint8_t>(mac, mac + 16);
  }
  throw DeviceIdUnavailable();
}

std::string SystemIdentity::SystemProductName() const { return ReadFirstLine("/sys/class/dmi/id/product_name"); }
std::string SystemIdentity::SystemManufacturer() const { return ReadFirstLine("/sys/class/dmi/id/sys_vendor"); }
std::string SystemIdentity::FriendlyName() const {
  const auto names = HostNames();
  return names.empty() ? std::string() : names.front().DisplayName;
}
// Looks for PRETTY_NAME in os-release and falls back to the kernel's name from uname. The catch is
// empty so that a read failure also reaches that fallback.
std::string SystemIdentity::OperatingSystem() const {
  try {
    if (auto text = ReadLocalFile("/etc/os-release", 64 * 1024)) {
      std::string_view rest(*text);
      while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The rest is advanced before the line is examined, so the loop ends even when the last
        // line has no newline.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.starts_with("PRETTY_NAME=")) {
          line.remove_prefix(12);
          // Strips one matching pair of quotes: "Some Linux" in double quotes becomes Some Linux.
          // The size test keeps a lone quote from counting as both ends. An empty value is passed
          // over and the search goes on.
          if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
            line = line.substr(1, line.size() - 2);
          if (!line.empty()) return std::string(line);
        }
      }
    }
  } catch (const std::exception&) {
  }
  utsname u{};
  return ::uname(&u) == 0 ? std::string(u.sysname) : std::string();
}

// The high half of each byte comes first, so 0x4F becomes "4F" and SystemIdentity's 16 bytes
// become 32 characters.
std::string DeviceInfo::GetId() {
  const auto token = Globals::IdentitySource()->HardwareToken();
  static const char* hex = "0123456789ABCDEF";
  std::string id;
  for (uint8_t b : token) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

std::shared_ptr<const DeviceInfo> DeviceInfo::Instance() {
  auto& s = State();
  {
    // The first check is a short lock of its own. IdentitySource and GetId below take the same
    // mutex, so holding it any longer would deadlock.
    std::lock_guard lock(s.mutex);
    if (s.device) return s.device;
  }
  auto platform = Globals::IdentitySource();
  auto info = std::make_shared<DeviceInfo>();
  info->Id = GetId();
  info->Model = platform->SystemProductName();
  info->Manufracturer = platform->SystemManufacturer();
  info->Name = platform->FriendlyName();
  std::lock_guard lock(s.mutex);
  // Two threads may both have built a record by now. The first one stored wins and the other is
  // discarded, so all callers share one instance.
  if (!s.device) {
    // This platform call runs while the mutex is held, so an OperatingSystem implementation must
    // not call a Globals accessor that locks.
    s.osName = platform->OperatingSystem();
    s.device = std::move(info);
  }
  return s.device;
}

// Gives "" until Instance has run once, because only Instance stores the value.
std::string DeviceInfo::OSName() {
  std::lock_guard lock(State().mutex);
  return State().osName;
}

void Globals::InitTerminalName() {
  HookRecordContext();
  // A unique id set earlier through SetUniqueID also stops here, and then no name is requested
  // either.
  if (!UniqueID().empty()) return;
  std::string id;
  for (const auto& host : IdentitySource()->HostNames()) {
    if (host.Type == HostName::Kind::DomainName && !host.DisplayName.empty()) {
      id = host.DisplayName;
      break;
    }
  }
  if (id.empty()) {
    id = DeviceInfo::Instance()->Id;
    // For example "4F0A10" becomes "4FA1". The server knows terminals by this shortened form, so
    // the stored id differs from DeviceInfo's Id.
    std::erase(id, '0');
  }
  // Stored before the server is asked, so the identity stands even when the request fails.
  // RefreshTerminalName can then ask again with the same id.
  SetUniqueID(id);

  std::shared_ptr<TerminalNameService> service;
  {
    // Only the pointer is copied under the lock. The request runs unlocked, so other threads are
    // not held up while the server answers.
    std::lock_guard lock(State().mutex);
    service = State().nameService;
  }
  Text name;
  if (service) {
    try {
      name = service->GetTerminalName(id);
    } catch (const std::exception&) {
      // A failed request counts as no name, so start-up goes on and the name stays open for
      // RefreshTerminalName.
      name.reset();
    }
  }
  SetTerminalNameValue(std::move(name));
}

void Globals::RefreshTerminalName() {
  // A name that is already known is never asked for again here, so calling this repeatedly costs
  // only one lock.
  if (const Text current = TerminalName(); current && !current->empty()) return;
  try {
    if (UniqueID().empty()) {
      InitTerminalName();  // works out the identity and asks for the name
      return;
    }
    std::shared_ptr<TerminalNameService> service;
    {
      std::lock_guard lock(State().mutex);
      service = State().nameService;
    }
    // An answer of none is stored as it is. An exception skips the store, so the earlier value
    // stays and the failure is logged.
    if (service) SetTerminalNameValue(service->GetTerminalName(UniqueID()));
  } catch (const std::exception& e) {
    LoggingService::LogPOSEvent(std::string("RefreshTerminalName"), e);
  }
}

bool Globals::SetTerminalName(const std::string& newName) {
  HookRecordContext();
  std::shared_ptr<TerminalNameService> service;
  {
    std::lock_guard lock(State().mutex);
    service = State().nameService;
  }
  if (!service) return false;
  bool accepted = false;
  // The server decides first and the local name follows only on acceptance, so the two do not
  // drift apart after a refusal. An exception counts as a refusal.
  try {
    accepted = service->UpdateTerminalName(UniqueID(), newName);
  } catch (const std::exception&) {
    accepted = false;
  }
  if (accepted) SetTerminalNameValue(newName);
  return accepted;
}

std::string Globals::UniqueID() {
  std::lock_guard lock(State().mutex);
  return State().uniqueId;
}
void Globals::SetUniqueID(std::string id) {
  std::lock_guard lock(State().mutex);
  State().uniqueId = std::move(id);
}
Globals::Text Globals::TerminalName() {
  std::lock_guard lock(State().mutex);
  return State().terminalName;
}
void Globals::SetTerminalNameValue(Text name) {
  // Runs before the lock is taken, because the function it registers locks the same mutex.
  HookRecordContext();
  std::lock_guard lock(State().mutex);
  State().terminalName = std::move(name);
}
std::string Globals::Profile() {
  std::lock_guard lock(State().mutex);
  return State().profile;
}
void Globals::SetProfile(std::string profile) {
  std::lock_guard lock(State().mutex);
  State().profile = std::move(profile);
}

// ---------------------------------------------------------------------------
// Translation

std::string UnescapeResourceText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i++];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash needs a character after it, so a text that ends in one is malformed.
    // GetTranslatedString turns this exception into the shrug text.
    if (i >= text.size()) throw std::invalid_argument("a backslash ends the text");
    const char e = text[i++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case 'a': out += '\a'; break;
      case 'e': out += '\x1B'; break;
      // The two digits are a code point, not a raw byte, so \xE9 stands for "é" and goes through
      // the UTF-8 encoder.
      case 'x': AppendUtf8(out, ReadHex(text, i, 2)); break;
      case 'u': {
        uint32_t cp = ReadHex(text, i, 4);
        if (cp >= 0xDC00 && cp <= 0xDFFF) throw std::invalid_argument("a lone low surrogate in an escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (i + 2 > text.size() || text[i] != '\\' || text[i + 1] != 'u')
            throw std::invalid_argument("a lone high surrogate in an escape");
          i += 2;
          const uint32_t low = ReadHex(text, i, 4);
          if (low < 0xDC00 || low > 0xDFFF) throw std::invalid_argument("a lone high surrogate in an escape");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
        break;
      }
      case 'c': {
        if (i >= text.size()) throw std::invalid_argument("a control escape without its letter");
        const char l = text[i++];
        if (!((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')))
          throw std::invalid_argument("a control escape without a letter");
        // The low five bits of a letter are its place in the alphabet, in either case: \cJ and \cj
        // both give 10, a line feed.
        out += char(l & 0x1F);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t v = uint32_t(e - '0');
          // Takes at most two more digits and stops at the first character that is not octal: \101
          // gives 65, "A". Three digits can reach 511, so the mask below keeps the value within
          // 255.
          for (int k = 1; k < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k) v = v * 8 + uint32_t(text[i++] - '0');
          AppendUtf8(out, v & 0xFF);
        } else {
          out += e;  // the character itself (a UTF-8 sequence continues with the next bytes)
        }
    }
  }
  return out;
}

std::shared_ptr<const ResourceLoader> ResourceLoader::FromJson(std::string language, std::string_view json) {
  // This reader looks only at the first token, to refuse arrays and bare values with a clear
  // message. Deserialize then reads the text again from its start.
  json::Reader probe(json);
  if (probe.Peek() != json::TokenKind::Object) probe.Fail("a translation table must be one JSON object");
  const auto texts = json::Deserialize<std::map<std::string, std::string>>(json);
  return std::make_shared<const ResourceLoader>(std::move(language),
                                                std::unordered_map<std::string, std::string>(texts.begin(), texts.end()));
}

std::vector<std::string> ResourceLoader::Languages() {
  std::vector<std::string> out;
  for (const auto& [lang, text] : i18n::EmbeddedTables()) out.emplace_back(lang);
  return out;
}

std::shared_ptr<const ResourceLoader> ResourceLoader::ForLanguage(std::string_view language) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const ResourceLoader>> cache;
  const auto& tables = i18n::EmbeddedTables();

  // The part of a tag before the first "-", in lower case: "fr-CA" gives "fr". A tag without a
  // dash is used whole, since find then returns npos.
  auto primary = [](std::string_view tag) { return Culture::ToLower(tag.substr(0, tag.find('-'))); };
  std::optional<std::size_t> chosen;
  // Four passes run from the strictest match to the loosest, and each is skipped once a table is
  // chosen. Their order matters: a looser pass run earlier could hide an exact table. Within a
  // pass the first table in the list wins.
  for (std::size_t i = 0; i < tables.size() && !chosen; ++i)
    if (Culture::EqualsIgnoreCase(tables[i].first, language)) chosen = i;
  for (std::size_t i = 0; i < tables.size() && !chosen; ++i) {
    const auto name = Culture::ToLower(tables[i].first);
    const auto tag = Culture::ToLower(language);
    // The added dash makes the match end at a subtag: a table "en" serves "en-GB" but not "eng".
    if (tag.starts_with(name + "-")) chosen = i;
  }
  for (std::size_t i = 0; i < tables.size() && !chosen; ++i)
    if (!language.empty() && primary(tables[i].first) == primary(language)) chosen = i;
  for (std::size_t i = 0; i < tables.size() && !chosen; ++i)
    if (tables[i].first == "en-US") chosen = i;

  // The cache key is the table's own name, not the requested tag, so different spellings of a tag
  // share one loader. Without any match, not even "en-US", an empty loader under that name is
  // used.
  const std::string name = chosen ? std::string(tables[*chosen].first) : std::string("en-US");
  std::lock_guard lock(mutex);
  auto& slot = cache[name];
  if (!slot) {
    try {
      slot = chosen ? FromJson(name, tables[*chosen].second)
                    : std::make_shared<const ResourceLoader>(name, std::unordered_map<std::string, std::string>{});
    } catch (const std::exception&) {
      // A table that does not parse becomes an empty loader and stays cached, so it is not parsed
      // again on every request. Its lookups give "".
      slot = std::make_shared<const ResourceLoader>(name, std::unordered_map<std::string, std::string>{});
    }
  }
  return slot;
}

std::optional<std::string> ResourceLoader::GetString(std::string_view key) const {
  if (auto it = texts_.find(std::string(key)); it != texts_.end()) return it->second;
  return std::nullopt;
}

std::string Globals::GetTranslatedString(const Text& s) {
  if (!s || s->empty()) return std::string(Shrug);
  // The local shared pointer keeps the table alive if another thread installs a different loader
  // during the lookup.
  const auto loader = CurrentResource();
  if (!loader) return std::string(Shrug);
  try {
    const auto text = loader->GetString(*s);
    return text ? UnescapeResourceText(*text) : std::string();
  } catch (const std::exception&) {
    return std::string(Shrug);
  }
}

std::shared_ptr<const ResourceLoader> Globals::CurrentResource() {
  std::lock_guard lock(State().mutex);
  return State().resource;
}
void Globals::SetCurrentResource(std::shared_ptr<const ResourceLoader> loader) {
  std::lock_guard lock(State().mutex);
  State().resource = std::move(loader);
}

// ---------------------------------------------------------------------------
// Version

PackageVersion PackageVersion::OfThisBuild() {
  PackageVersion v;
  std::string_view text = VELKPOS_VERSION;
  // Cuts the next dot-separated part off the front of text and returns its number. Once the text
  // is used up it returns 0, so "3" gives major 3 and minor 0. Capping at 65535 after each digit
  // keeps the value within uint16_t.
  auto next = [&]() -> uint16_t {
    const auto dot = text.find('.');
    const auto part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    unsigned value = 0;
    for (char c : part)
      if (c >= '0' && c <= '9') value = std::min(65535u, value * 10 + unsigned(c - '0'));
    return uint16_t(value);
  };
  v.Major = next();
  v.Minor = next();
  v.Build = uint16_t(std::clamp<long long>(VELKPOS_BUILD_NUMBER, 0, 65535));
  return v;
}

std::string Globals::GetVersion() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Formatted once and then reused, so a changed override takes effect only after the cached text
  // is cleared, as SetPackageVersionForTests does.
  if (s.version.empty()) {
    const PackageVersion v = s.versionOverride.value_or(PackageVersion::OfThisBuild());
    s.version = "v" + std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Build);
    // The limit is exclusive: build 99 is a release and build 100 a test build.
    s.isTesting = v.Build > 99;
  }
  return s.version;
}

bool Globals::IsPrerelease() {
  // Called for its side effect of setting isTesting. It must come before the lock, because
  // GetVersion takes the same mutex.
  GetVersion();
  std::lock_guard lock(State().mutex);
  return State().isTesting;
}

void Globals::SetPackageVersionForTests(std::optional<PackageVersion> version) {
  std::lock_guard lock(State().mutex);
  State().versionOverride = version;
  State().version.clear();
  State().isTesting = false;
}

// ---------------------------------------------------------------------------
// Display names

std::string Globals::GetOrderTypeName(const Text& orderType, const Text& tableName) {
  if (!orderType) return "Unsupported";
  const std::string& t = *orderType;
  // A table name separates dine-in from a plain stay order; an empty name counts as none.
  if (t == "stay") return (tableName && !tableName->empty()) ? T("DineinText/Text") : T("StayText/Text");
  if (t == "to go") return T("ToGoText/Text");
  if (t == "delivery") return T("DeliveryText/Text");
  if (t == "pickup") return T("PickupText/Text");
  if (t == "bar") return "Bar";
  if (t == "sale") return "Retail";
  return "Unsupported";
}

Globals::Text Globals::GetPaymentTypeName(const Text& pType) {
  if (!pType) return std::nullopt;
  static const std::pair<std::string_view, const char*> words[] = {
      {"cash", "Cash"},           {"credit", "CreditCard"},   {"coupon", "Coupon"},
      {"citcon", "Citcon"},       {"membership", "Loyalty"},  {"house comp", "Comp"},
      {"certificate", "Certificate"}, {"gift card", "GiftCard"}, {"voucher", "Voucher"},
      {"house account", "HouseAccount"}, {"third party account", "Custom"},
  };
  // A known word returns its translation even when that is "", and only an unlisted word comes
  // back unchanged. Several words map to keys of another name, such as "membership" to "Loyalty".
  for (const auto& [word, key] : words)
    if (*pType == word) return T(key);
  return pType;
}

std::string Globals::GetPaymentTypeName(PaymentTypeID pType) {
  switch (pType) {
    case PaymentTypeID::Cash: return T("Cash");
    case PaymentTypeID::Voucher: return T("Voucher");
    case PaymentTypeID::CreditCard: return T("CreditCard");
    case PaymentTypeID::Certificate: return T("Certificate");
    case PaymentTypeID::GiftCard: return T("GiftCard");
    case PaymentTypeID::Coupon: return T("Coupon");
    case PaymentTypeID::Comp: return T("Comp");
    case PaymentTypeID::Custom: return T("Custom");
    case PaymentTypeID::Membership: return T("Loyalty");
    case PaymentTypeID::HouseAccount: return T("HouseAccount");
    case PaymentTypeID::Citcon: return T("Citcon");
    // EBT and unknown values are fixed texts that do not pass through the translation table, so
    // they show even without a loader.
    case PaymentTypeID::EBT: return "EBT";
    default: return "?";
  }
}

std::string ErrorStrings::GetErrorString(ErrorReason reason) {
  switch (reason) {
    case ErrorReason::CustomerRquired: return T("CustomerRequired");
    case ErrorReason::MustBeUnique: return "Cake orders cannot have more than 1 item";
    case ErrorReason::TimeNotSet: return T("InvalidPickupTime");
    case ErrorReason::Empty: return "Order is empty";
    case ErrorReason::Invalid: return T("ErrorsInOrder");
    default: return "Qib is from Beijing";
  }
}

std::string Globals::ConvertToPhone(const std::string& temp) {
  // Offsets are worked out afresh after each insertion because the dash shifts what follows.
  // "1234567890" becomes "123-4567890", then "123-456-7890". Three characters or fewer stay as
  // they are, and cutting at a character start never splits a UTF-8 sequence.
  std::string s = temp;
  if (auto starts = CharStarts(s); starts.size() > 3) s.insert(starts[3], "-");
  if (auto starts = CharStarts(s); starts.size() > 7) s.insert(starts[7], "-");
  if (auto starts = CharStarts(s); starts.size() > 12) s.resize(starts[12]);
  return s;
}

// ---------------------------------------------------------------------------
// Platform

Size Globals::GetScreenSize() {
  std::function<Size()> provider;
  {
    std::lock_guard lock(State().mutex);
    // The provider is copied and called after the lock is released, so it may use Globals itself.
    // Without one the size is 0 by 0.
    provider = State().screenSize;
  }
  return provider ? provider() : Size{};
}
void Globals::SetScreenSizeProvider(std::function<Size()> provider) {
  std::lock_guard lock(State().mutex);
  State().screenSize = std::move(provider);
}

std::shared_ptr<BitmapImage> Globals::Base64StringToBitmapAsync(const Text& source) {
  auto image = std::make_shared<BitmapImage>();
  if (!source || source->empty()) return image;
  // Decoded before the decoder is looked up, so text that is not Base64 is reported as such even
  // when no decoder is installed.
  const auto bytes = Base64Decode(*source);
  if (!bytes) throw std::invalid_argument("the picture text is not Base64");
  std::shared_ptr<const PictureDecoder> decoder;
  {
    std::lock_guard lock(State().mutex);
    decoder = State().pictureDecoder;
  }
  if (!decoder) throw std::logic_error("no picture decoder is installed");
  *image = decoder->Decode(*bytes);
  return image;
}
void Globals::SetPictureDecoder(std::shared_ptr<const PictureDecoder> decoder) {
  std::lock_guard lock(State().mutex);
  State().pictureDecoder = std::move(decoder);
}

void Globals::SetIdentityPlatform(std::shared_ptr<const IdentityPlatform> platform) {
  std::lock_guard lock(State().mutex);
  State().identity = platform ? std::move(platform) : std::make_shared<SystemIdentity>();
  // The cached record describes the old platform, so the next DeviceInfo::Instance reads the new
  // one. UniqueID and TerminalName are left alone.
  State().device.reset();
  State().osName.clear();
}
std::shared_ptr<const IdentityPlatform> Globals::IdentitySource() {
  std::lock_guard lock(State().mutex);
  return State().identity;
}
void Globals::SetTerminalNameService(std::shared_ptr<TerminalNameService> service) {
  std::lock_guard lock(State().mutex);
  State().nameService = std::move(service);
}

void Globals::CreateLogAsync(const std::string& logtitle, const Text& message, const Text& message2,
                             const Text& message3) {
  // The separator set below is given an explicit length of 2 so that its NUL counts as a
  // character. A refused title ends in the catch like any other failure, so the caller sees no
  // exception.
  try {
    // The title names a file of the local folder, never another place.
    if (logtitle.empty() || logtitle == "." || logtitle == ".." ||
        logtitle.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
      throw std::invalid_argument("a log title must be a plain file name");
    const std::string name = logtitle + "_" + std::to_string(DateTime::Now().Ticks());
    // A missing message becomes an empty part but keeps its blank lines, so the three parts stay
    // in their places. With all three missing the file holds four newlines.
    const std::string content = message.value_or("") + "\n\n" + message2.value_or("") + "\n\n" + message3.value_or("");
    WriteFileAtomic(LocalFolder::File(name), content, 0600);
  } catch (const std::exception& e) {
    LoggingService::LogPOSEvent(std::string("CreateLogAsync"), e);
  }
}

void Globals::SetOnlineOrderSound(std::shared_ptr<AlertSound> sound) {
  std::lock_guard lock(State().mutex);
  State().onlineOrderSound = std::move(sound);
}
void Globals::SetQROrderSound(std::shared_ptr<AlertSound> sound) {
  std::lock_guard lock(State().mutex);
  State().qrOrderSound = std::move(sound);
}
std::shared_ptr<AlertSound> Globals::OnlineOrderSound() {
  // Null until a sound has been set. The caller's copy keeps the sound alive even if it is
  // replaced while playing.
  std::lock_guard lock(State().mutex);
  return State().onlineOrderSound;
}
std::shared_ptr<AlertSound> Globals::QROrderSound() {
  std::lock_guard lock(State().mutex);
  return State().qrOrderSound;
}

fs::path Globals::StorageFolder() { return LocalFolder::Path(); }
std::optional<fs::path> Globals::ImageFolder() {
  std::lock_guard lock(State().mutex);
  return State().imageFolder;
}
void Globals::SetImageFolder(std::optional<fs::path> folder) {
  std::lock_guard lock(State().mutex);
  State().imageFolder = std::move(folder);
}
DateTime Globals::LastReload() {
  std::lock_guard lock(State().mutex);
  return State().lastReload;
}
void Globals::SetLastReload(DateTime time) {
  std::lock_guard lock(State().mutex);
  State().lastReload = time;
}
bool Globals::IsConnectedToInternet() {
  std::lock_guard lock(State().mutex);
  return State().internet;
}
void Globals::SetIsConnectedToInternet(bool connected) {
  std::lock_guard lock(State().mutex);
  State().internet = connected;
}

// ---------------------------------------------------------------------------
// "settings.txt"

SettingsMap& Globals::Settings() { return SettingsStore(); }

Globals::Text Globals::GetSettings() {
  try {
    const auto text = ReadLocalFile(LocalFolder::File(SettingsFile::FileName));
    // A missing file is not an error and leaves the map as it was.
    if (text) SettingsFile::Parse(*text, SettingsStore());
  } catch (const std::exception& e) {
    LoggingService::LogPOSEvent(std::string("GetSettings"), e);
  }
  return std::nullopt;
}

Globals::Text Globals::WriteSettings() {
  try {
    // Formatting happens before the write starts, so an exception there leaves the file untouched.
    WriteFileAtomic(LocalFolder::File(SettingsFile::FileName), SettingsFile::Format(SettingsStore()), 0600,
                    LocalFolder::File(SettingsFile::TempFileName));
  } catch (const std::exception& e) {
    LoggingService::LogPOSEvent(std::string("WriteSettings"), e);
  }
  return std::nullopt;
}

std::string Globals::GetFilterString(const std::string& filterName, const std::string& fallback) {
  const std::string* v = SettingsStore().Find(filterName);
  return v ? *v : fallback;
}

int32_t Globals::GetFilterInt(const std::string& filterName, int32_t fallback) {
  const std::string* v = SettingsStore().Find(filterName);
  // The fallback applies only when the entry is missing. A stored text that is not a number goes
  // to ToInt, whatever the fallback is.
  return v ? StringUtil::ToInt(*v) : fallback;
}

void Globals::SetFilterString(const std::string& filterName, const std::string& value) {
  // Changes only the map in memory. The value reaches the file when WriteSettings is called.
  SettingsStore().Set(filterName, value);
}

void Globals::SetFilterInt(const std::string& filterName, int32_t value) {
  SettingsStore().Set(filterName, std::to_string(value));
}

// ---------------------------------------------------------------------------
// "terminal"

std::shared_ptr<TerminalSetting> Globals::TerminalSettings() {
  // Callers share one mutable record, and the lock does not cover its fields.
  std::lock_guard lock(State().mutex);
  return State().terminalSettings;
}
void Globals::SetTerminalSettings(std::shared_ptr<TerminalSetting> settings) {
  std::lock_guard lock(State().mutex);
  State().terminalSettings = std::move(settings);
}

void Globals::LoadTerminalSettingsAsync() {
  try {
    const auto text = ReadLocalFile(LocalFolder::File(TerminalSetting::FileName));
    if (!text) return;
    // Parsing finishes before the pointer is swapped, so an exception from it leaves the current
    // record in place.
    SetTerminalSettings(TerminalSetting::FromFileText(*text));
  } catch (const std::exception& e) {
    ToastEvents::ErrorToastEvent(GetTranslatedString(std::string("FailedLoadTerminal")), std::string(e.what()));
  }
}

bool Globals::UpdateTerminalSettingsAsync(const std::shared_ptr<TerminalSetting>& settings) {
  try {
    if (!settings) throw std::invalid_argument("no terminal settings to save");
    WriteFileAtomic(LocalFolder::File(TerminalSetting::FileName), settings->ToFileText(), 0600,
                    LocalFolder::File(TerminalSetting::TempFileName));
    // Handles its own failures with a toast, so true here means the file was written, not that the
    // reload worked. After a successful reload the current record is a new object, and later edits
    // to the one passed in no longer reach it.
    LoadTerminalSettingsAsync();
    return true;
  } catch (const std::exception&) {
    ToastEvents::ErrorToastEvent(GetTranslatedString(std::string("FailedSaveTerminal")));
    return false;
  }
}

// ---------------------------------------------------------------------------

void Globals::ResetForTests() {
  {
    // New fields of GlobalState need a line here, or their values carry over from one test to the
    // next. The record-context hook and the loader cache of ForLanguage are not reset.
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.uniqueId.clear();
    s.terminalName.reset();
    s.profile.clear();
    s.resource.reset();
    s.versionOverride.reset();
    s.version.clear();
    s.isTesting = false;
    s.screenSize = nullptr;
    s.pictureDecoder.reset();
    s.identity = std::make_shared<SystemIdentity>();
    s.nameService.reset();
    s.device.reset();
    s.osName.clear();
    s.onlineOrderSound.reset();
    s.qrOrderSound.reset();
    s.imageFolder.reset();
    s.lastReload = DateTime();
    s.internet = false;
    s.terminalSettings.reset();
  }
  // Outside the block because the settings map is not guarded by the mutex. Only the map in memory
  // is emptied; the file stays.
  SettingsStore().Clear();
}

}  // namespace velk
