// Terminal identity, version, translation, display names and the log-file writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"

using namespace velk;
namespace fs = std::filesystem;

namespace {

// Checks the process-wide state in Globals and the text, picture and log helpers around it. The
// fixture resets Globals, then installs fakes for the machine's identity, the terminal-name
// service and telemetry; tests keep pointers to them and change their answers after installation.
// InitTerminalName takes a unique id from the identity and asks the name service for the name
// belonging to it. Translated texts come from the loader given to SetCurrentResource, so tests
// that expect words must load one first. Because the state outlives a test, it is reset again
// afterwards.
struct FakeIdentity : IdentityPlatform {
  std::vector<HostName> hosts;
  std::optional<std::vector<uint8_t>> token;
  std::vector<HostName> HostNames() const override { return hosts; }
  std::vector<uint8_t> HardwareToken() const override {
    if (!token) throw DeviceIdUnavailable();
    return *token;
  }
  std::string SystemProductName() const override { return "Model"; }
  std::string SystemManufacturer() const override { return "Maker"; }
  std::string FriendlyName() const override { return "Friendly"; }
  std::string OperatingSystem() const override { return "Linux"; }
};

// Both calls log the id they were given in the same list, so a test can count requests and see
// which id was sent. An empty name stands for no answer, and accept is the server's verdict on a
// rename, a refusal until a test changes it.
struct FakeNames : TerminalNameService {
  std::vector<std::string> asked;
  std::optional<std::string> name;
  bool accept = false;
  std::optional<std::string> GetTerminalName(const std::string& id) override {
    asked.push_back(id);
    return name;
  }
  bool UpdateTerminalName(const std::string& id, const std::string&) override {
    asked.push_back(id);
    return accept;
  }
};

class GlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the fakes are installed, since a reset afterwards would drop them.
    Globals::ResetForTests();
    identity = std::make_shared<FakeIdentity>();
    names = std::make_shared<FakeNames>();
    Globals::SetIdentityPlatform(identity);
    Globals::SetTerminalNameService(names);
    sink = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink);
  }
  void TearDown() override {
    // Telemetry and Globals are shared by the whole process, so both are undone here to keep this
    // test's fakes out of the next one.
    TelemetryService::SetSink(nullptr);
    Globals::ResetForTests();
  }
  // Loads a small table given as JSON, so that a test's expected words do not depend on the
  // built-in translations.
  void UseTexts(std::string_view json) { Globals::SetCurrentResource(ResourceLoader::FromJson("en-US", json)); }
  std::shared_ptr<FakeIdentity> identity;
  std::shared_ptr<FakeNames> names;
  std::shared_ptr<RecordingTelemetrySink> sink;
};

// Without a usable host name, the id is the hardware token in upper-case hex with every 0 digit
// removed, inside a byte as well: 00 A0 B1 C0 becomes "AB1C". A host name is kept exactly as
// given. The last case has no token, so asking for one would throw; passing shows the host name is
// enough.
TEST_F(GlobalsTest, UniqueIdPrefersTheFirstDomainNameHostName) {
  using K = HostName::Kind;
  const struct {
    const char* Name;
    std::vector<HostName> Hosts;
    std::optional<std::vector<uint8_t>> Token;
    std::string Expected;
  } cases[] = {
      {"no host name: device id without any 0", {}, std::vector<uint8_t>{0x00, 0xA0, 0xB1, 0xC0}, "AB1C"},
      {"ip and empty names do not count", {{K::Ipv4, "10.0.0.2"}, {K::DomainName, ""}}, std::vector<uint8_t>{0x0A, 0x10, 0xFF}, "A1FF"},
      {"first domain name wins, as given", {{K::Ipv6, "::1"}, {K::DomainName, "POS-FRONT"}, {K::DomainName, "pos-front.local"}},
       std::nullopt, "POS-FRONT"},
  };
  for (const auto& c : cases) {
    // InitTerminalName keeps a unique id that is already set, so it is cleared or the first case's
    // result would answer for the rest.
    Globals::SetUniqueID("");
    identity->hosts = c.Hosts;
    identity->token = c.Token;
    Globals::SetIdentityPlatform(identity);
    Globals::InitTerminalName();
    EXPECT_EQ(Globals::UniqueID(), c.Expected) << c.Name;
  }
}

