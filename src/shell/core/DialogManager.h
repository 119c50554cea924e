#pragma once
// The one place through which pages ask the user something: a yes/no message, a keypad number,
// a text, a note, a choice from a list, a number from a grid, a date range, a staff passcode
// with a permission check, and the prompts of the order, table, payment and loyalty screens.
//
// Only one modal dialog is open at a time. Each prompt takes the shared guard before it shows
// anything and gives it back as soon as its dialog has closed; a prompt asked while the guard is
// held returns its busy result at once (false, none, an empty list), which a caller cannot tell
// from a cancellation. A dialog that cannot be shown, or is torn down while open, gives the busy
// result too. Other screens with modal dialogs of their own take the same guard (TryOpen).
//
// The dialogs are shown by the installed DialogPresenter (the shell's dialog layer, or a
// scripted presenter in tests); the instances are created once and reused for every prompt.
#include <QCoroTask>

#include <any>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/OrderEntryEntities.h"
#include "model/Requests.h"
#include "model/Staff.h"
#include "model/core/Decimal.h"
#include "shell/core/DialogPresenter.h"
#include "shell/core/DialogRules.h"
#include "shell/core/StateManager.h"

namespace velk {

class OrderDetails;
struct SimplePartyOrder;
struct Membership;

// The answer of the text dialog without keypad.
struct DialogResponse {
  DiagResult Result = DiagResult::None;
  std::any Data;  // the entered text (std::string) when confirmed

  static DialogResponse CreateResponse(std::optional<DiagResult> result = std::nullopt, std::any data = {}) {
    return DialogResponse{result.value_or(DiagResult::None), std::move(data)};
  }
  void SetResult(DiagResult result) { Result = result; }
  void SetData(std::any data) { Data = std::move(data); }
};

class DialogManager {
 public:
  // The class names of the shared dialog instances, as the presenter knows them.
  struct Names {
    static constexpr const char* CommentDialog = "VelkCommentDialog";
    static constexpr const char* MessageDialog = "VelkMessageDialog";
    static constexpr const char* PasscodeDialog = "VelkPasscodeInputDialog";
    static constexpr const char* MultipurposeInputDialog = "VelkInputDialog";
    static constexpr const char* NoKeypadInputDialog = "VelkInputDialog2";
    static constexpr const char* SurchargeDiscountSetting = "VelkAmountPercentDialog";
    static constexpr const char* SelectionDialog = "VelkSelectionDialog";
    static constexpr const char* OrderSelectionDialog = "VelkOrderSelectDialog";
    static constexpr const char* PartySelectionDialog = "VelkPartySelectDialog";
    static constexpr const char* MembershipRewardsDialog = "MembershipRewardsDialog";
    static constexpr const char* NumberSelectDialog = "VelkNumberSelectDialog";
    static constexpr const char* TipsDialog = "VelkTipDialog";
    static constexpr const char* FromToDialog = "FromToDialog";
    static constexpr const char* NavigateToDialog = "VelkNavigateTo";
    static constexpr const char* OrderOverviewDialog = "VelkOrderOverviewDialog";
    static constexpr const char* SeatPreviewDialog = "VelkSeatPreviewDialog";
  };
  // The sixteen, in the order above.
  static std::span<const char* const> SharedDialogs();

  // ---- The one-dialog-at-a-time guard.
  class Guard {
   public:
    Guard(Guard&& other) noexcept : held_(std::exchange(other.held_, false)) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() { Release(); }
    // Gives the guard back early (idempotent).
    void Release();

   private:
    friend class DialogManager;
    Guard() = default;
    bool held_ = true;
  };
  // Whether a modal dialog is open now.
  static bool IsDialogOpen();
  // Takes the guard, or none when a dialog is open already.
  static std::optional<Guard> TryOpen();

  // ---- Prompts (UI thread).
  static QCoro::Task<bool> PromptMessageAsync(OptString message, OptString cancelText, OptString okText);

