/*
 * Shows the dialogs of the terminal one at a time and turns their untyped answers into typed
 * results. Each prompt first claims the shared dialogOpen flag through TryOpen, packs its
 * arguments as text into a DialogRequest, awaits Show and then maps the answer. A prompt that
 * finds another dialog open does not wait: it returns at once with its empty or false result,
 * which the caller cannot tell from a cancelled dialog. The staff prompts add a second stage,
 * where the person behind the passcode is checked for clock-in and permission.
 */
#include "shell/core/DialogManager.h"

#include <array>
#include <atomic>

#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderServerCall.h"

namespace velk {
namespace {

// UI thread only; atomic so that a reader on another thread never sees a torn value.
std::atomic<bool> dialogOpen{false};

using Names = DialogManager::Names;
// The size must follow the list: one name too many does not compile, but one too few leaves a null
// pointer at the end. InputDialogA, which ShowInputDialogA requests, is not among these names.
constexpr std::array<const char*, 16> sharedDialogs{
    Names::CommentDialog,        Names::MessageDialog,      Names::PasscodeDialog,
    Names::MultipurposeInputDialog, Names::NoKeypadInputDialog, Names::SurchargeDiscountSetting,
    Names::SelectionDialog,      Names::OrderSelectionDialog, Names::PartySelectionDialog,
    Names::MembershipRewardsDialog, Names::NumberSelectDialog, Names::TipsDialog,
    Names::FromToDialog,         Names::NavigateToDialog,   Names::OrderOverviewDialog,
    Names::SeatPreviewDialog};

// An absent text and an empty one look the same to the presenter. Where the difference matters, as
// with the placeholder of the note dialog, the argument is left out instead.
std::string Text(const OptString& s) { return s.value_or(std::string()); }

// The answer's record of type T, or none.
template <class T>
std::optional<T> ValueOf(const DialogAnswer& a) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The stored type
  // must match T exactly: a Staff held by a shared_ptr to const would not be found as
  // std::shared_ptr<Staff>.
  if (const T* v = std::any_cast<T>(&a.Value)) return *v;
  return std::nullopt;
}

// A failed answer never counts as confirmed, whatever its Result holds.
bool Confirmed(const DialogAnswer& a) { return !a.Failed && a.Result == DiagResult::Primary; }

// A prompt of the placeholder dialogs whose result is true when confirmed.
QCoro::Task<bool> ConfirmPrompt(DialogRequest request, QCoro::Task<DialogAnswer> (*show)(DialogRequest)) {
  // The request is taken by value so that it lives in the coroutine's frame; callers pass
  // temporaries and return before the dialog closes.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return false;
  const DialogAnswer a = co_await show(std::move(request));
  // Released before the result is handed back, so that a caller resumed by it can open its next
  // dialog at once.
  guard->Release();
  co_return Confirmed(a);
}

}  // namespace

std::span<const char* const> DialogManager::SharedDialogs() { return sharedDialogs; }

// ---- Guard --------------------------------------------------------------------------------

void DialogManager::Guard::Release() {
  // The exchange makes a second Release harmless: without it, a guard released twice could clear
  // the flag while a later prompt holds it.
  if (std::exchange(held_, false)) dialogOpen = false;
}

bool DialogManager::IsDialogOpen() { return dialogOpen; }

// Testing and setting the flag is one atomic step, so two callers cannot both get a guard. When
// the flag is already set it stays as it is and none is returned.
std::optional<DialogManager::Guard> DialogManager::TryOpen() {
  bool expected = false;
  if (!dialogOpen.compare_exchange_strong(expected, true)) return std::nullopt;
  return Guard();
}

// Clears the flag even while a guard still holds it.
void DialogManager::ResetForTests() { dialogOpen = false; }

// Takes no guard itself; the prompts hold one around this call. A missing presenter and an
// exception from Present both become a failed answer, so callers check Failed and need no catch,
// and their Release after the await is still reached.
QCoro::Task<DialogAnswer> DialogManager::Show(DialogRequest request) {
  auto presenter = DialogPresenter::Current();
  if (!presenter) co_return DialogAnswer::Failure();
  DialogAnswer answer;
  try {
    answer = co_await presenter->Present(std::move(request));
  } catch (...) {
    answer = DialogAnswer::Failure();
  }
  co_return answer;
}

// ---- Message ------------------------------------------------------------------------------

