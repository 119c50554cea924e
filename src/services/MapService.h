#pragma once
// Replies of the map web service (geocoding and place completion) and how a geocoding result is
// turned into the four parts of an address. The requests themselves are operations of
// CommunicationCloud (CommunicationCloud.h).
//
// The service answers with lower-case keys and underscores ("address_components",
// "long_name"); the record reader matches keys without regard to case, so they fill the members
// below.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enums.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

// The component-type vocabulary of the service and the type lists of the address parts.
struct Google {
  static constexpr std::string_view STREETNUMBER = "street_number";
  static constexpr std::string_view STREET = "route";
  static constexpr std::string_view NEIGHBORHOOD = "neighborhood";
  static constexpr std::string_view LOCALITY = "locality";
  static constexpr std::string_view SUBLOCALITY = "sublocality";
  static constexpr std::string_view SUBLOCALITY1 = "sublocality_level_1";
  static constexpr std::string_view COUNTY = "administrative_area_level_2";
  static constexpr std::string_view STATE = "administrative_area_level_1";
  static constexpr std::string_view COUNTRY = "country";
  static constexpr std::string_view POSTAL_CODE = "postal_code";

  static const std::vector<std::string_view>& ADDRESSLIST();
  static const std::vector<std::string_view>& CITYLIST();
  static const std::vector<std::string_view>& STATELIST();
  static const std::vector<std::string_view>& ZIPLIST();
  static const std::vector<std::string_view>& PRIORITY2();
  static const std::vector<std::string_view>& PRIORITY3();
  static const std::vector<std::string_view>& PRIORITY4();

  // The types that make up a part; empty for ALL and for a value outside the enumeration.
  static const std::vector<std::string_view>& GetTypesOfPart(ADDRESSPARTS part);
};

struct GoogleLatLng {
  Decimal Lat;  // degrees
  Decimal Lng;

  template <class M>
  static void Describe(M& m) {
    m.Field("Lat", &GoogleLatLng::Lat);
    m.Field("Lng", &GoogleLatLng::Lng);
  }
};

struct GoogleGeometry {
  std::shared_ptr<GoogleLatLng> Location;

  template <class M>
  static void Describe(M& m) {
    m.Field("Location", &GoogleGeometry::Location);
  }
};

// One component of an address.
struct GoogleAddressParts : Google {
  OptString Long_Name;
  OptString Short_Name;
  std::vector<std::string> Types;

  // 1 when a type is in PRIORITY2, else 2 for PRIORITY3, else 3 for PRIORITY4, else 0.
  int32_t GetPriortity() const;
  // A type of the component is one of the part's types.
  bool IsPartOf(ADDRESSPARTS part) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("Long_Name", &GoogleAddressParts::Long_Name);
    m.Field("Short_Name", &GoogleAddressParts::Short_Name);
    m.Field("Types", &GoogleAddressParts::Types);
    m.Computed("Priortity", &GoogleAddressParts::GetPriortity);
  }
};

// One geocoding result.
class GoogleLocationResults : public Google {
 public:
  using Parts = std::vector<std::shared_ptr<GoogleAddressParts>>;

  std::shared_ptr<GoogleGeometry> Geometry;

  // The components ordered by priority, lowest first; equal ranks keep the reply's order.
  const Parts& Address_Components() const { return components_; }
  void SetAddress_Components(Parts parts);

  // ADDRESS1: the street number and route joined by a blank; CITY, STATE, ZIP: the first
  // component of that part in priority order; ALL: the four joined by ", ". Trailing blanks,
  // then trailing commas are stripped.
  std::string GetAddress(ADDRESSPARTS part) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("Geometry", &GoogleLocationResults::Geometry);
    m.Property("Address_Components", &GoogleLocationResults::Address_Components,
               &GoogleLocationResults::SetAddress_Components);
  }

 private:
  Parts components_;
};

// A geocoding reply.
struct GoogleLocation {
  std::vector<std::shared_ptr<GoogleLocationResults>> Results;

  template <class M>
  static void Describe(M& m) {
    m.Field("Results", &GoogleLocation::Results);
  }
};

struct GooglePredictionResults {
  OptString Description;

  template <class M>
  static void Describe(M& m) {
    m.Field("Description", &GooglePredictionResults::Description);
  }
};

// A place-completion reply.
struct GoogleAutoComplete {
  std::vector<std::shared_ptr<GooglePredictionResults>> Predictions;

  template <class M>
  static void Describe(M& m) {
    m.Field("Predictions", &GoogleAutoComplete::Predictions);
  }
};

}  // namespace velk
