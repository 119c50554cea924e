#pragma once
// The barcode scanner types a code's characters and then Enter into the order page. This
// collects the letters and digits of one code, and tells what a finished code adds: the item
// with the branch's barcode, at the price the code carries for price-embedded codes (EAN-13
// from "02", UPC-A from "2"), or asked for (open price) or weighed (scale).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/Menu.h"
#include "model/core/Decimal.h"

namespace velk {

class BarcodeScanner {
 public:
  static constexpr int Enter = 13;
  // Codes of this many characters or fewer are dropped.
  static constexpr std::size_t DroppedLength = 5;

  struct KeyOutcome {
    bool Handled = true;
    // A finished code long enough to look up.
    std::optional<std::string> Code;
  };
  // One character. Enter ends the code: when `orderCheck` fails the code is dropped and the
  // key is not handled.
  KeyOutcome Scanning(int code, const std::function<bool()>& orderCheck);
  void Clear() { scanValue_.clear(); }
  const std::string& ScanValue() const { return scanValue_; }

  // What a code adds.
  struct Scanned {
    enum class Kind { NotFound, OpenPrice, Scale, Price, Plain, Nothing };
    Kind What = Kind::NotFound;
    int MenuID = 0;
    std::shared_ptr<MenuItem> Item;
    Decimal Value;  // the embedded price (Price)
  };
  static Scanned Resolve(const std::string& code);

  static bool IsPriceEmbeddedBarcode(const std::string& barcode);
  // The price digits of a price-embedded code after the item's own barcode, without the first
  // and the last; empty when there are none.
  static std::string GetPriceFromBarcode(const MenuItem* item, const std::string& barcode);

 private:
  std::string scanValue_;
};

}  // namespace velk
