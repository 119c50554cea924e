/*
 * Gathers key codes into a buffer until Enter, then hands the finished code back to the caller,
 * which can pass it to Resolve. Scanning is the only stateful part; the lookup and price helpers
 * are static and work from the code alone plus the branch's menu data.
 */
#include "views/order/BarcodeScanner.h"

#include <charconv>

#include "data/BranchData.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

bool IsLetterOrDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A 32-bit whole number, digits only.
bool IsWholeNumber(const std::string& text) {
  int32_t v = 0;
  // Parsing stops at the first character that does not fit, so "12a" fails the end check, and a
  // number above 2147483647 fails through the error code.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

BarcodeScanner::KeyOutcome BarcodeScanner::Scanning(int code, const std::function<bool()>& orderCheck) {
  KeyOutcome outcome;
  if (code == Enter) {
    if (orderCheck && !orderCheck()) {
      scanValue_.clear();
      outcome.Handled = false;
      return outcome;
    }
    // The buffer is emptied whether or not the code is long enough, so the next scan starts fresh.
    // Six characters is the shortest code passed on.
    if (scanValue_.size() > DroppedLength) outcome.Code = scanValue_;
    scanValue_.clear();
    return outcome;
  }
  if (IsLetterOrDigit(code)) scanValue_.push_back(char(code));
  return outcome;
}

bool BarcodeScanner::IsPriceEmbeddedBarcode(const std::string& barcode) {
  return (barcode.size() == 13 && barcode.starts_with("02")) || (barcode.size() == 12 && barcode.starts_with("2"));
}

std::string BarcodeScanner::GetPriceFromBarcode(const MenuItem* item, const std::string& barcode) {
  if (!item || !IsPriceEmbeddedBarcode(barcode)) return {};
  const std::size_t own = item->Barcode ? item->Barcode->size() : 0;
  if (own >= barcode.size()) return {};
  const std::string rest = barcode.substr(own);
  // Also keeps the unsigned subtraction below from wrapping when one character is left.
  if (rest.size() <= 2) return {};
  // With the item barcode "212345" and the code "212345012349", the rest is "012349" and the price
  // digits are "1234".
  return rest.substr(1, rest.size() - 2);
}

BarcodeScanner::Scanned BarcodeScanner::Resolve(const std::string& code) {
  Scanned s;
  const auto pair = BranchData::GetMenuItemByBarcode(code);
  if (!pair) return s;
  s.MenuID = pair->first;
  s.Item = BranchData::GetMenuItem(pair->second);
  if (!s.Item) return s;
  // The order matters: an open-price or scale item is treated as such even when its code has the
  // price-embedded form.
  if (s.Item->IsOpenItem) {
    s.What = Scanned::Kind::OpenPrice;
  } else if (s.Item->UseScale) {
    s.What = Scanned::Kind::Scale;
  } else if (IsPriceEmbeddedBarcode(code)) {
    const std::string price = GetPriceFromBarcode(s.Item.get(), code);
    // Nothing means the item was found but its code holds no usable price, unlike NotFound.
    s.What = IsWholeNumber(price) ? Scanned::Kind::Price : Scanned::Kind::Nothing;
    if (s.What == Scanned::Kind::Price) s.Value = StringUtil::ToDecimal(price, true);
  } else {
    s.What = Scanned::Kind::Plain;
  }
  return s;
}

}  // namespace velk