QCoro::Task<bool> DialogManager::PromptMessageAsync(OptString message, OptString cancelText, OptString okText) {
  return ConfirmPrompt(
      {Names::MessageDialog, {{"Message", Text(message)}, {"CancelText", Text(cancelText)}, {"OkText", Text(okText)}}},
      &DialogManager::Show);
}

// ---- Staff --------------------------------------------------------------------------------

QCoro::Task<std::shared_ptr<Staff>> DialogManager::AskPasscode() {
  DialogRequest request{Names::PasscodeDialog, {}};
  const DialogAnswer a = co_await Show(std::move(request));
  if (a.Failed) co_return std::shared_ptr<Staff>();
  co_return ValueOf<std::shared_ptr<Staff>>(a).value_or(nullptr);
}

// Runs after the passcode dialog, in a fixed order: no owner fails silently, then clock-in is
// checked, then the current staff is set, then the permission. The permission tested is the
// owner's, not that of whoever is signed in. The span is not copied, so the caller must keep its
// list alive until this task ends; the callers here do so by awaiting it with the list in their
// own frame.
QCoro::Task<bool> DialogManager::Authorise(std::shared_ptr<Staff> owner, std::span<const PermissionType> at) {
  if (!owner) co_return false;
  // The check shows its own error toast when it fails.
  if (owner->IsNeedClockIn) {
    // The id is copied so that the call holds nothing of the Staff object.
    const int32_t id = owner->ID;
    const bool shiftIn = co_await CallOrderServerAsync([id] { return CommunicationOrder::IsShiftIn(id); });
    if (!shiftIn) co_return false;
  }
  // Somebody already signed in stays the current staff, and the owner only lends the permission.
  // With nobody signed in the owner becomes current, and does so before the permission check, thus
  // also when that check then fails.
  const auto signedIn = StateManager::CurrentStaff();
  StateManager::SetStaff(signedIn ? signedIn : owner);
  if (owner->HasPermission(at)) co_return true;
  StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("NoPermission")));
  co_return false;
}

// Only identifies a person: neither clock-in nor permission is checked, and the current staff is
// left alone.
QCoro::Task<std::shared_ptr<Staff>> DialogManager::PromptStaffDialogAsync() {
  auto guard = TryOpen();
  if (!guard) co_return std::shared_ptr<Staff>();
  auto owner = co_await AskPasscode();
  co_return owner;
}

// The guard comes first, so while another dialog is open the answer is false even for a signed-in
// member who has the permission. With forcePrompt the passcode is asked regardless of who is
// signed in.
QCoro::Task<bool> DialogManager::PromptStaffPermissionDialog(PermissionType at, bool forcePrompt) {
  auto guard = TryOpen();
  if (!guard) co_return false;
  const std::array<PermissionType, 1> list{at};
  const auto signedIn = StateManager::CurrentStaff();
  if (!forcePrompt && signedIn && signedIn->HasPermission(list)) co_return true;
  const auto owner = co_await AskPasscode();
  // The dialog is closed by now. Releasing here keeps the server call in Authorise from blocking
  // other dialogs.
  guard->Release();
  co_return co_await Authorise(owner, list);
}

// Same course as the single-permission form, but without a way to force the passcode. The vector
// is taken by value because Authorise reads it through a span across its own suspension.
QCoro::Task<bool> DialogManager::PromptStaffPermissionDialog(std::vector<PermissionType> at) {
  auto guard = TryOpen();
  if (!guard) co_return false;
  const auto signedIn = StateManager::CurrentStaff();
  if (signedIn && signedIn->HasPermission(at)) co_return true;
  const auto owner = co_await AskPasscode();
  guard->Release();
  co_return co_await Authorise(owner, at);
}

// Tells who gave the permission: the signed-in member if that one has it, else the owner of the
// passcode. The returned person need not be the current staff, since Authorise keeps somebody who
// is already signed in.
QCoro::Task<std::shared_ptr<Staff>> DialogManager::PromptStaffWithPermissionDialog(PermissionType at) {
  auto guard = TryOpen();
  if (!guard) co_return std::shared_ptr<Staff>();
  const std::array<PermissionType, 1> list{at};
  if (auto signedIn = StateManager::CurrentStaff(); signedIn && signedIn->HasPermission(list)) co_return signedIn;
  const auto owner = co_await AskPasscode();
  guard->Release();
  const bool authorised = co_await Authorise(owner, list);
  // Null covers a refused passcode, a missing clock-in and a missing permission alike.
  co_return authorised ? owner : nullptr;
}

