// The map client against the map stand-in, and the address parts of a geocoding result.
#include <gtest/gtest.h>

#include "model/core/Guid.h"
#include "services/CloudTestFixture.h"

namespace velk {
namespace {

using CC = CommunicationCloud;
using standins::Fault;
using testing::CloudFixture;

// A geocoding result from (long name, types) components, as the service writes them.
std::shared_ptr<GoogleLocationResults> ResultOf(const std::vector<std::pair<std::string, std::string>>& components) {
  // The text is joined without escaping, so names and types must hold no quotes or backslashes.
  // {"12", "street_number"} becomes
  // {"long_name":"12","short_name":"x","types":["street_number","political"]}: the given type
  // comes first, and the fixed short name "x" would show up in an address part that read the short
  // name by mistake. An empty list still yields one result, with no components.
  std::string text = R"({"results":[{"address_components":[)";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i) text += ",";
    text += R"({"long_name":")" + components[i].first + R"(","short_name":"x","types":[")" + components[i].second +
            R"(","political"]})";
  }
  text += R"(],"geometry":{"location":{"lat":1.5,"lng":-2.25}}}]})";
  // at(0) throws if decoding gives no result, so a broken text fails the test here. The returned
  // pointer shares ownership and outlives the decoded temporary.
  return json::Deserialize<GoogleLocation>(text).Results.at(0);
}

TEST(MapAddressParts, EachPartComesFromTheComponentsInPriorityOrder) {
  const std::vector<std::pair<std::string, std::string>> springfield = {
      {"12", "street_number"},
      {"Main St", "route"},
      {"Springfield", "locality"},
      {"Sangamon County", "administrative_area_level_2"},
      {"Illinois", "administrative_area_level_1"},
      {"United States", "country"},
      {"62701", "postal_code"}};
  // Works on a copy, so every row of the table starts from the full list.
  auto without = [&](const std::string& type) {
    auto list = springfield;
    std::erase_if(list, [&](const auto& c) { return c.second == type; });
    return list;
  };
  // Adds at the end of the list, so the neighborhood arrives last in the reply and can win over
  // the locality by rank alone.
  auto with = [](std::vector<std::pair<std::string, std::string>> list, std::pair<std::string, std::string> extra) {
    list.push_back(std::move(extra));
    return list;
  };
  // ADDRESS1 joins number and route with a space, in that order even when the route comes first.
  // ALL joins the parts with ", ": a missing city, state or postal code adds nothing, but an empty
  // first part keeps its separator once something follows, hence ", East Side". The state falls
  // back to the country, and a county serves as city only when nothing of higher rank is there.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> components;
    const char *address1, *city, *state, *zip, *all;
  } rows[] = {
      {"full", springfield, "12 Main St", "Springfield", "Illinois", "62701", "12 Main St, Springfield, Illinois, 62701"},
      {"neighborhood first", with(springfield, {"Old Town", "neighborhood"}), "12 Main St", "Old Town", "Illinois",
       "62701", "12 Main St, Old Town, Illinois, 62701"},
      {"no postal code", without("postal_code"), "12 Main St", "Springfield", "Illinois", "",
       "12 Main St, Springfield, Illinois"},
      {"country as state", without("administrative_area_level_1"), "12 Main St", "Springfield", "United States", "62701",
       "12 Main St, Springfield, United States, 62701"},
      {"sublocality before county",
       {{"Sangamon County", "administrative_area_level_2"}, {"East Side", "sublocality"}}, "", "East Side", "", "",
       ", East Side"},
      {"route before number", {{"Main St", "route"}, {"12", "street_number"}}, "12 Main St", "", "", "", "12 Main St"},
      {"nothing", {}, "", "", "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto result = ResultOf(row.components);
    EXPECT_EQ(result->GetAddress(ADDRESSPARTS::ADDRESS1), row.address1);
    EXPECT_EQ(result->GetAddress(ADDRESSPARTS::CITY), row.city);
    EXPECT_EQ(result->GetAddress(ADDRESSPARTS::STATE), row.state);
    EXPECT_EQ(result->GetAddress(ADDRESSPARTS::ZIP), row.zip);
    EXPECT_EQ(result->GetAddress(ADDRESSPARTS::ALL), row.all);
  }
}

TEST(MapAddressParts, ComponentsAreStoredByPriorityKeepingTheReplyOrderWithinARank) {
  // The reply order is county, sublocality, locality, number, postal code. Sorting by rank gives
  // 0, 0, 1, 2, 3. "12" and "62701" share rank 0 and keep their reply order, so the sort has to be
  // stable.
  const auto result = ResultOf({{"Sangamon County", "administrative_area_level_2"},
                                {"East Side", "sublocality"},
                                {"Springfield", "locality"},
                                {"12", "street_number"},
                                {"62701", "postal_code"}});
  std::vector<std::string> names;
  std::vector<int> ranks;
  for (const auto& c : result->Address_Components()) {
    names.push_back(*c->Long_Name);
    ranks.push_back(c->GetPriortity());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"12", "62701", "Springfield", "East Side", "Sangamon County"}));
  EXPECT_EQ(ranks, (std::vector<int>{0, 0, 1, 2, 3}));
  // ALL has no component types of its own, and a value outside the enumeration gives an empty list
  // instead of an error.
  EXPECT_TRUE(Google::GetTypesOfPart(ADDRESSPARTS::ALL).empty());
  EXPECT_TRUE(Google::GetTypesOfPart(static_cast<ADDRESSPARTS>(42)).empty());
}

