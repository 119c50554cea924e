// Order-server request bodies: constructor rules, the parent chain, delay-send words, the staff
// stamps taken when a body is written, and the written forms.
#include <gtest/gtest.h>

#include "RecordsTestContext.h"
#include "model/OrderEntryEntities.h"
#include "model/Requests.h"

using namespace velk;
using json::Serialize;
using json::Style;

// The object form writes absent values as null, so a receiver finds the same keys whether or not a
// value was given.
TEST(RequestBodies, ObjectFormUsesCamelCaseKeysAndNulls) {
  test::PinnedRecords pin;
  EXPECT_EQ(Serialize(UpdateOrderTypeRequest("stay", "T4"), Style::Object), R"({"orderType":"stay","tableName":"T4"})");
  EXPECT_EQ(Serialize(UpdateOrderTypeRequest("to go", std::nullopt), Style::Object),
            R"({"orderType":"to go","tableName":null})");
  // The first argument ends up as detailParentID, and the request type starts as
  // "special_request".
  EXPECT_EQ(Serialize(SpecialRequestRequest("L1", "No", 12, std::nullopt), Style::Object),
            R"({"prefix":"No","requestID":12,"requestType":"special_request","detailParentID":"L1","price":null})");
  EXPECT_EQ(Serialize(OriginStatusRequest("rejected", "busy", "too many orders"), Style::Object),
            R"({"staff":null,"status":"rejected","duration":0,"reason":"busy","explaination":"too many orders"})");
}

// These bodies look up the staff member while being written. One object can therefore produce
// different text before and after a sign-in, and building it early does not fix the name.
TEST(RequestBodies, StaffStampsAreTakenWhenWritten) {
  test::PinnedRecords pin;
  // The numeric id 42 is kept and written as the string "42".
  DeleteItemRequest del("A", 42, "wrong item");
  CustomerPaymentRequest pay("cust-1", Decimal::Parse("12.50"));
  CertificatePaymentRequest certs({3, 5});
  CombineOrderRequest combine({"o1", "o2"}, "Mia");
  DiscountRequest discount("Happy hour", "L7", "percent", Decimal(10));

  // Nobody signed in: ids are 0 and nick names absent.
  EXPECT_EQ(Serialize(del, Style::Object),
            R"({"itemID":"42","itemType":"combo_detail","detailParentID":"A","deleteReason":"wrong item","deletedBy":null})");
  EXPECT_EQ(Serialize(pay, Style::Object), R"({"staffID":0,"customerID":"cust-1","paidAmount":12.50})");
  // With nobody signed in, the shared form has no key for deletedBy where the object form above
  // has a null.
  EXPECT_EQ(Serialize(del, Style::Shared),
            R"({"ItemID":"42","ItemType":"combo_detail","DetailParentID":"A","DeleteReason":"wrong item"})");

  // The same records written after a sign-in carry the member.
  pin.SignIn(17, "Ann");
  EXPECT_EQ(Serialize(del, Style::Object),
            R"({"itemID":"42","itemType":"combo_detail","detailParentID":"A","deleteReason":"wrong item","deletedBy":"Ann"})");
  EXPECT_EQ(Serialize(pay, Style::Object), R"({"staffID":17,"customerID":"cust-1","paidAmount":12.50})");
  EXPECT_EQ(Serialize(certs, Style::Object), R"({"certificates":[3,5],"staff":"Ann"})");
  EXPECT_EQ(Serialize(combine, Style::Object), R"({"orderIDs":["o1","o2"],"combinedBy":"Ann","authorizedBy":"Mia"})");
  EXPECT_EQ(Serialize(discount, Style::Object),
            R"({"name":"Happy hour","staff":"Ann","itemID":"L7","discountType":"percent","value":10})");
}

// The opposite rule from the bodies above: the constructor copies the nick name, so "Bo" stays
// after the member is cleared.
TEST(RequestBodies, OnlineStatusStampsTheMemberWhenBuilt) {
  test::PinnedRecords pin;
  pin.SignIn(4, "Bo");
  OriginStatusRequest accepted("inprogress", 20);
  pin.staff.reset();
  EXPECT_EQ(accepted.Staff, "Bo");
  EXPECT_EQ(accepted.Status, "inprogress");
  EXPECT_EQ(accepted.Duration, 20);
  EXPECT_FALSE(accepted.Reason);
  // Nobody is signed in by this point, so a default request has no name to carry.
  EXPECT_FALSE(OriginStatusRequest().Staff);
}

