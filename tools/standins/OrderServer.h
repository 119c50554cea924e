#pragma once
// The order-server stand-in: serves the branch's reference data at "api/data", keeps orders and
// order locks per terminal ("pos_id" header) and answers every change with the whole
// recomputed order. It also takes tenders, seats parties at the demo floors' tables, splits
// checks, keeps card orders (locked per terminal), card transactions and batches, payouts,
// close-outs, staff shifts, notifications and the online-order board. Request bodies are read with the keys the real server expects (camel
// case); a body that lacks one is refused with 400.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standins/BranchCatalog.h"
#include "standins/OrderBook.h"
#include "standins/OrderServerRoutes.h"
#include "standins/StandinServer.h"

namespace velk::standins {

// What a test sets on an order before a road starts: its type and customer, its note, and the
// charges beside its lines (the second tax at a rate in basis points of the taxed amount).
struct OrderCharges {
  OptText Type, CustomerName, CustomerPhone, CustomerAddress, Note;
  Cents DeliveryFee = 0, Tips = 0, Gratuity = 0, ServiceCharge = 0, Deposit = 0;
  std::vector<ExtraTax> ExtraTaxes;
  // The customer the order belongs to, and its status ("paid", "void"...) when given.
  OptText CustomerID, Status;
};

// A card order as the server keeps it after its sale, seeded by a test: its kind, customer, who
// rang it up, status and creation time (local "yyyy-MM-ddTHH:mm:ss"; none: now), its lines
// (CardDetail: card number, amount, balance before), its payments, and the card transactions of
// its card payments (JSON objects as AddCardTransaction takes them; each gets the card order's
// id as OrderID).
struct CardOrderSeed {
  std::string Type;
  OptText CustomerID, CustomerName, CreatedBy;
  std::string Status = "paid";
  OptText Created;
  std::vector<detail::CardDetail> Lines;
  std::vector<Payment> Payments;
  std::vector<std::string> Transactions;
};

class OrderServer : public StandinServer {
 public:
  static constexpr int DefaultPort = 5000;

  // Throws std::invalid_argument when `branchJson` is not a JSON object.
  explicit OrderServer(std::string branchJson = BranchCatalog::DemoBranchText());
  ~OrderServer() override;

  // Inspection and set-up for tests; safe while the server runs.
  // The order as the server would answer it; none for an unknown id.
  std::optional<std::string> OrderText(const std::string& orderID) const;
  std::optional<std::string> LockedOrder(const std::string& posID) const;
  std::optional<std::string> LockHolder(const std::string& orderID) const;
  // A new order of that type, created and locked as terminal `posID` would; its id.
  std::string CreateOrder(const std::string& posID, const std::string& orderType);
  // A dine-in ("stay") order at a table for that many guests and that server, created and
  // locked as terminal `posID` would; its id.
  std::string CreateTableOrder(const std::string& posID, const std::string& tableName, int guests,
                               const std::string& server);
  // Releases whatever order terminal `posID` holds.
  void Unlock(const std::string& posID);
  // Adds a line of a menu item to an order (seat 1); the line's id.
  std::string AddLine(const std::string& orderID, int menuItemID, int quantity = 1);
  // Names a seat of an order (seats have no name otherwise).
  void SetSeatName(const std::string& orderID, int seat, const std::string& name);
  // Sets an order's type, customer, note and charges; the order is computed again.
  void SetCharges(const std::string& orderID, const OrderCharges& charges);
  // Records a payment on an order.
  void AddPayment(const std::string& orderID, const std::string& paymentType, Cents amount);
  // The board's orders: adds one (from then on the board holds only the orders tests add), moves
  // one to another board status ("missed"...), locks one for another terminal.
  std::string AddOnlineOrder(const OnlineOrderSpec& spec);
  void SetOnlineStatus(const std::string& orderID, const std::string& status);
  void LockFor(const std::string& posID, const std::string& orderID);
  // What a stored-value tender ("gift card", "house account", "membership") of that card number
  // or customer id may draw from now on.
  void SetStoredValue(const std::string& paymentType, const std::string& id, Cents balance);
  // Card orders: one as the server answers it (none for an unknown id), the terminal that holds
  // it (none when released), and a hold taken for terminal `posID` as its lock would.
  // A seeded card order (see CardOrderSeed); its id.
  std::string AddCardOrder(const CardOrderSeed& seed);
  std::optional<std::string> CardOrderText(const std::string& cardOrderID) const;
  std::optional<std::string> CardOrderHolder(const std::string& cardOrderID) const;
  void HoldCardOrder(const std::string& posID, const std::string& cardOrderID);
  // Card transactions: adds one as the server keeps it (its JSON object, shared keys), and the
  // list as it stands; a test also reads the statuses the routes wrote.
  void AddCardTransaction(const std::string& transactionJson);
  std::vector<std::string> CardTransactions() const;
  const std::string& BranchText() const;
  // Staff shifts: the shifts (a JSON array of {ID, Start, End, Title, StaffTypeID}) a member is
  // offered from now on instead of the branch's slots dated today, and an open attendance of a
  // member (clocked in at `start`, local "yyyy-MM-ddTHH:mm:ss", to that shift or none).
  void SetShifts(int staffID, const std::string& shiftsJson);
  void OpenAttendance(int staffID, const OptText& shiftID, const std::string& start);
  bool IsClockedIn(int staffID) const;
  // Floors: a QR-code order waiting at a table (or not), and where the cloud's saved floor
  // sections come from (read at each floor invalidation; the cloud stand-in in-process).
  void SetQROrder(const std::string& tableName, bool waiting);
  void SetSavedFloorSource(std::function<std::string()> source);
  // The book's stamps run ahead of the wall clock when many are taken in one millisecond; this
  // waits until the wall clock has passed the last one, as it has for a terminal that asks
  // "until now" after the orders were made.
  void WaitForClock() const;

 protected:
  Reply Handle(const RecordedRequest& request) override;

 private:
  mutable std::mutex mutex_;
  mutable OrderBook book_;
  detail::BackOffice office_;
};

}  // namespace velk::standins
