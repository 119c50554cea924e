#pragma once
// The page states, and what the terminal is working on now as the records and clients read it:
// the page shown, the signed-in staff member and the card order being sold or paid.
// StateManager is the one writer of the page and the staff member (its rules, events and
// telemetry stay there); everything below the shell only reads them. Before start-up: NONE,
// nobody signed in, no card order. Readers and setters are safe from any thread.
#include <atomic>
#include <cstdint>
#include <memory>

namespace velk {

struct Staff;
class CardOrder;

// Main page states.
enum class POS_STATE : int32_t {
  NONE = 0,
  HOME = 1,
  ORDER = 2,
  ONLINEORDER = 3,
  FLOORPLAN = 4,
  PICKUPDELIVERY = 5,
  CLOSEOUT = 6,
  SUMMARY = 7,
  HELP = 8,
  PAYOUT = 9,
  CCTRANSACTION = 10,
  TERMINAL = 11,
  DTW = 12,  // the orders overview
  GIFTORDER = 13,
  CERTIFICATE = 14,
  GIFTCARD = 15,
  MEMBERSHIP = 16,
  PAYMENT = 17,
  CUSTOMER = 18,
  GIFTPAYMENT = 19,
  SPLIT = 21,
  CUSTOMERHISTORY = 24,
  HOUSEACCOUNT = 26,
  BACKOFFICE = 27,
  GIFTDTW = 28,
  GIFTHISTORY = 29,
};

// Start-up states of the shell.
enum class SETUP_STATE : int32_t { INIT = 0, SETUP_TERMINAL = 1, FETCH_DATA = 2, HOME = 3 };

class SessionState {
 public:
  // The page currently shown.
  static POS_STATE CurrentPOSState() { return currentPOSState_.load(); }
  static void SetCurrentPOSState(POS_STATE state) { currentPOSState_.store(state); }

  // The signed-in staff member, or null.
  static std::shared_ptr<Staff> CurrentStaff();
  // Stores `staff` unless it is the object already stored; true when it was stored, with the
  // member it replaced in `previous`.
  static bool ReplaceStaff(const std::shared_ptr<Staff>& staff, std::shared_ptr<Staff>& previous);

  // The card order being sold or paid, or null. Setting it raises nothing.
  static std::shared_ptr<CardOrder> CurrentCardOrder();
  static void SetCurrentCardOrder(std::shared_ptr<CardOrder> cardOrder);

  // NONE, nobody signed in, no card order.
  static void ResetForTests();

 private:
  static inline std::atomic<POS_STATE> currentPOSState_{POS_STATE::NONE};
};

}  // namespace velk