class MapServiceTest : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    settings->GoogleAPIKey = map->Key();
  }
};

TEST_F(MapServiceTest, GeocodingCleansTheAddressAndSendsOnlyTheKey) {
  // Each of the characters , & < > + turns into one space, and spaces are neither merged nor
  // trimmed. So ", " gives two %20, " & " gives three, and the "<>+" at the end leaves three
  // trailing ones.
  CC::GetGoogleGeocodeAddress("12 Main St, Springfield & Co<>+");
  const auto r = Last(*map);
  EXPECT_EQ(r.Path, "/maps/api/geocode/json");
  EXPECT_EQ(r.Query, "key=" + map->Key() + "&address=12%20Main%20St%20%20Springfield%20%20%20Co%20%20%20");
  // Requests to the map service must carry neither the branch's identity nor its authorization.
  for (const char* header : {"company_id", "branch_id", "device_type", "authorization"})
    EXPECT_EQ(r.Header(header), std::nullopt) << header;
}

TEST_F(MapServiceTest, PlaceCompletionKeepsCommasAndSendsTheBranchPosition) {
  const std::string token = NewGuid();
  // Unlike geocoding, the comma survives as %2C, while the ampersand still becomes a space: " & "
  // gives three %20. The position is the branch's latitude and longitude, joined by an escaped
  // comma.
  const auto suggestions = CC::GetAutoCompleteAddress("12 Main St, Portland & Co", token);
  const auto r = Last(*map);
  EXPECT_EQ(r.Path, "/maps/api/place/autocomplete/json");
  EXPECT_EQ(r.Query, "key=" + map->Key() + "&sessiontoken=" + token +
                         "&input=12%20Main%20St%2C%20Portland%20%20%20Co&location=45.5231%2C-122.6765&radius=8000");
  EXPECT_TRUE(suggestions.empty());  // no known place holds "co"

  // The comparison covers the order of the suggestions as well as their text.
  EXPECT_EQ(CC::GetAutoCompleteAddress("Portland", token),
            (std::vector<std::string>{"120 Harbor Way, Portland, OR 97205, USA", "12 Main St, Portland, OR 97204, USA"}));
}

TEST_F(MapServiceTest, PlaceCompletionNeedsAnAddressAndAKeyAndMakesItsOwnToken) {
  // A blank address and a missing key each end the call early. The single count of 0 below covers
  // both calls.
  EXPECT_TRUE(CC::GetAutoCompleteAddress("   ", std::string("t")).empty());
  settings->GoogleAPIKey.reset();
  EXPECT_TRUE(CC::GetAutoCompleteAddress("Portland", std::string("t")).empty());
  EXPECT_EQ(map->RequestCount(), 0u);

  settings->GoogleAPIKey = map->Key();
  EXPECT_EQ(CC::GetAutoCompleteAddress("Lake", std::nullopt).size(), 1u);
  const auto token = Last(*map).Param("sessiontoken");
  // The parameter is optional on two levels: whether it is in the query, and whether it has a
  // value. Both must hold before the double dereference below.
  ASSERT_TRUE(token && *token);
  EXPECT_TRUE(IsGuidText(**token)) << **token;
}

TEST_F(MapServiceTest, PlaceCompletionWithoutALoadedBranchGivesNoSuggestions) {
  // The position comes from the branch, so without one the call fails before anything is sent. The
  // caller sees an empty list, and the failure is recorded under the action "AutoComplete".
  branch.branch = nullptr;
  EXPECT_TRUE(CC::GetAutoCompleteAddress("Portland", std::string("t")).empty());
  EXPECT_EQ(Actions("Cloud"), std::vector<std::string>{"AutoComplete"});
  EXPECT_EQ(map->RequestCount(), 0u);
}

