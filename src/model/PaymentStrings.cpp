/*
 * Labels EBT kinds; an unset value equals neither word, so it falls through to the last return.
 */
#include "model/PaymentStrings.h"

#include "model/Globals.h"

namespace velk {

std::optional<std::string> PaymentStrings::GetReadableEBTName(const std::optional<std::string>& ebtType) {
  if (ebtType == EBT_FOOD) return Globals::GetTranslatedString("EBTFoodStamp");
  if (ebtType == EBT_CASH) return Globals::GetTranslatedString("EBTCash");
  return ebtType;
}

}  // namespace velk
