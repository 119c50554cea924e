#pragma once
// The printing and peripheral client. The companion service on this PC (see PeripheralService)
// prints receipts, slips, card-transaction and batch reports, gift-card histories, payouts, the
// daily summary and the close-out report, opens the cash drawer, writes the pole display, shows
// the order or a welcome screen on the Clover terminal's customer display, and keeps the
// branch's reference data and the printer logo, from which it prints.
//
// Every request is a POST under "api/" followed by the operation's path. Only status 200 counts
// as success. Failures never reach the user: a reply other than 200, or none, becomes the
// "Peripheral" status "POST Error - {status name} [{path}]"; an error while preparing a job or
// inside a running one becomes a "Peripheral" Printer event; the display calls record their own
// "Display" actions. Nothing here throws.
//
// Print jobs and the cash drawer run on worker threads that nobody waits for, so their order
// of arrival is not guaranteed; the display calls, the branch data, the logo and the post of
// the close-out image block the caller (up to the limits of PeripheralService).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "model/BranchSettings.h"
#include "model/CardOrder.h"
#include "model/CreditTransactions.h"
#include "model/Globals.h"
#include "model/Order.h"
#include "model/Reports.h"
#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Json.h"
#include "model/core/Record.h"
#include "services/PrinterLogoHook.h"

namespace velk {

// The order-server reads of the receipt jobs beyond the order itself: an order's card
// transactions and a card order. A read left empty is CommunicationOrder's own; tests put in
// their own.
struct PrintOrderReads {
  std::function<std::vector<std::shared_ptr<CreditTransactionNew>>(const OptString& orderID)> GetCreditTransactions;
  std::function<std::shared_ptr<CardOrder>(const OptString& cardOrderID)> GetCardOrder;
};

class CommunicationPrinter {
 public:
  // The settings this client writes its bodies with.
  static constexpr json::Style SERIALIZERSETTINGS = json::Style::Shared;

  static void SetOrderReads(PrintOrderReads reads);

  // Close-out report settings kept for the run.
  static std::vector<std::shared_ptr<CloseOutReportSetting>> CloseOutFormat();
  static void SetCloseOutFormat(std::vector<std::shared_ptr<CloseOutReportSetting>> format);

  // --- Print jobs (workers)

  // The order's text exactly as the order server returns it, to "printv2/order", after
  // counting the print; nothing when the server returns no order.
  static void PrintOrder(const OptString& orderID);
  // The receipt {Order, CreditCardTransactions, CashDrawer} to "printv2/order-cc", after
  // counting the print; the order's card transactions only with `ccTrans`.
  static void PrintOrder(const OptString& orderID, bool ccTrans, bool cashDrawer);
  // The order to "printv2/slip"; nothing for no order.
  static void PrintSlip(const std::shared_ptr<Order>& order);
  // One card-transaction print per card transaction of the order, each its own job.
  static void PrintTransactions(const OptString& orderID, const Decimal& subtotal, const Decimal& tax);
  static void Print(const std::shared_ptr<CreditTransactionNew>& transaction, const Decimal& subtotal,
                    const Decimal& tax, bool overridePrint);
  // The batch report ("printv2/credit/batch") or the summary ("printv2/credit/summary").
  static void Print(const std::vector<std::shared_ptr<CreditTransactionNew>>& transactions, const DateTime& from,
                    const DateTime& to, bool isBatch);
  // The card order with its card transactions, read on the worker; nothing when it is not found.
  static void PrintCardOrder(const OptString& orderID);
  // A gift card's history.
  static void Print(const OptString& staffName, const std::vector<std::shared_ptr<GiftCardTranHistory>>& content);
  static void Print(const Payout& payout);
  static void PrintSummary(const SummaryPrintRequest& request);
  // The close-out report text, unchanged, to "print/closeout".
  static void PrintCloseout(const OptString& co);
  static void OpenCashDrawer();

  // The close-out report as a picture: posted on the calling thread, the reply's "data" decoded
  // as Base64 of a picture. An empty picture for no reply, no data or anything unreadable.
  static QCoro::Task<std::shared_ptr<BitmapImage>> GetCloseoutImageAsync(OptString co);

  // --- Displays (blocking)

  // "pole-display/{command set}" with line1, line2 and port; nothing without a port and a
  // command set, or with the port "NONE" (any case).
  static void WritePoleDisplay(const OptString& line1, const OptString& line2);
  // "pole-display/clear" with the port; nothing without a port setting or with "NONE". An
  // empty port is still sent.
  static void ClearPoleDisplay();
  static void WriteCloverDisplay(const std::shared_ptr<Order>& order);
  static void ShowCloverWelcome();

  // --- Reference data (blocking)

  // The order server's reference-data reply, as it came, to "datas".
  static void SendBranchData(const OptString& data);
  // {"logo": logo} to "datas/logo"; nothing for an empty logo.
  static void InitLogo(const OptString& logo);
  // The reference-data load's printer-logo hook, forwarding to InitLogo.
  static PrinterLogoHook& LogoHook();

  // CommunicationOrder's reads and no close-out format (tests).
  static void ResetForTests();
};

}  // namespace velk
