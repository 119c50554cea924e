// The map web service: geocoding, place completion and the parts of a geocoded address.
#include "services/MapService.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/RecordContext.h"
#include "model/core/Culture.h"
#include "model/core/Guid.h"
#include "services/CloudApiInternal.h"
#include "services/CommunicationCloud.h"

namespace velk {

namespace {

using List = std::vector<std::string_view>;
using cloud_detail::Guarded;

// True on the first exact, case-sensitive match. An empty list on either side gives false, which
// is why ADDRESSPARTS::ALL matches no component.
bool SharesType(const std::vector<std::string>& types, const List& list) {
  return std::any_of(types.begin(), types.end(),
                     [&](const std::string& t) { return std::find(list.begin(), list.end(), t) != list.end(); });
}

// Each listed character becomes one blank, so the length never changes: with "&><,+" the text "12
// Main St,Austin" turns into "12 Main St Austin".
std::string Replace(std::string text, std::string_view characters) {
  for (auto& c : text)
    if (characters.find(c) != std::string_view::npos) c = ' ';
  return text;
}

// A coordinate in its shortest round-trip form, always with "." as the decimal point.
std::string Coordinate(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (result.ec != std::errc()) throw std::runtime_error("a coordinate cannot be written");
  // to_chars writes no terminating zero, so the text must end at result.ptr.
  return std::string(buffer, result.ptr);
}

// A transport failure and every status but 200 both come back as no value, so callers cannot tell
// them apart. A missing client is the exception: it throws before anything is sent.
OptString MapRequest(std::string_view path, const QueryParams& params) {
  const auto client = CommunicationCloud::GoogleServer();
  if (!client) throw std::logic_error("the map service address is not set");
  http::Request request;
  request.Method = http::Verb::Get;
  const http::Response reply = client->Send(std::string(path) + "?" + BuildQuery(params), std::move(request));
  if (!reply.Completed || reply.Status != 200) return std::nullopt;
  return CommunicationCloud::IndentJson(reply.Body.value_or(std::string()));
}

bool IsBlank(const OptString& text) { return !text || Culture::IsWhiteSpace(*text); }

// Null when the address is blank (nothing is sent then), when the request fails, or when the reply
// lists no result. Further results are ignored.
std::shared_ptr<GoogleLocationResults> FirstResult(const OptString& address) {
  if (IsBlank(address)) return nullptr;
  const OptString reply = CommunicationCloud::GetGoogleGeocodeAddress(address);
  if (IsBlank(reply)) return nullptr;
  const auto location = json::Deserialize<GoogleLocation>(*reply);
  if (location.Results.empty()) return nullptr;
  return location.Results.front();
}

}  // namespace

// ---------------------------------------------------------------------------
// Records.

const List& Google::ADDRESSLIST() {
  // Built once on first use. The views point at string constants and stay valid. The order within
  // a list has no effect, because SharesType only tests membership.
  static const List list{STREETNUMBER, STREET};
  return list;
}
const List& Google::CITYLIST() {
  // Which city name wins is decided by GetPriortity, not by this order: a pure neighborhood
  // component ranks 0, a locality 1, a sublocality 2 and a county 3, so the county serves only
  // when none of the others is present.
  static const List list{NEIGHBORHOOD, LOCALITY, SUBLOCALITY, SUBLOCALITY1, COUNTY};
  return list;
}
const List& Google::STATELIST() {
  // The country stands in for a missing state: it ranks 1 and a state 0, so the state is found
  // first.
  static const List list{STATE, COUNTRY};
  return list;
}
const List& Google::ZIPLIST() {
  static const List list{POSTAL_CODE};
  return list;
}
const List& Google::PRIORITY2() {
  static const List list{STREET, LOCALITY, COUNTRY};
  return list;
}
const List& Google::PRIORITY3() {
  static const List list{SUBLOCALITY, SUBLOCALITY1};
  return list;
}
const List& Google::PRIORITY4() {
  static const List list{COUNTY};
  return list;
}

// The empty list is static because a reference to it is returned.
const List& Google::GetTypesOfPart(ADDRESSPARTS part) {
  static const List none;
  switch (part) {
    case ADDRESSPARTS::ADDRESS1: return ADDRESSLIST();
    case ADDRESSPARTS::CITY: return CITYLIST();
    case ADDRESSPARTS::STATE: return STATELIST();
    case ADDRESSPARTS::ZIP: return ZIPLIST();
    case ADDRESSPARTS::ALL: break;
  }
  return none;
}

// The lowest matching rank wins: a component typed both "sublocality" and "locality" gets 1. Types
// found in no list, such as "postal_code", leave it at 0, ahead of all others.
int32_t GoogleAddressParts::GetPriortity() const {
  if (SharesType(Types, PRIORITY2())) return 1;
  if (SharesType(Types, PRIORITY3())) return 2;
  if (SharesType(Types, PRIORITY4())) return 3;
  return 0;
}

bool GoogleAddressParts::IsPartOf(ADDRESSPARTS part) const { return SharesType(Types, GetTypesOfPart(part)); }

// Nulls must go first, since the comparison here and the loops of GetAddress dereference each
// component. The stable sort matters for equal ranks: number (0), route (1), locality (1), county
// (3), state (0), zip (0) becomes number, state, zip, route, locality, county.
void GoogleLocationResults::SetAddress_Components(Parts parts) {
  std::erase(parts, nullptr);
  std::stable_sort(parts.begin(), parts.end(),
                   [](const auto& a, const auto& b) { return a->GetPriortity() < b->GetPriortity(); });
  components_ = std::move(parts);
}

std::string GoogleLocationResults::GetAddress(ADDRESSPARTS part) const {
  // Stops at the first component of the part even when it has no long name; the result is then
  // empty and no later component is tried.
  const auto first = [&](ADDRESSPARTS p) -> std::string {
    for (const auto& c : components_)
      if (c->IsPartOf(p)) return c->Long_Name.value_or(std::string());
    return std::string();
  };
  // The number comes before the route because it ranks 0 and the route 1, whatever order the reply
  // had.
  const auto street = [&] {
    std::string line;
    for (const auto& c : components_) {
      if (!c->IsPartOf(ADDRESSPARTS::ADDRESS1)) continue;
      if (!line.empty()) line += ' ';
      line += c->Long_Name.value_or(std::string());
    }
    return line;
  };

  std::string text;
  switch (part) {
    case ADDRESSPARTS::ADDRESS1: text = street(); break;
    case ADDRESSPARTS::CITY:
    case ADDRESSPARTS::STATE:
    case ADDRESSPARTS::ZIP: text = first(part); break;
    case ADDRESSPARTS::ALL:
      // Every piece brings its own ", ", and empty ones after the street are left out: "12 Main
      // St, Austin, Texas, 78701, " loses its last blank and then its last comma below. Blanks
      // have to be stripped first, as the comma is hidden behind one.
      text = street() + ", ";
      for (ADDRESSPARTS p : {ADDRESSPARTS::CITY, ADDRESSPARTS::STATE, ADDRESSPARTS::ZIP}) {
        const std::string found = first(p);
        if (!found.empty()) text += found + ", ";
      }
      break;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.back() == ',') text.pop_back();
  return text;
}

// ---------------------------------------------------------------------------
// Requests.

std::string CommunicationCloud::GetGoogleAPIKey() {
  // The terminal's own key goes before the branch's. An empty terminal key counts as unset, and
  // the result is empty when neither has one.
  if (const auto settings = Globals::TerminalSettings(); settings && settings->GoogleAPIKey && !settings->GoogleAPIKey->empty())
    return *settings->GoogleAPIKey;
  return RecordContext::Get().Branch().GoogleMapKey().value_or(std::string());
}

// The separators are blanked before BuildQuery percent-encodes the text, so they reach the service
// as blanks and not as encoded punctuation.
CommunicationCloud::Text CommunicationCloud::GetGoogleGeocodeAddress(const Text& address) {
  return MapRequest("geocode/json", {QueryParam("key", GetGoogleAPIKey()),
                                     QueryParam("address", Replace(address.value_or(std::string()), "&><,+"))});
}

// Needs a loaded branch with settings, for its coordinates and search radius, and throws before
// sending otherwise. Unlike the geocoding call, it keeps commas in the input.
CommunicationCloud::Text CommunicationCloud::GetGoogleAutoCompleteAddress(const Text& address, const std::string& token) {
  const auto& branch = RecordContext::Get().Branch();
  const auto details = branch.BranchDetails();
  const auto other = branch.OtherSettings();
  if (!details) throw std::logic_error("no branch is loaded");
  if (!other) throw std::logic_error("the branch has no settings");
  return MapRequest("place/autocomplete/json",
                    {QueryParam("key", GetGoogleAPIKey()), QueryParam("sessiontoken", token),
                     QueryParam("input", Replace(address.value_or(std::string()), "&><+")),
                     QueryParam("location", Coordinate(details->Latitude) + "," + Coordinate(details->Longitude)),
                     QueryParam("radius", other->PlaceAutoCompleteRadius)});
}

std::shared_ptr<GoogleLatLng> CommunicationCloud::GetLatAndLng(const Text& address) {
  return Guarded("GetLatAndLng", std::shared_ptr<GoogleLatLng>{}, [&]() -> std::shared_ptr<GoogleLatLng> {
    const auto result = FirstResult(address);
    if (!result) return nullptr;
    // No result is an ordinary null, but a result without geometry is raised as an error. The
    // location returned below may itself be null.
    if (!result->Geometry) throw std::runtime_error("the geocoding result has no geometry");
    return result->Geometry->Location;
  });
}

std::shared_ptr<GoogleLocationResults> CommunicationCloud::GetLocationData(const Text& address) {
  return Guarded("GetLatAndLng", std::shared_ptr<GoogleLocationResults>{}, [&] { return FirstResult(address); });
}

std::vector<std::string> CommunicationCloud::GetAutoCompleteAddress(const Text& address, const Text& sessionID) {
  return Guarded("AutoComplete", std::vector<std::string>{}, [&] {
    std::vector<std::string> suggestions;
    if (IsBlank(address) || Culture::IsWhiteSpace(GetGoogleAPIKey())) return suggestions;
    // Only an absent session gets a new id; a present but empty one is sent as it is.
    const std::string token = sessionID ? *sessionID : NewGuid();
    const OptString reply = GetGoogleAutoCompleteAddress(address, token);
    if (IsBlank(reply)) return suggestions;
    // The loop keeps the temporary reply alive because it ranges over a data member directly; an
    // accessor returning a reference might not. Null predictions and those without a description
    // are skipped.
    for (const auto& prediction : json::Deserialize<GoogleAutoComplete>(*reply).Predictions)
      if (prediction && prediction->Description) suggestions.push_back(*prediction->Description);
    return suggestions;
  });
}

}  // namespace velk
