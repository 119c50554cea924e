#pragma once
// The texts the view models hand to QML: a text, a record's optional text ("" without one) and an
// amount as money ("$1.25").
#include <QString>

#include "model/core/Decimal.h"
#include "model/utils/DecimalUtil.h"
#include "model/core/Record.h"

namespace velk {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString Q(const OptString& s) { return QString::fromStdString(s.value_or(std::string())); }
inline QString Money(const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); }

}  // namespace velk
