/*
 * Holds the constructors that pick a type word, read a dialog's answer or stamp the staff name,
 * along with the helpers they share. Staff lookups go through RecordContext::Get, so an installed
 * context decides who counts as signed in. Most overloads delegate to a simpler one and then
 * adjust the result.
 */
#include "model/Requests.h"

#include "model/OrderEntryEntities.h"
#include "model/OrderStrings.h"
#include "model/RecordContext.h"
#include "model/Staff.h"

namespace velk {

// No result can mean that nobody is signed in or that the member has no nick name; callers can't
// tell the two apart.
OptString CurrentStaffNickName() {
  const auto staff = RecordContext::Get().CurrentStaff();
  return staff ? staff->NickName : std::nullopt;
}

int32_t CurrentStaffID() {
  const auto staff = RecordContext::Get().CurrentStaff();
  return staff ? staff->ID : 0;
}

// With chain "12", prepending "7" gives "7,12"; appending "30" to that gives "7,12,30".
void PrependParentID(OptString& chain, const OptString& parentItemID) {
  if (!parentItemID || parentItemID->empty()) return;
  chain = *parentItemID + "," + chain.value_or("");
}

void AppendParentID(OptString& chain, const OptString& parentItemID) {
  if (!parentItemID || parentItemID->empty()) return;
  chain = chain.value_or("") + "," + *parentItemID;
}

LineRequestBase::LineRequestBase(OptString itemID)
    : ItemID(std::move(itemID)), ItemType(OrderStrings::ITEM_DETAIL) {}

LineRequestBase::LineRequestBase(OptString parentItemID, OptString itemID)
    : ItemID(std::move(itemID)), ItemType(OrderStrings::ITEM_COMBO_DETAIL), DetailParentID(std::move(parentItemID)) {}

LineRequestBase::LineRequestBase(OptString parentItemID, int32_t itemID)
    : LineRequestBase(std::move(parentItemID), OptString(std::to_string(itemID))) {}

UpdateNoteRequest::UpdateNoteRequest(OptString itemID, const DecimalStringEntity* noteDetails)
    : LineRequestBase(std::move(itemID)) {
  if (noteDetails) {
    Note = noteDetails->StringValue;
    Price = noteDetails->DecimalValue;
  }
}

UpdateNoteRequest::UpdateNoteRequest(OptString parentItemID, OptString itemID, const DecimalStringEntity* noteDetails)
    : UpdateNoteRequest(std::move(itemID), noteDetails) {
  // The delegated constructor has already set the type to that of a top-level line, so parent and
  // type are both replaced here, after it has run.
  DetailParentID = std::move(parentItemID);
  ItemType = OrderStrings::ITEM_COMBO_DETAIL;
}

DelaySendRequest::DelaySendRequest(OptString detailID, std::optional<int32_t> delayTime, bool hold)
    : DelayTime(delayTime.value_or(0)), DetailID(std::move(detailID)) {
  // Hold wins over any time, and the time is still carried: 10 with hold gives "hold" and 10.
  // Without hold, 15 gives "delay", while a missing, zero or negative time gives "clear".
  DelayType = hold ? DELAYTYPE_HOLD : (DelayTime > 0 ? DELAYTYPE_DELAY : DELAYTYPE_CLEAR);
}

DelaySendRequest::DelaySendRequest(const DelaySendItem& item)
    : DelaySendRequest(item.ID, item.DelayTime, item.Hold) {}

SpecialRequestRequest::SpecialRequestRequest(OptString parentID, OptString prefix, int32_t requestId,
                                             std::optional<Decimal> price)
    : Prefix(std::move(prefix)),
      RequestID(requestId),
      RequestType(OrderStrings::ITEM_SPECIAL_REQUEST),
      DetailParentID(std::move(parentID)),
      Price(price) {}

// The other two constructors delegate here, so each of them carries the staff stamp.
OriginStatusRequest::OriginStatusRequest() : Staff(CurrentStaffNickName()) {}

OriginStatusRequest::OriginStatusRequest(OptString status, int32_t duration) : OriginStatusRequest() {
  Status = std::move(status);
  Duration = duration;
}

OriginStatusRequest::OriginStatusRequest(OptString status, OptString reason, OptString explaination)
    : OriginStatusRequest() {
  Status = std::move(status);
  Reason = std::move(reason);
  Explaination = std::move(explaination);
}

}  // namespace velk
