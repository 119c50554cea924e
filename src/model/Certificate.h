#pragma once
// A certificate type that the branch sells, with its per-branch settings and multi-pack prices.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

// The certificate's settings for one branch.
struct CertificateSummary {
  OptString BranchID;
  bool CanSell = false;
  bool IsDeleted = false;

  template <class M>
  static void Describe(M& m) {
    m.Field("BranchID", &CertificateSummary::BranchID);
    m.Field("CanSell", &CertificateSummary::CanSell);
    m.Field("IsDeleted", &CertificateSummary::IsDeleted);
  }
};

// A multi-pack price.
struct CertificateBundle {
  int32_t ID = 0;
  int32_t CertificateID = 0;
  int32_t Qty = 0;
  Decimal Price;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &CertificateBundle::ID);
    m.Field("CertificateID", &CertificateBundle::CertificateID);
    m.Field("Qty", &CertificateBundle::Qty);
    m.Field("Price", &CertificateBundle::Price);
  }
};

struct Certificate {
  int32_t ID = 0;
  std::optional<int32_t> ImageID;
  OptString Name;
  Decimal Amt;    // face value
  Decimal Price;  // selling price
  // The picture the certificate page shows (an image handle), attached by the page; never part
  // of a reply and never written.
  OptString Image;
  std::vector<std::shared_ptr<CertificateSummary>> SummaryList;
  std::vector<std::shared_ptr<CertificateBundle>> Bundles;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Certificate::ID);
    m.Field("ImageID", &Certificate::ImageID);
    m.Field("Name", &Certificate::Name);
    m.Field("Amt", &Certificate::Amt);
    m.Field("Price", &Certificate::Price);
    m.Field("SummaryList", &Certificate::SummaryList);
    m.Field("Bundles", &Certificate::Bundles);
  }
};

}  // namespace velk
