/*
 * Checks the loaded reply for four required records and shows a translated toast for the first
 * missing one.
 */
#include "model/LocalInitData.h"

#include "model/Globals.h"
#include "model/ToastEvents.h"

namespace velk {

bool LocalInitData::IsValid() const {
  const struct {
    bool present;
    const char* key;
  } required[] = {
      {PosDisplaySetting != nullptr, "FailedVerifyDisplaySetting"},
      {PosOtherSetting != nullptr, "FailedVerifySetting"},
      {TipsSetting != nullptr, "FailedVerifyTip"},
      {Company != nullptr, "FailedVerifyCompany"},
  };
  // The array order decides the message: with tips and company both missing, only the tip toast
  // appears.
  for (const auto& r : required) {
    if (!r.present) {
      ToastEvents::ErrorToastEvent(Globals::GetTranslatedString(r.key));
      return false;
    }
  }
  return true;
}

}  // namespace velk
