/*
 * Answers geocoding and completion requests by matching normalised text against a list of places
 * held in memory. A request passes the method, path and key checks in that order, then Geocode or
 * AutoComplete builds the JSON that is sent back. Both read places_ without locking and rely on
 * Handle holding mutex_. SetPlaces takes the same mutex, so the list can be swapped between two
 * requests but not in the middle of one.
 */
#include "standins/MapServer.h"

#include <algorithm>
#include <cctype>

namespace velk::standins {

namespace {

// Lower-case letters and digits separated by single blanks: "12 Main St., Portland" and
// "12 main st portland" compare equal.
std::string Normalised(std::string_view text) {
  std::string out;
  // The loop variable is unsigned because std::isalnum is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out.push_back(char(std::tolower(c)));
    } else if (!out.empty() && out.back() != ' ') {
      // A blank is added only after a letter or digit, so "St., Portland" yields one blank between
      // the words and leading punctuation yields none. Text without letters or digits comes out
      // empty.
      out.push_back(' ');
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Param(const RecordedRequest& r, std::string_view name) {
  // A parameter that is missing and one that has no value both come out as empty text. Handle asks
  // request.Param directly where presence matters.
  const auto p = r.Param(name);
  return p && *p ? **p : std::string();
}

std::vector<MapServer::Place> DemoPlaces() {
  using C = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // Geocode compares only the part before the first comma, so "455 Lake Rd" finds the third place
  // while its component name "Lake Road" does not.
  return {
      {"120 Harbor Way, Portland, OR 97205, USA", 45.5231, -122.6765,
       C{{"120", {"street_number"}},
         {"Harbor Way", {"route"}},
         {"Downtown", {"neighborhood", "political"}},
         {"Portland", {"locality", "political"}},
         {"Multnomah County", {"administrative_area_level_2", "political"}},
         {"Oregon", {"administrative_area_level_1", "political"}},
         {"United States", {"country", "political"}},
         {"97205", {"postal_code"}}}},
      {"12 Main St, Portland, OR 97204, USA", 45.5202, -122.6742,
       C{{"12", {"street_number"}},
         {"Main St", {"route"}},
         {"Portland", {"locality", "political"}},
         {"Multnomah County", {"administrative_area_level_2", "political"}},
         {"Oregon", {"administrative_area_level_1", "political"}},
         {"United States", {"country", "political"}},
         {"97204", {"postal_code"}}}},
      {"455 Lake Rd, Lake Oswego, OR 97034, USA", 45.4207, -122.6706,
       C{{"455", {"street_number"}},
         {"Lake Road", {"route"}},
         {"Lake Oswego", {"locality", "political"}},
         {"Clackamas County", {"administrative_area_level_2", "political"}},
         {"Oregon", {"administrative_area_level_1", "political"}},
         {"United States", {"country", "political"}},
         {"97034", {"postal_code"}}}},
  };
}

}  // namespace

MapServer::MapServer(std::string key) : StandinServer("map"), key_(std::move(key)), places_(DemoPlaces()) {}

// Stopping here, not later in the base class, matters: once this body ends, places_ and mutex_ are
// destroyed, and a Handle call still running would use them.
MapServer::~MapServer() { Stop(); }

void MapServer::SetPlaces(std::vector<Place> places) {
  std::lock_guard lock(mutex_);
  places_ = std::move(places);
}

MapServer::Json MapServer::Geocode(const std::string& address) const {
  // A place matches when its street line (the address up to the first comma) is part of the
  // request, so "120 harbor way portland or" finds "120 Harbor Way, Portland, ...".
  const std::string wanted = " " + Normalised(address) + " ";
  Json results = Json::array();
  for (const auto& place : places_) {
    // Without a comma, find returns npos and the whole address counts as the street line.
    const std::string street = Normalised(place.FormattedAddress.substr(0, place.FormattedAddress.find(',')));
    // The blanks around both texts make whole words match: "112 Main St" does not find "12 Main
    // St". An empty street is skipped because its two blanks would match an empty request.
    if (street.empty() || wanted.find(" " + street + " ") == std::string::npos) continue;
    Json components = Json::array();
    for (const auto& [name, types] : place.Components)
      components.push_back(Json{{"long_name", name}, {"short_name", name}, {"types", types}});
    results.push_back(Json{{"address_components", std::move(components)},
                           {"formatted_address", place.FormattedAddress},
                           {"geometry", Json{{"location", Json{{"lat", place.Lat}, {"lng", place.Lng}}},
                                             {"location_type", "ROOFTOP"}}},
                           {"types", Json::array({"street_address"})}});
  }
  // The list is copied, not moved, because the status beside it still asks whether it is empty.
  return Json{{"results", results}, {"status", results.empty() ? "ZERO_RESULTS" : "OK"}};
}

MapServer::Json MapServer::AutoComplete(const std::string& input) const {
  const std::string wanted = Normalised(input);
  Json predictions = Json::array();
  for (std::size_t i = 0; i < places_.size(); ++i) {
    // There are no word limits here, so a half-typed "12 mai" or "portl" already matches. Empty
    // input matches nothing, not everything.
    if (wanted.empty() || Normalised(places_[i].FormattedAddress).find(wanted) == std::string::npos) continue;
    // The id is the place's position counted from 1, so it can mean another place after SetPlaces.
    predictions.push_back(Json{{"description", places_[i].FormattedAddress}, {"place_id", "place-" + std::to_string(i + 1)}});
  }
  return Json{{"predictions", predictions}, {"status", predictions.empty() ? "ZERO_RESULTS" : "OK"}};
}

Reply MapServer::Handle(const RecordedRequest& request) {
  if (request.Method != "GET") return Reply::Text(405, "only GET");
  const bool geocode = request.Path == "/maps/api/geocode/json";
  const bool complete = request.Path == "/maps/api/place/autocomplete/json";
  if (!geocode && !complete) return Reply::Text(404, "no such resource");
  if (Param(request, "key") != key_) {
    // The denial carries an empty list under the name that the endpoint uses for its answers, so a
    // client finds the key it expects.
    const char* list = geocode ? "results" : "predictions";
    return Reply::Json(Json{{list, Json::array()},
                            {"error_message", "The provided API key is invalid."},
                            {"status", "REQUEST_DENIED"}}
                           .dump());
  }
  // Geocode and AutoComplete must not lock again, since std::mutex is not recursive.
  std::lock_guard lock(mutex_);
  if (geocode) return Reply::Json(Geocode(Param(request, "address")).dump());
  // Only the presence of these two is checked; their values do not affect the predictions.
  if (!request.Param("sessiontoken") || !request.Param("location")) return Reply::Text(400, "a session token and a location are required");
  return Reply::Json(AutoComplete(Param(request, "input")).dump());
}

}  // namespace velk::standins