  static QCoro::Task<std::shared_ptr<Staff>> PromptStaffDialogAsync();
  static QCoro::Task<bool> PromptStaffPermissionDialog(PermissionType at, bool forcePrompt = false);
  // Every listed permission is required.
  static QCoro::Task<bool> PromptStaffPermissionDialog(std::vector<PermissionType> at);
  static QCoro::Task<std::shared_ptr<Staff>> PromptStaffWithPermissionDialog(PermissionType at);

  static QCoro::Task<DialogResponse> PromptNoKeypadInputDialog(OptString title, OptString message, OptString defaultValue,
                                                               OptString secondaryButtonText);
  static QCoro::Task<std::optional<Decimal>> PromptDecimalInputDialog(OptString title, InputType type,
                                                                      Decimal defaultAmount);
  static QCoro::Task<OptString> PromptStringInputDialog(OptString title, InputType type, OptString defaultString);
  // The keypad input dialog with a History button (the host's own instance, InputDialogA):
  // Primary with the entered text, Secondary for History, None for anything else.
  static constexpr const char* InputDialogA = "VelkInputDialogA";
  static QCoro::Task<DialogResponse> ShowInputDialogA(OptString title, InputType type, OptString defaultString);
  static QCoro::Task<std::optional<int32_t>> PromptIntInputDialog(OptString title,
                                                                  std::optional<int32_t> defaultAmount = std::nullopt);
  static QCoro::Task<std::shared_ptr<DecimalStringEntity>> PromptNoteDialog(OptString title, OptString message,
                                                                            OptString comment, OptString placeholder,
                                                                            std::optional<Decimal> price = std::nullopt);
  static QCoro::Task<std::shared_ptr<DiscountDTO>> PromptAmountPercentDialog(OptString title, int32_t dialogType,
                                                                             std::vector<std::string> preselection,
                                                                             bool employeeDiscount);
  static QCoro::Task<OptString> PromptSelectionDialog(std::vector<std::string> selections, OptString title);
  static QCoro::Task<std::optional<std::vector<std::string>>> PromptMultiSelectionDialog(
      std::vector<std::string> selections, OptString title, std::vector<std::string> preselections);
  static QCoro::Task<std::vector<std::shared_ptr<SimplePartyOrder>>> PromptPartyOrderSelectionDialog(
      int32_t maxSelection, OptString header, OptString message, OptString cta);
  static QCoro::Task<std::vector<std::string>> PromptPartySelectionDialog(OptString partyID, int32_t maxSelection,
                                                                          OptString header, OptString message,
                                                                          OptString cta);
  // Order lines for the discount rewards of an order; none for the member's credit rewards (an
  // empty list is an order without lines).
  using RewardLines = std::optional<std::vector<std::shared_ptr<OrderDetails>>>;
  static QCoro::Task<bool> PromptMembershipRewardsDialog(std::shared_ptr<Membership> customerMembership,
                                                         OptString voidPointsCustomer, RewardLines menuItems);
  static QCoro::Task<bool> PromptTipsDialog();
  static QCoro::Task<std::optional<int32_t>> PromptNumberSelectDialog(int32_t defaultAmount, int32_t minimum,
                                                                      OptString title);
  static QCoro::Task<std::optional<DateDTO>> PromptFromToDialog();
  static QCoro::Task<OptString> PromptSplitOrderListDialog(OptString orderGroupID);
  // Not awaited: the dialog itself switches the page.
  static void PromptNavigateToDialog(OptString title, OptString details, POS_STATE state);
  static QCoro::Task<std::optional<int32_t>> PromptSeatPreviewDialog(OptString tableName, int32_t seatCount);

  // Shows one dialog through the presenter: a failure answer when there is none or it fails.
  // The caller holds the guard (TryOpen) for a dialog that none of the prompts above covers.
  static QCoro::Task<DialogAnswer> Show(DialogRequest request);

  // Back to idle (tests).
  static void ResetForTests();

 private:
  // Steps after the passcode dialog closed: the shift check (behind the busy overlay), the
  // sign-in, the permission test.
  static QCoro::Task<bool> Authorise(std::shared_ptr<Staff> owner, std::span<const PermissionType> at);
  static QCoro::Task<std::shared_ptr<Staff>> AskPasscode();
};

}  // namespace velk