TEST_F(GlobalsTest, TerminalNameIsFetchedOnceForTheUniqueId) {
  identity->hosts = {{HostName::Kind::DomainName, "POS-FRONT"}};
  names->name = "Front Counter";
  Globals::InitTerminalName();
  EXPECT_EQ(Globals::TerminalName(), "Front Counter");
  EXPECT_EQ(names->asked, std::vector<std::string>{"POS-FRONT"});

  // Both answers are changed so that a second lookup would show up in the id, the name or the
  // request count.
  identity->hosts = {{HostName::Kind::DomainName, "OTHER"}};
  names->name = "Changed";
  Globals::InitTerminalName();
  EXPECT_EQ(Globals::UniqueID(), "POS-FRONT");
  EXPECT_EQ(Globals::TerminalName(), "Front Counter");
  EXPECT_EQ(names->asked.size(), 1u);
}

TEST_F(GlobalsTest, NoIdentityAtAllFailsBeforeUniqueIdIsSet) {
  // The fakes start with no host names and no token, so both sources of an id fail. The exception
  // comes before the name service is asked and leaves the id empty.
  EXPECT_THROW(Globals::InitTerminalName(), DeviceIdUnavailable);
  EXPECT_EQ(Globals::UniqueID(), "");
  EXPECT_TRUE(names->asked.empty());
  EXPECT_THROW(DeviceInfo::Instance(), DeviceIdUnavailable);
}

TEST_F(GlobalsTest, SetTerminalNameChangesTheNameOnlyWhenTheServerAccepts) {
  // Setting the id directly skips the identity lookup; it is what the service receives in both
  // attempts below.
  Globals::SetUniqueID("POS-1");
  Globals::SetTerminalNameValue("Old");
  // The fake refuses by default, and a refusal must leave the old name in place, not show a name
  // the server does not hold.
  EXPECT_FALSE(Globals::SetTerminalName("New"));
  EXPECT_EQ(Globals::TerminalName(), "Old");
  names->accept = true;
  EXPECT_TRUE(Globals::SetTerminalName("New"));
  EXPECT_EQ(Globals::TerminalName(), "New");
  EXPECT_EQ(names->asked, (std::vector<std::string>{"POS-1", "POS-1"}));

  // With no service installed the rename counts as refused, without a null access.
  Globals::SetTerminalNameService(nullptr);
  EXPECT_FALSE(Globals::SetTerminalName("Newer"));
}

TEST_F(GlobalsTest, DeviceInfoCarriesTheDeviceIdAsUpperCaseHex) {
  identity->token = std::vector<uint8_t>{0x0A, 0x10, 0xFF};
  const auto info = DeviceInfo::Instance();
  // Zeros stay here, unlike in the unique id: the same bytes give "0A10FF" as the device id and
  // "A1FF" as the unique id.
  EXPECT_EQ(info->Id, "0A10FF");
  EXPECT_EQ(info->Model, "Model");
  EXPECT_EQ(info->Manufracturer, "Maker");
  EXPECT_EQ(info->Name, "Friendly");
  EXPECT_EQ(DeviceInfo::OSName(), "Linux");
  EXPECT_EQ(DeviceInfo::Instance(), info);
}

TEST(SystemIdentityTest, DeviceTokenIsAnApplicationHashOfTheMachineId) {
  const fs::path dir = LocalFolder::Path() / "machine";
  fs::create_directories(dir);
  const std::string machineId = "0123456789abcdef0123456789abcdef";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is read. The trailing newline must not count as part of the id.
  std::ofstream(dir / "machine-id") << machineId << "\n";
  std::ofstream(dir / "bad-id") << "uninitialized\n";

  // Candidates are tried in order: the first file does not exist, the second holds no valid id,
  // and the third is used.
  const SystemIdentity system({dir / "absent", dir / "bad-id", dir / "machine-id"});
  const auto token = system.HardwareToken();
  // HMAC-SHA256 keyed by the application id over the 16 bytes of the machine id, first half.
  const std::vector<uint8_t> expected{0xb8, 0xae, 0x89, 0x46, 0x44, 0x98, 0x1e, 0x0a,
                                      0xdc, 0x1b, 0x49, 0xb7, 0x2a, 0x00, 0x6c, 0x4e};
  EXPECT_EQ(token, expected);

  Globals::ResetForTests();
  Globals::SetIdentityPlatform(std::make_shared<SystemIdentity>(std::vector<fs::path>{dir / "machine-id"}));
  const std::string id = DeviceInfo::GetId();
  EXPECT_EQ(id, "B8AE894644981E0ADC1B49B72A006C4E");
  // The device id may be passed on, so no run of the raw machine id may appear in it.
  EXPECT_EQ(id.find("0123456789"), std::string::npos);

  // With no usable candidate left the call throws; it does not hash the unusable text.
  EXPECT_THROW(SystemIdentity({dir / "bad-id"}).HardwareToken(), DeviceIdUnavailable);
  // This test runs without the fixture, so it has to undo its own identity platform.
  Globals::ResetForTests();
}

