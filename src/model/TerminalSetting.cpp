/*
 * Converts the terminal's settings record to and from its JSON file text and gives the default
 * port of a card terminal type.
 */
#include "model/TerminalSetting.h"

namespace velk {

std::string TerminalSetting::GetDefaultPortForCCTerminalType(std::optional<velk::CreditTerminalType> type) const {
  switch (type.value_or(CreditTerminalType)) {
    case velk::CreditTerminalType::Dejavoo: return "8443";
    case velk::CreditTerminalType::PAX: return "10009";
    default: return "";
  }
}

std::string TerminalSetting::ToFileText() const { return json::Serialize(*this, json::Style::Plain); }

std::shared_ptr<TerminalSetting> TerminalSetting::FromFileText(std::string_view text) {
  json::Reader probe(text);
  // Only the first token is looked at here; the parse below starts again from the whole text.
  if (probe.Peek() != json::TokenKind::Object) probe.Fail("the terminal settings are not a JSON object");
  return json::Deserialize<std::shared_ptr<TerminalSetting>>(text);
}

}  // namespace velk
