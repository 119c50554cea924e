#pragma once
// The map web service stand-in: geocoding ("/maps/api/geocode/json") and place completion
// ("/maps/api/place/autocomplete/json") over a small list of known places around the demo
// branch. Requests without the configured key are denied, as the real service does.
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standins/StandinServer.h"

namespace velk::standins {

class MapServer : public StandinServer {
 public:
  using Json = nlohmann::ordered_json;

  // One known place: its address line, position and address components (long name, types).
  struct Place {
    std::string FormattedAddress;
    double Lat = 0;
    double Lng = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> Components;
  };

  explicit MapServer(std::string key = "demo-map-key");
  ~MapServer() override;

  const std::string& Key() const { return key_; }
  // Replaces the known places.
  void SetPlaces(std::vector<Place> places);

 protected:
  Reply Handle(const RecordedRequest& request) override;

 private:
  Json Geocode(const std::string& address) const;
  Json AutoComplete(const std::string& input) const;

  std::string key_;
  mutable std::mutex mutex_;
  std::vector<Place> places_;
};

}  // namespace velk::standins