TEST_F(GlobalsTest, VersionShowsMajorMinorBuildAndBuildsAbove99AreTestBuilds) {
  const struct {
    PackageVersion Version;
    const char* Text;
    bool Prerelease;
  } cases[] = {{{2, 0, 99, 5}, "v2.0.99", false},
               {{2, 0, 100, 0}, "v2.0.100", true},
               {{1, 4, 103, 0}, "v1.4.103", true},
               {{65535, 65535, 65535, 65535}, "v65535.65535.65535", true}};
  for (const auto& c : cases) {
    Globals::SetPackageVersionForTests(c.Version);
    EXPECT_EQ(Globals::IsPrerelease(), c.Prerelease) << c.Text;
    EXPECT_EQ(Globals::GetVersion(), c.Text);
  }
  // Clearing the override returns to the version compiled into this build, which the expected text
  // is put together from.
  Globals::SetPackageVersionForTests(std::nullopt);
  const auto own = PackageVersion::OfThisBuild();
  EXPECT_EQ(Globals::GetVersion(),
            "v" + std::to_string(own.Major) + "." + std::to_string(own.Minor) + "." + std::to_string(own.Build));
  EXPECT_EQ(own.Build, VELKPOS_BUILD_NUMBER);
}

TEST_F(GlobalsTest, TranslationFallbacks) {
  EXPECT_EQ(Globals::GetTranslatedString(std::string("Cash")), Globals::Shrug) << "no loader yet";
  // Two layers of escapes apply: JSON turns the doubled backslash into one, and the lookup then
  // turns backslash and n into a line break. "BadEscape" is valid JSON, but its \x has one digit
  // where two are needed, so it fails in the second layer.
  UseTexts(R"({"TwoLines":"one\\ntwo","Empty":"","BadEscape":"bad \\x4","Cash":"Cash"})");
  EXPECT_EQ(Globals::GetTranslatedString(std::string("TwoLines")), "one\ntwo");
  // An unknown key gives empty text, while a null or empty key, a bad escape or a missing loader
  // gives the shrug.
  EXPECT_EQ(Globals::GetTranslatedString(std::string("Missing")), "");
  EXPECT_EQ(Globals::GetTranslatedString(std::string("Empty")), "");
  EXPECT_EQ(Globals::GetTranslatedString(std::string("")), Globals::Shrug);
  EXPECT_EQ(Globals::GetTranslatedString(std::nullopt), Globals::Shrug);
  EXPECT_EQ(Globals::GetTranslatedString(std::string("BadEscape")), Globals::Shrug);
  EXPECT_EQ(Globals::GetTranslatedString(std::string("cash")), "") << "keys are exact";
  EXPECT_EQ(std::string(Globals::Shrug), "\xC2\xAF\\_(\xE3\x83\x84)_/\xC2\xAF");
}

