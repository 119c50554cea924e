/*
 * Display and lookup helpers for a card order that skip null entries in its lists and treat absent
 * text as empty or unmatched.
 */
#include "model/CardOrder.h"

#include <algorithm>

#include "model/Globals.h"
#include "model/Payments.h"
#include "model/utils/StringUtil.h"

namespace velk {

std::string CardOrderDetails::Last4() const { return "****" + StringUtil::Last(CardNumber.value_or(""), 4); }

std::string CardOrder::GetPaymentString() const {
  if (PaymentList.size() > 1) return Globals::GetTranslatedString("MultiPayment");
  // A lone null payment falls through to "Free", whereas two entries give "MultiPayment" even if
  // one is null.
  if (PaymentList.size() == 1 && PaymentList[0]) return Globals::GetPaymentTypeName(PaymentList[0]->PaymentType).value_or("");
  return Globals::GetTranslatedString("Free");
}

bool CardOrder::DoesPaymentOfTypeExist(const OptString& type) const {
  return std::any_of(PaymentList.begin(), PaymentList.end(),
                     [&](const auto& p) { return p && p->PaymentType == type; });
}

std::shared_ptr<CardOrderDetails> CardOrder::GetDetailWithCardNum(const OptString& cardNumber) const {
  // Without this check, an absent number would equal a line whose own CardNumber is absent.
  if (!cardNumber) return nullptr;
  for (const auto& d : DetailsList) {
    if (d && d->CardNumber == cardNumber) return d;
  }
  return nullptr;
}

}  // namespace velk