TEST_F(MapServiceTest, PositionsAndResultsOfGeocoding) {
  const auto position = CC::GetLatAndLng("120 Harbor Way Portland OR");
  ASSERT_NE(position, nullptr);
  // Parsing the expected value from text keeps the comparison exact, with no rounding through a
  // floating-point number.
  EXPECT_EQ(position->Lat, Decimal::Parse("45.5231"));
  EXPECT_EQ(position->Lng, Decimal::Parse("-122.6765"));

  const auto result = CC::GetLocationData("120 Harbor Way, Portland");
  ASSERT_NE(result, nullptr);
  // The city reads "Downtown" although the address was asked for with Portland, and the state is
  // the long name "Oregon", not "OR".
  EXPECT_EQ(result->GetAddress(ADDRESSPARTS::ALL), "120 Harbor Way, Downtown, Oregon, 97205");

  EXPECT_EQ(CC::GetLatAndLng("1 Unknown Rd"), nullptr);      // no result
  EXPECT_EQ(CC::GetLocationData("1 Unknown Rd"), nullptr);
  // The calls above already sent requests, so the blank address is checked against the current
  // count and not against zero.
  const auto before = map->RequestCount();
  EXPECT_EQ(CC::GetLatAndLng(" "), nullptr);                 // no request
  EXPECT_EQ(map->RequestCount(), before);
  map->InjectFault("GET", "/maps/api/*", Fault::Refuse(500, "busy"));
  EXPECT_EQ(CC::GetLatAndLng("120 Harbor Way"), nullptr);
  // No match, a blank address and a refusal with status 500 are ordinary outcomes: they give null
  // and record no event.
  EXPECT_TRUE(telemetry->Events().empty());
}

TEST_F(MapServiceTest, AResultWithoutGeometryFailsIntoTheGuardWithoutTheKey) {
  // A distinctive key makes the search through the event properties below meaningful.
  settings->GoogleAPIKey = "secret-map-key";
  map->InjectFault("GET", "/maps/api/geocode/json", Fault::Refuse(200, R"({"results":[{"address_components":[]}]})", 1));
  EXPECT_EQ(CC::GetLatAndLng("120 Harbor Way"), nullptr);
  map->InjectFault("GET", "/maps/api/geocode/json", Fault::Refuse(200, "<html>", 1));
  EXPECT_EQ(CC::GetLocationData("120 Harbor Way"), nullptr);

  // GetLocationData also records its failure under the action "GetLatAndLng", so the two calls
  // leave the same name twice.
  EXPECT_EQ(Actions("Cloud"), (std::vector<std::string>{"GetLatAndLng", "GetLatAndLng"}));
  for (const auto& e : telemetry->Events())
    for (const auto& [key, value] : e.Properties)
      EXPECT_EQ(value.value_or("").find("secret-map-key"), std::string::npos) << key;
}

TEST_F(MapServiceTest, TheTerminalsKeyWinsOverTheBranchsKey) {
  branch.mapKey = "branch-key";
  EXPECT_EQ(CC::GetGoogleAPIKey(), map->Key());
  // An empty key counts as missing, and so does the absence of any terminal settings below. With
  // no key on either side the result is an empty string.
  settings->GoogleAPIKey = "";
  EXPECT_EQ(CC::GetGoogleAPIKey(), "branch-key");
  Globals::SetTerminalSettings(nullptr);
  EXPECT_EQ(CC::GetGoogleAPIKey(), "branch-key");
  branch.mapKey.reset();
  EXPECT_EQ(CC::GetGoogleAPIKey(), "");
}

TEST_F(MapServiceTest, WithoutAMapAddressNothingIsPlaced) {
  // An empty address is accepted and leaves the client without a map server, so the lookup fails
  // and is recorded. A plain http address of another host is refused at once with an exception.
  CC::SetGoogleServerIP("");
  EXPECT_EQ(CC::GetLatAndLng("120 Harbor Way"), nullptr);
  EXPECT_EQ(Actions("Cloud"), std::vector<std::string>{"GetLatAndLng"});
  EXPECT_THROW(CC::SetGoogleServerIP("http://maps.example.com"), UriFormatError);
}

TEST_F(MapServiceTest, TheMapAddressComesFromTheInstallationUnlessSetInstead) {
  const struct {
    const char* name;
    std::optional<std::string> address;
    bool reached;
  } rows[] = {{"the stand-in", map->BaseUrl(), true},
              {"none", std::nullopt, false},
              {"plain http elsewhere", "http://maps.example.com", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The client is reset so that it takes the address from the installation again, and requests
    // and events are cleared so that the checks count this row alone.
    CC::ResetForTests();
    map->ClearRequests();
    telemetry->Clear();
    // Only the map address changes in this copy; the other installation settings stay as they
    // were.
    InstallationSettings installation = Installation::Current();
    installation.MapServiceAddress = row.address;
    Installation::SetCurrentForTests(installation);
    const auto position = CC::GetLatAndLng("120 Harbor Way Portland OR");
    EXPECT_EQ(position != nullptr, row.reached);
    EXPECT_EQ(map->RequestCount(), row.reached ? 1u : 0u);
    // A reached server leaves no event. Both a missing and an unacceptable installation address
    // end as one recorded failure and not as an exception to the caller.
    EXPECT_EQ(Actions("Cloud"), row.reached ? std::vector<std::string>{} : std::vector<std::string>{"GetLatAndLng"});
  }
  // An address set by the caller wins over the installation's.
  CC::SetGoogleServerIP("");
  EXPECT_EQ(CC::GoogleServer(), nullptr);
}

}  // namespace
}  // namespace velk