TEST(ResourceTextEscapes, TurnIntoTheCharactersTheyName) {
  // Output is UTF-8, so \xE9 becomes two bytes and the surrogate pair D83D DE00 becomes one
  // four-byte character. Octal takes at most three digits: \1018 is \101, the letter A, followed
  // by a plain 8. A control escape gives the letter's position in the alphabet, so \cz is 26, or
  // 0x1A. The case with a zero byte states its length, since a plain literal would end there.
  const struct {
    std::string_view In;
    std::string_view Out;
  } cases[] = {
      {"a\\nb\\rc\\td", "a\nb\rc\td"},
      {"\\f\\v\\a\\e", "\f\v\a\x1B"},
      {"\\x41\\x7a\\xE9", "Az\xC3\xA9"},
      {"\\u00e9\\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
      {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
      {"\\101\\0\\7", std::string_view("A\0\a", 3)},
      {"\\1018", "A8"},
      {"\\cA\\cz", "\x01\x1A"},
      {"\\\\ \\\" \\q \\{0}", "\\ \" q {0}"},
      {"\\\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"plain 中文", "plain 中文"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeResourceText(c.In), c.Out) << c.In;
  // These end too early, lack the digits they need, hold half a surrogate pair, or put something
  // other than a letter after \c.
  for (std::string_view bad : {"end\\", "\\x4", "\\xZZ", "\\u12", "\\uD83D", "\\uDE00", "\\uD83Dx", "\\c", "\\c1"})
    EXPECT_THROW(UnescapeResourceText(bad), std::invalid_argument) << bad;
}

TEST(EmbeddedTranslations, BothLanguagesHoldEveryKeyAndReadCleanly) {
  const auto en = ResourceLoader::ForLanguage("en-US");
  const auto zh = ResourceLoader::ForLanguage("zh-Hant");
  EXPECT_EQ(en->Language(), "en-US");
  EXPECT_EQ(zh->Language(), "zh-Hant");
  std::set<std::string> enKeys, zhKeys;
  for (const auto& [k, v] : en->Entries()) enKeys.insert(k);
  for (const auto& [k, v] : zh->Entries()) zhKeys.insert(k);
  // Comparing the whole key sets catches a key added to one language and forgotten in the other.
  EXPECT_EQ(enKeys, zhKeys);
  for (const char* key :
       {"StayText/Text", "DineinText/Text", "ToGoText/Text", "DeliveryText/Text", "PickupText/Text", "Cash", "CreditCard",
        "Coupon", "Citcon", "Loyalty", "Comp", "Certificate", "GiftCard", "Voucher", "HouseAccount", "Custom",
        "CustomerRequired", "InvalidPickupTime", "ErrorsInOrder", "FailedLoadTerminal", "FailedSaveTerminal",
        "MultiPayment", "Free", "EBTFoodStamp", "EBTCash", "RequirementsNotMet", "Sent", "InMinutes", "Hold",
        "FailedVerifyDisplaySetting", "FailedVerifySetting", "FailedVerifyTip", "FailedVerifyCompany",
        "RestaurantDelivery", "MembershipText/Text", "CertificateText/Text", "Earned", "Payment", "Reload",
        "FailedRetrieveShift", "UnableCommunicateServer"})
    EXPECT_TRUE(enKeys.count(key)) << key;
  for (const auto& loader : {en, zh}) {
    for (const auto& [k, v] : loader->Entries()) {
      EXPECT_FALSE(v.empty()) << loader->Language() << " " << k;
      // A bad escape would show as the shrug in place of the text at run time, so it is caught
      // here for every entry.
      EXPECT_NO_THROW(UnescapeResourceText(v)) << loader->Language() << " " << k;
    }
  }
  // Guards against both languages being built from the same table, which the checks above would
  // not notice.
  EXPECT_NE(en->GetString("Cash"), zh->GetString("Cash"));
}

// Letter case is ignored, and a Chinese tag finds the traditional table by script or by region. An
// unknown or empty tag falls back to English.
TEST(EmbeddedTranslations, LanguageTagsFindTheirTable) {
  const struct {
    const char* Tag;
    const char* Table;
  } cases[] = {{"en-US", "en-US"}, {"EN-us", "en-US"}, {"zh-Hant", "zh-Hant"}, {"zh-Hant-TW", "zh-Hant"},
               {"zh-TW", "zh-Hant"}, {"fr-FR", "en-US"},   {"", "en-US"},           {"en", "en-US"}};
  for (const auto& c : cases) EXPECT_EQ(ResourceLoader::ForLanguage(c.Tag)->Language(), c.Table) << c.Tag;
}

// A table name matters for "stay" alone: an empty or absent one gives "Stay", a real one "Dine
// In", while "to go" ignores it. Words must match exactly, so "Stay" and "togo" are unsupported.
// "Bar" and "Retail" are not in the loaded table, which shows they are fixed texts.
TEST_F(GlobalsTest, OrderTypeNames) {
  UseTexts(R"({"StayText/Text":"Stay","DineinText/Text":"Dine In","ToGoText/Text":"To Go",
              "DeliveryText/Text":"Delivery","PickupText/Text":"Pick Up"})");
  using O = std::optional<std::string>;
  const struct {
    O Type;
    O Table;
    const char* Expected;
  } cases[] = {{"stay", std::nullopt, "Stay"}, {"stay", "", "Stay"},       {"stay", "T4", "Dine In"},
               {"Stay", "T4", "Unsupported"}, {"to go", "T4", "To Go"},     {"delivery", {}, "Delivery"},
               {"pickup", {}, "Pick Up"},      {"bar", {}, "Bar"},          {"sale", {}, "Retail"},
               {"togo", {}, "Unsupported"},    {std::nullopt, {}, "Unsupported"}};
  for (const auto& c : cases)
    EXPECT_EQ(Globals::GetOrderTypeName(c.Type, c.Table), c.Expected) << c.Type.value_or("<none>") << "/" << c.Table.value_or("<none>");
}

TEST_F(GlobalsTest, PaymentTypeNamesAndValidationMessages) {
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  // Looks up the expected words the way the code does, so the checks hold when a translation is
  // reworded. It uses the language loaded at the moment of the call.
  const auto T = [](const char* k) { return Globals::GetTranslatedString(std::string(k)); };
  const std::pair<const char*, const char*> words[] = {
      {"cash", "Cash"},         {"credit", "CreditCard"},         {"coupon", "Coupon"},
      {"citcon", "Citcon"},     {"membership", "Loyalty"},        {"house comp", "Comp"},
      {"certificate", "Certificate"}, {"gift card", "GiftCard"},  {"voucher", "Voucher"},
      {"house account", "HouseAccount"}, {"third party account", "Custom"}};
  for (const auto& [word, key] : words) EXPECT_EQ(Globals::GetPaymentTypeName(std::string(word)), T(key)) << word;
  // A word that is not in the list comes back unchanged, including "Credit" with a capital and the
  // empty word.
  for (const char* same : {"Credit", "food", "Uber Eats", ""})
    EXPECT_EQ(Globals::GetPaymentTypeName(std::string(same)), same);
  EXPECT_EQ(Globals::GetPaymentTypeName(std::optional<std::string>()), std::nullopt);

  // The expected names are copied as strings here, while English is loaded, so they must be built
  // before the language changes. Ids without a name, including 13, which is outside the list, give
  // "?".
  const std::pair<PaymentTypeID, std::string> ids[] = {
      {PaymentTypeID::Cash, T("Cash")},         {PaymentTypeID::Voucher, T("Voucher")},
      {PaymentTypeID::CreditCard, T("CreditCard")}, {PaymentTypeID::Certificate, T("Certificate")},
      {PaymentTypeID::GiftCard, T("GiftCard")}, {PaymentTypeID::Coupon, T("Coupon")},
      {PaymentTypeID::Comp, T("Comp")},         {PaymentTypeID::Custom, T("Custom")},
      {PaymentTypeID::Membership, T("Loyalty")}, {PaymentTypeID::HouseAccount, T("HouseAccount")},
      {PaymentTypeID::Citcon, T("Citcon")},     {PaymentTypeID::EBT, "EBT"},
      {PaymentTypeID::None, "?"},               {PaymentTypeID::Deposit, "?"},
      {static_cast<PaymentTypeID>(13), "?"}};
  for (const auto& [id, name] : ids) EXPECT_EQ(Globals::GetPaymentTypeName(id), name) << int(id);
  // Names are looked up at each call, so a new language takes effect at once; "EBT" is a fixed
  // text and stays the same.
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("zh-Hant"));
  EXPECT_EQ(Globals::GetPaymentTypeName(PaymentTypeID::EBT), "EBT");
  EXPECT_NE(Globals::GetPaymentTypeName(PaymentTypeID::Cash), "Cash");

  // English has to be back before the next table is built, because T reads the current language.
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  // Some reasons are translated and others have fixed English texts. None and the unlisted value 9
  // share one fallback text, so an unknown reason does not fail.
  const std::pair<ErrorReason, std::string> reasons[] = {
      {ErrorReason::CustomerRquired, T("CustomerRequired")},
      {ErrorReason::MustBeUnique, "Cake orders cannot have more than 1 item"},
      {ErrorReason::TimeNotSet, T("InvalidPickupTime")},
      {ErrorReason::Empty, "Order is empty"},
      {ErrorReason::Invalid, T("ErrorsInOrder")},
      {ErrorReason::None, "Qib is from Beijing"},
      {static_cast<ErrorReason>(9), "Qib is from Beijing"}};
  for (const auto& [reason, text] : reasons) EXPECT_EQ(ErrorStrings::GetErrorString(reason), text) << int(reason);
}

// A dash goes in after the third and sixth characters, but only when more text follows: "abc" has
// none and "abcd" becomes "abc-d". Twelve letters grow to fourteen characters with the dashes, and
// the last two are cut. The Chinese case shows that characters are counted, not bytes.
TEST(ConvertToPhoneTest, InsertsDashesAndCutsToTwelveCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"abc", "abc"},                  {"abcd", "abc-d"},
      {"abcde", "abc-de"}, {"abcdefgh", "abc-def-gh"},     {"abcdefghij", "abc-def-ghij"},
      {"abcdefghijkl", "abc-def-ghij"}, {"5551234567", "555-123-4567"},
      {"中文字母表", "中文字-母表"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Globals::ConvertToPhone(in), out) << in;
}

TEST_F(GlobalsTest, PicturesFromBase64) {
  // Empty and absent text both give an empty picture, and this works before a decoder has been
  // set.
  EXPECT_TRUE(Globals::Base64StringToBitmapAsync(std::string(""))->IsEmpty());
  EXPECT_TRUE(Globals::Base64StringToBitmapAsync(std::nullopt)->IsEmpty());
  EXPECT_THROW(Globals::Base64StringToBitmapAsync(std::string("not base64!")), std::invalid_argument);

  // Stands in for a real decoder: it accepts exactly three bytes as red, green and blue, adds full
  // opacity, and throws on other lengths.
  struct OnePixel : PictureDecoder {
    BitmapImage Decode(std::span<const uint8_t> bytes) const override {
      if (bytes.size() != 3) throw std::runtime_error("not a picture");
      return BitmapImage{1, 1, {bytes[0], bytes[1], bytes[2], 255}};
    }
  };
  Globals::SetPictureDecoder(std::make_shared<OnePixel>());
  const auto image = Globals::Base64StringToBitmapAsync(std::string("AQID"));
  EXPECT_EQ(image->Pixels, (std::vector<uint8_t>{1, 2, 3, 255}));
  // Valid base64, but it holds four bytes, so the decoder's own exception must reach the caller.
  EXPECT_THROW(Globals::Base64StringToBitmapAsync(std::string("AQIDBA==")), std::runtime_error);
}

TEST_F(GlobalsTest, CreateLogWritesAPrivateFileAndReportsFailures) {
  Globals::CreateLogAsync("crash-log", std::string("first"), std::nullopt, std::string("third"));
  std::vector<fs::path> logs;
  for (const auto& e : fs::directory_iterator(LocalFolder::Path()))
    if (e.path().filename().string().starts_with("crash-log_")) logs.push_back(e.path());
  ASSERT_EQ(logs.size(), 1u);
  // Skips the ten characters of "crash-log_"; what is left must be digits alone.
  const std::string suffix = logs[0].filename().string().substr(10);
  EXPECT_FALSE(suffix.empty());
  EXPECT_EQ(suffix.find_first_not_of("0123456789"), std::string::npos);
  std::ifstream in(logs[0], std::ios::binary);
  // Parts are joined by an empty line, and an absent one still keeps its place: its separators on
  // both sides give four line breaks in a row.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\n\n\n\nthird");
  struct stat st {};
  ASSERT_EQ(::stat(logs[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Removed so that the count of one above also holds on the next run in the same folder.
  fs::remove(logs[0]);
  EXPECT_TRUE(sink->Events().empty());

  // A name that is empty or contains a path separator is refused, which keeps logs inside the
  // local folder. The failure goes to telemetry as one event and is not thrown, so writing a log
  // cannot bring down its caller.
  for (const char* bad : {"../escape", "", "a/b"}) {
    // Cleared for each name, so the count below belongs to this call alone.
    sink->Clear();
    Globals::CreateLogAsync(bad, std::string("x"), std::string("y"), std::string("z"));
    const auto events = sink->Events();
    ASSERT_EQ(events.size(), 1u) << bad;
    EXPECT_EQ(events[0].Name, "POS");
    EXPECT_EQ(events[0].Properties[0].second, "CreateLogAsync");
  }
}

}  // namespace
