#pragma once
// Everything that belongs to this terminal rather than to the branch, kept in the local file
// "terminal" as one JSON object in the JSON library's default form (declared keys in
// declaration order, nulls written, no indentation).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/Enums.h"
#include "model/core/Base64.h"
#include "model/core/Record.h"

namespace velk {

class TerminalSetting {
 public:
  static constexpr std::string_view FileName = "terminal";
  static constexpr std::string_view TempFileName = "terminal.tmp";

  bool ShowMenuIcons = true;
  bool ShowMenuImages = true;
  bool ShowMenuPrices = true;
  bool ShowItemSendTime = false;
  bool ShowCombinedSplits = false;
  bool UseOwnLogo = false;
  bool HomeLogout = false;
  bool ShowOONotification = true;
  int32_t NotificationPlayCount = 2;
  int32_t JumpToAfterOrder = 0;
  OptString CompanyID;
  OptString BranchID;
  OptString GoogleAPIKey;
  OptString CallerIDPort;
  OptString SecondDisplayPort;
  OptString WeightScalePort;
  OptString LineDisplayPort;
  bool UseLocalPackerPrinter = false;
  OptString CreditTerminalIP;
  velk::CreditTerminalType CreditTerminalType = velk::CreditTerminalType::None;
  OptString LocalServerIP;
  bool RequestCCTip = false;
  bool RequestCCSignature = false;
  Base64Bytes Login;
  OptString LineDisplayCommandSet;
  bool UseCloverDisplay = false;
  bool UseGiftDTW = false;

  // Port of the card terminal behind the companion service, for `type` or, without one, this
  // record's own type: Dejavoo "8443", PAX "10009", any other type "".
  std::string GetDefaultPortForCCTerminalType(std::optional<velk::CreditTerminalType> type = std::nullopt) const;

  void AfterRead() {}

  // The file's text.
  std::string ToFileText() const;
  // Reads the file's text: nulls keep the defaults, unknown members are ignored. Throws
  // json::JsonError for text that is not one JSON object of the record's shape (empty text,
  // "null" and arrays included).
  static std::shared_ptr<TerminalSetting> FromFileText(std::string_view text);

  friend bool operator==(const TerminalSetting&, const TerminalSetting&) = default;

  template <class M>
  static void Describe(M& m) {
    using T = TerminalSetting;
    m.Field("ShowMenuIcons", &T::ShowMenuIcons);
    m.Field("ShowMenuImages", &T::ShowMenuImages);
    m.Field("ShowMenuPrices", &T::ShowMenuPrices);
    m.Field("ShowItemSendTime", &T::ShowItemSendTime);
    m.Field("ShowCombinedSplits", &T::ShowCombinedSplits);
    m.Field("UseOwnLogo", &T::UseOwnLogo);
    m.Field("HomeLogout", &T::HomeLogout);
    m.Field("ShowOONotification", &T::ShowOONotification);
    m.Field("NotificationPlayCount", &T::NotificationPlayCount);
    m.Field("JumpToAfterOrder", &T::JumpToAfterOrder);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("BranchID", &T::BranchID);
    m.Field("GoogleAPIKey", &T::GoogleAPIKey);
    m.Field("CallerIDPort", &T::CallerIDPort);
    m.Field("SecondDisplayPort", &T::SecondDisplayPort);
    m.Field("WeightScalePort", &T::WeightScalePort);
    m.Field("LineDisplayPort", &T::LineDisplayPort);
    m.Field("UseLocalPackerPrinter", &T::UseLocalPackerPrinter);
    m.Field("CreditTerminalIP", &T::CreditTerminalIP);
    m.Field("CreditTerminalType", &T::CreditTerminalType);
    m.Field("LocalServerIP", &T::LocalServerIP);
    m.Field("RequestCCTip", &T::RequestCCTip);
    m.Field("RequestCCSignature", &T::RequestCCSignature);
    m.Field("Login", &T::Login);
    m.Field("LineDisplayCommandSet", &T::LineDisplayCommandSet);
    m.Field("UseCloverDisplay", &T::UseCloverDisplay);
    m.Field("UseGiftDTW", &T::UseGiftDTW);
  }
};

}  // namespace velk