// ---- Text and number entry ------------------------------------------------------------------

QCoro::Task<DialogResponse> DialogManager::PromptNoKeypadInputDialog(OptString title, OptString message,
                                                                     OptString defaultValue,
                                                                     OptString secondaryButtonText) {
  auto guard = TryOpen();
  if (!guard) co_return DialogResponse::CreateResponse();
  DialogRequest request{Names::NoKeypadInputDialog,
                                        {{"Title", Text(title)},
                                         {"Message", Text(message)},
                                         {"Default", Text(defaultValue)},
                                         {"SecondaryText", Text(secondaryButtonText)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  // Three outcomes: Primary carries the typed text, Secondary is reported without any text, and
  // everything else, a failure included, gives the default response.
  if (Confirmed(a)) co_return DialogResponse::CreateResponse(DiagResult::Primary, a.Data.value_or(std::string()));
  if (!a.Failed && a.Result == DiagResult::Secondary) co_return DialogResponse::CreateResponse(DiagResult::Secondary);
  co_return DialogResponse::CreateResponse();
}

namespace {
// The keypad dialog's raw input when confirmed; none otherwise.
QCoro::Task<OptString> KeypadInput(OptString title, InputType type, std::string defaultText, bool integerCap,
                                   QCoro::Task<DialogAnswer> (*show)(DialogRequest)) {
  // Shared by the decimal, string and integer prompts. None means not confirmed, while confirming
  // an empty field gives an empty string, so callers can tell the two apart.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::MultipurposeInputDialog,
                        {{"Title", Text(title)}, {"Type", std::to_string(int(type))}, {"Default", defaultText}}};
  // Only the integer prompt asks for this cap; decimal and string entry send no MaxLength at all.
  if (integerCap) request.Args["MaxLength"] = std::to_string(DialogRules::MaxAmountDigits);
  const DialogAnswer a = co_await show(std::move(request));
  guard->Release();
  if (!Confirmed(a)) co_return std::nullopt;
  co_return a.Data.value_or(std::string());
}
}  // namespace

QCoro::Task<std::optional<Decimal>> DialogManager::PromptDecimalInputDialog(OptString title, InputType type,
                                                                            Decimal defaultAmount) {
  // Arguments are plain locals: temporaries inside a co_await expression are not safe with g++ 12.
  std::string defaultText = DecimalUtil::ToMoney(defaultAmount);
  const OptString input = co_await KeypadInput(std::move(title), type, std::move(defaultText), false, &Show);
  if (!input) co_return std::nullopt;
  // None can thus come from a cancelled dialog or from InputAsDecimal's reading of the text.
  co_return DialogRules::InputAsDecimal(*input);
}

// Not a coroutine itself: it hands on the task of KeypadInput, whose parameters own the texts, so
// nothing refers to this call once it has returned.
QCoro::Task<OptString> DialogManager::PromptStringInputDialog(OptString title, InputType type,
                                                              OptString defaultString) {
  return KeypadInput(std::move(title), type, Text(defaultString), false, &Show);
}

// Unlike the keypad prompts it returns a DialogResponse, so the caller also learns of the
// secondary button.
QCoro::Task<DialogResponse> DialogManager::ShowInputDialogA(OptString title, InputType type, OptString defaultString) {
  auto guard = TryOpen();
  if (!guard) co_return DialogResponse::CreateResponse();
  DialogRequest request{InputDialogA,
                        {{"Title", Text(title)}, {"Type", std::to_string(int(type))}, {"Default", Text(defaultString)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (Confirmed(a)) co_return DialogResponse::CreateResponse(DiagResult::Primary, a.Data.value_or(std::string()));
  if (!a.Failed && a.Result == DiagResult::Secondary) co_return DialogResponse::CreateResponse(DiagResult::Secondary);
  co_return DialogResponse::CreateResponse();
}

// The number travels as text both ways: a default of 12 is sent as "12", no default as an empty
// field. The input type is String, and the length cap is what limits the entry.
QCoro::Task<std::optional<int32_t>> DialogManager::PromptIntInputDialog(OptString title,
                                                                        std::optional<int32_t> defaultAmount) {
  std::string defaultText = defaultAmount ? std::to_string(*defaultAmount) : std::string();
  const OptString input = co_await KeypadInput(std::move(title), InputType::String, std::move(defaultText), true, &Show);
  if (!input) co_return std::nullopt;
  co_return DialogRules::InputAsInt(*input);
}

QCoro::Task<std::shared_ptr<DecimalStringEntity>> DialogManager::PromptNoteDialog(OptString title, OptString message,
                                                                                  OptString comment,
                                                                                  OptString placeholder,
                                                                                  std::optional<Decimal> price) {
  auto guard = TryOpen();
  if (!guard) co_return std::shared_ptr<DecimalStringEntity>();
  DialogRequest request{Names::CommentDialog,
                        {{"Title", Text(title)}, {"Message", Text(message)}, {"Comment", Text(comment)}}};
  // Placeholder and price are added only when given, so the presenter can tell a missing price
  // from a price of zero.
  if (placeholder) request.Args["Placeholder"] = *placeholder;
  if (price) request.Args["Price"] = price->ToString();
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (!Confirmed(a)) co_return std::shared_ptr<DecimalStringEntity>();
  // A confirmed note without a Decimal in the answer gets a default-constructed one, so the entity
  // is null only when nothing was confirmed.
  co_return std::make_shared<DecimalStringEntity>(a.Data.value_or(std::string()),
                                                  ValueOf<Decimal>(a).value_or(Decimal()));
}

// ---- Choices ------------------------------------------------------------------------------

QCoro::Task<OptString> DialogManager::PromptSelectionDialog(std::vector<std::string> selections, OptString title) {
  auto guard = TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::SelectionDialog, {{"Title", Text(title)}, {"Multiple", "0"}}, std::move(selections)};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  // Confirming with nothing picked counts as no choice, which also keeps front() off an empty
  // list.
  if (!Confirmed(a) || a.Items.empty()) co_return std::nullopt;
  co_return a.Items.front();
}

// Here confirming with nothing picked is a real answer: it gives an empty list, while none means
// the dialog was cancelled, failed or could not open.
QCoro::Task<std::optional<std::vector<std::string>>> DialogManager::PromptMultiSelectionDialog(
    std::vector<std::string> selections, OptString title, std::vector<std::string> preselections) {
  auto guard = TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::SelectionDialog, {{"Title", Text(title)}, {"Multiple", "1"}}, std::move(selections),
                        std::move(preselections)};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (!Confirmed(a)) co_return std::nullopt;
  co_return a.Items;
}

QCoro::Task<std::optional<int32_t>> DialogManager::PromptNumberSelectDialog(int32_t defaultAmount, int32_t minimum,
                                                                            OptString title) {
  auto guard = TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::NumberSelectDialog,
       {{"Default", std::to_string(defaultAmount)}, {"Minimum", std::to_string(minimum)}, {"Title", Text(title)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  // A confirmation without text is treated like a cancelled dialog, so InputAsInt is never given a
  // missing value.
  if (!Confirmed(a) || !a.Data) co_return std::nullopt;
  co_return DialogRules::InputAsInt(*a.Data);
}

QCoro::Task<std::optional<DateDTO>> DialogManager::PromptFromToDialog() {
  auto guard = TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::FromToDialog, {}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (a.Failed) co_return std::nullopt;
  co_return ValueOf<DateDTO>(a);  // whatever closed the dialog
}

// Returns at once and reports nothing, neither the end of the dialog nor that another one was
// open. The lambda captures nothing and gets the request as a parameter on purpose: the lambda
// object dies with this call while its coroutine may still be suspended, so captures would dangle,
// whereas parameters live in the coroutine's frame.
void DialogManager::PromptNavigateToDialog(OptString title, OptString details, POS_STATE state) {
  auto run = [](DialogRequest request) -> QCoro::Task<> {
    auto guard = TryOpen();
    if (!guard) co_return;
    co_await Show(std::move(request));
  };
  Launch(run({Names::NavigateToDialog,
              {{"Title", Text(title)}, {"Details", Text(details)}, {"State", std::to_string(int(state))}}}));
}

// ---- Dialogs of later screens: the same interface, answered through the presenter ----------

QCoro::Task<std::shared_ptr<DiscountDTO>> DialogManager::PromptAmountPercentDialog(
    OptString title, int32_t dialogType, std::vector<std::string> preselection, bool employeeDiscount) {
  auto guard = TryOpen();
  if (!guard) co_return std::shared_ptr<DiscountDTO>();
  // The empty braces stand for the list of choices, which this dialog does not use; they keep the
  // preselection in the member after it.
  DialogRequest request{Names::SurchargeDiscountSetting,
                        {{"Title", Text(title)},
                         {"DialogType", std::to_string(dialogType)},
                         {"EmployeeDiscount", employeeDiscount ? "1" : "0"}},
                        {},
                        std::move(preselection)};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (!Confirmed(a)) co_return std::shared_ptr<DiscountDTO>();
  co_return ValueOf<std::shared_ptr<DiscountDTO>>(a).value_or(nullptr);
}

// An empty list stands for every way of getting nothing: another dialog open, cancelled, failed,
// or an answer of another type. The limit on the selection is only passed on; the returned list is
// not cut to maxSelection.
QCoro::Task<std::vector<std::shared_ptr<SimplePartyOrder>>> DialogManager::PromptPartyOrderSelectionDialog(
    int32_t maxSelection, OptString header, OptString message, OptString cta) {
  using Result = std::vector<std::shared_ptr<SimplePartyOrder>>;
  auto guard = TryOpen();
  if (!guard) co_return Result{};
  DialogRequest request{Names::OrderSelectionDialog,
                                        {{"MaxSelection", std::to_string(maxSelection)},
                                         {"Header", Text(header)},
                                         {"Message", Text(message)},
                                         {"Cta", Text(cta)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (!Confirmed(a)) co_return Result{};
  co_return ValueOf<Result>(a).value_or(Result{});
}

// Differs from the order selection in what it reads: the strings in the answer's Items, not a
// typed record in its Value. Here too the limit is not enforced on the result.
QCoro::Task<std::vector<std::string>> DialogManager::PromptPartySelectionDialog(OptString partyID,
                                                                                int32_t maxSelection, OptString header,
                                                                                OptString message, OptString cta) {
  auto guard = TryOpen();
  if (!guard) co_return std::vector<std::string>{};
  DialogRequest request{Names::PartySelectionDialog,
                                        {{"PartyID", Text(partyID)},
                                         {"MaxSelection", std::to_string(maxSelection)},
                                         {"Header", Text(header)},
                                         {"Message", Text(message)},
                                         {"Cta", Text(cta)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (!Confirmed(a)) co_return std::vector<std::string>{};
  co_return a.Items;
}

QCoro::Task<bool> DialogManager::PromptMembershipRewardsDialog(std::shared_ptr<Membership> customerMembership,
                                                               OptString voidPointsCustomer, RewardLines menuItems) {
  DialogRequest request{Names::MembershipRewardsDialog, {{"VoidPointsCustomer", Text(voidPointsCustomer)}}};
  // The membership and the lines are objects, not text, so they travel as one pair in Payload
  // beside the text arguments.
  request.Payload = std::make_pair(std::move(customerMembership), std::move(menuItems));
  return ConfirmPrompt(std::move(request), &Show);
}

QCoro::Task<bool> DialogManager::PromptTipsDialog() { return ConfirmPrompt({Names::TipsDialog, {}}, &Show); }

// Needs no confirmation: any answer that did not fail gives its text, and none when it has no
// text.
QCoro::Task<OptString> DialogManager::PromptSplitOrderListDialog(OptString orderGroupID) {
  auto guard = TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::OrderOverviewDialog, {{"OrderGroupID", Text(orderGroupID)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  if (a.Failed) co_return std::nullopt;
  co_return a.Data;  // whatever closed the dialog
}

QCoro::Task<std::optional<int32_t>> DialogManager::PromptSeatPreviewDialog(OptString tableName, int32_t seatCount) {
  auto guard = TryOpen();
  if (!guard) co_return std::nullopt;
  DialogRequest request{Names::SeatPreviewDialog, {{"TableName", Text(tableName)}, {"SeatCount", std::to_string(seatCount)}}};
  const DialogAnswer a = co_await Show(std::move(request));
  guard->Release();
  // The closing button is not checked either: a dialog closed in another way still gives its seat
  // if it left a text. Only a failure or a missing text gives none before the number is read.
  if (a.Failed || !a.Data) co_return std::nullopt;
  co_return DialogRules::InputAsInt(*a.Data);
}

}  // namespace velk