// One id means a plain "detail" line without a parent. A parent before the id means
// "combo_detail", and a numeric id becomes decimal text with its sign, so -7 is "-7".
TEST(LineRequests, ConstructorsFillIdTypeAndParent) {
  struct Row {
    DeleteItemRequest request;
    const char* itemID;
    const char* itemType;
    OptString parent;
  };
  const Row rows[] = {
      {DeleteItemRequest("L1", "r"), "L1", "detail", std::nullopt},
      {DeleteItemRequest("P", "L2", "r"), "L2", "combo_detail", "P"},
      {DeleteItemRequest("P", 42, "r"), "42", "combo_detail", "P"},
      {DeleteItemRequest("P", -7, "r"), "-7", "combo_detail", "P"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.request.ItemID, row.itemID);
    EXPECT_EQ(row.request.ItemType, row.itemType);
    EXPECT_EQ(row.request.DetailParentID, row.parent);
  }
  // The other line requests follow the same pattern with their value member.
  const UpdateItemQuantityRequest qty("P", 9, 3);
  EXPECT_EQ(qty.ItemID, "9");
  EXPECT_EQ(qty.ItemType, "combo_detail");
  EXPECT_EQ(qty.Quantity, 3);
  const PriceOverrideRequest price("L3", Decimal::Parse("4.25"));
  EXPECT_EQ(price.ItemType, "detail");
  EXPECT_EQ(price.Price.ToString(), "4.25");
}

// The chain is one comma-separated string. Starting from "A", prepending "B" gives "B,A" and
// appending "C" gives "B,A,C", so callers that walk outwards must prepend each ancestor in turn.
TEST(LineRequests, ParentChainListsAncestorsOutermostFirst) {
  DeleteItemRequest nested("A", 42, "r");
  nested.PrependParentID("B");
  EXPECT_EQ(nested.DetailParentID, "B,A");
  // Empty and absent ids are ignored; otherwise they would add a comma with no id beside it.
  nested.PrependParentID("");
  nested.PrependParentID(std::nullopt);
  EXPECT_EQ(nested.DetailParentID, "B,A");
  nested.AppendParentID("C");
  EXPECT_EQ(nested.DetailParentID, "B,A,C");
  nested.SetItemType("combo_modifier");
  EXPECT_EQ(nested.ItemType, "combo_modifier");

  // The one-id constructor sets no parent. Joining treats that as an empty part and keeps the
  // comma, hence "B," and ",B".
  UpdateItemQuantityRequest top("L1", 2);
  top.PrependParentID("B");
  EXPECT_EQ(top.DetailParentID, "B,");
  UpdateItemQuantityRequest appended("L1", 2);
  appended.AppendParentID("B");
  EXPECT_EQ(appended.DetailParentID, ",B");

  // Here the constructor's first id is already the parent, so the chain starts at "M1".
  // SetItemType changes RequestType on this class.
  SpecialRequestRequest sr("M1", "Extra", 5, Decimal(1));
  sr.PrependParentID("L1");
  sr.SetItemType("modifier_special_request");
  EXPECT_EQ(sr.DetailParentID, "L1,M1");
  EXPECT_EQ(sr.RequestType, "modifier_special_request");
}

TEST(LineRequests, NoteRequestTakesTheDialogAnswer) {
  // A null answer is accepted and leaves the note absent and the price zero.
  const UpdateNoteRequest none("L1", nullptr);
  EXPECT_FALSE(none.Note);
  EXPECT_TRUE(none.Price.IsZero());
  EXPECT_EQ(none.ItemType, "detail");

  // The request reads the note and price through a pointer, so the answer must exist while the
  // constructor runs.
  const DecimalStringEntity answer("no onions", Decimal::Parse("0.50"));
  const UpdateNoteRequest combo("P", "L2", &answer);
  EXPECT_EQ(combo.Note, "no onions");
  EXPECT_EQ(combo.Price.ToString(), "0.50");
  EXPECT_EQ(combo.ItemType, "combo_detail");
  EXPECT_EQ(combo.DetailParentID, "P");
}

// Hold is tested first and wins even when a delay is set. Without it, only a delay above zero
// gives "delay", and everything else is "clear".
TEST(DelaySend, WordFollowsHoldThenDelay) {
  struct Row {
    std::optional<int32_t> delay;
    bool hold;
    int32_t time;
    const char* type;
  };
  // The time is passed on whatever the word is: 10 stays with "hold" and -3 stays with "clear". An
  // absent delay becomes 0.
  const Row rows[] = {
      {10, true, 10, "hold"},  {std::nullopt, true, 0, "hold"}, {15, false, 15, "delay"},
      {std::nullopt, false, 0, "clear"}, {0, false, 0, "clear"}, {-3, false, -3, "clear"},
  };
  for (const auto& row : rows) {
    DelaySendItem item;
    item.ID = "L9";
    item.DelayTime = row.delay;
    item.Hold = row.hold;
    const DelaySendRequest request(item);
    EXPECT_EQ(request.DetailID, "L9");
    EXPECT_EQ(request.DelayTime, row.time);
    EXPECT_EQ(request.DelayType, row.type);
  }
}
