/*
 * Joins the built-in dialogs, those the screens registered and any placeholders into one map from
 * name to instance, then installs a presenter that forwards requests to it. A request whose name
 * is in the map runs on that shared instance; otherwise its payload may carry a page's own dialog,
 * which is published through pageDialog only while it runs. Leaving a page aborts them all, so the
 * coroutines waiting on them can resume. The host owns the mapped instances, whereas a page's own
 * dialog is only watched through a QPointer.
 */
#include "shell/DialogsViews/DialogHost.h"

#include <QPointer>
#include <QQmlEngine>

#include <array>

#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"

namespace velk {
namespace {

// The presenter installed while the host lives; a host gone answers with a failure.
class HostPresenter : public DialogPresenter {
 public:
  explicit HostPresenter(DialogHost* host) : host_(host) {}
  QCoro::Task<DialogAnswer> Present(DialogRequest request) override {
    // A copy of the shared pointer can keep this presenter alive past the host; the QPointer is
    // null by then.
    if (!host_) co_return DialogAnswer::Failure();
    co_return co_await host_->Present(std::move(request));
  }

 private:
  QPointer<DialogHost> host_;
};

// The dialogs that no screen registers yet, shown as placeholders until one does (none now).
constexpr std::array<const char*, 0> pendingNames{};

}  // namespace

DialogHost::DialogHost(QObject* parent)
    : QObject(parent),
      input_(QStringLiteral("VelkInputDialog"), false),
      inputA_(QStringLiteral("VelkInputDialogA"), true) {
  for (VelkDialogBase* d : std::initializer_list<VelkDialogBase*>{
           &message_, &passcode_, &input_, &inputA_, &input2_, &selection_, &number_, &checkbox_, &comment_,
           &largeNotice_, &navigateTo_, &frame_, &dateTime_, &fromTo_})
    Add(*d);
  for (auto& entry : DialogRegistry::Entries()) {
    // An entry with no factory, or whose factory gives null, is left out.
    auto dialog = entry.Make ? entry.Make() : nullptr;
    if (!dialog) continue;
    // Filed under the registered name, so a built-in already filed under that name is replaced in
    // the map.
    Add(*dialog, entry.Name);
    registered_.emplace_back(std::move(dialog), entry.QmlFile);
  }
  for (const char* name : pendingNames) {
    if (byName_.count(name)) continue;
    pending_.push_back(std::make_unique<VelkPendingDialog>(QString::fromLatin1(name)));
    Add(*pending_.back());
  }
  // The dialogs are members or held by unique_ptr, so the QML engine must not delete them.
  for (auto& [name, d] : byName_) QQmlEngine::setObjectOwnership(d, QQmlEngine::CppOwnership);
  presenter_ = std::make_shared<HostPresenter>(this);
  previous_ = DialogPresenter::Install(presenter_);
  // The page is left on the UI thread, where this host lives.
  leftSub_ = PageLife::LeftEvent.Subscribe([this] { CloseAll(); });
}

DialogHost::~DialogHost() {
  // The handler captures this, so it must be gone before the members are.
  PageLife::LeftEvent.Unsubscribe(leftSub_);
  DialogPresenter::Uninstall(presenter_, previous_);
}

void DialogHost::CloseAll() {
  for (auto& [name, d] : byName_) d->Abort();
  if (pageDialog_) pageDialog_->Abort();
}

void DialogHost::Add(VelkDialogBase& dialog) { Add(dialog, dialog.dialogName().toStdString()); }

void DialogHost::Add(VelkDialogBase& dialog, const std::string& name) {
  byName_[name] = &dialog;
  connect(&dialog, &VelkDialogBase::isOpenChanged, this, &DialogHost::anyOpenChanged);
}

QList<QObject*> DialogHost::pendingDialogs() const {
  QList<QObject*> list;
  for (const auto& d : pending_) list.append(d.get());
  return list;
}

QVariantList DialogHost::registeredDialogs() const {
  QVariantList list;
  for (const auto& [dialog, file] : registered_)
    list.append(QVariantMap{{QStringLiteral("dialog"), QVariant::fromValue<QObject*>(dialog.get())},
                            {QStringLiteral("source"), ModuleUrl(file)}});
  return list;
}

bool DialogHost::anyOpen() const {
  for (const auto& [name, d] : byName_)
    if (d->isOpen()) return true;
  return pageDialog_ && pageDialog_->isOpen();
}

VelkDialogBase* DialogHost::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

QCoro::Task<DialogAnswer> DialogHost::Present(DialogRequest request) {
  VelkDialogBase* dialog = Find(request.Dialog);
  // A screen's own dialog (one per page, not shared) comes with its request.
  if (dialog) co_return co_await dialog->Run(std::move(request));
  const auto* own = std::any_cast<QPointer<VelkDialogBase>>(&request.Payload);
  // The cast gives null when the payload is of another type. Only one page dialog is shown at a
  // time, so a second is refused.
  if (!own || !own->data() || pageDialog_) co_return DialogAnswer::Failure();
  // A page's own dialog: this layer loads its file while it is shown.
  QPointer<DialogHost> self(this);
  // Copied out because own points into the request, which is moved away below.
  QPointer<VelkDialogBase> shown = *own;
  pageDialog_ = shown;
  pageDialogSource_ = ModuleUrl(shown->dialogName() + QStringLiteral(".qml"));
  const auto openChanged = connect(shown.data(), &VelkDialogBase::isOpenChanged, this, &DialogHost::anyOpenChanged);
  Q_EMIT pageDialogChanged();
  DialogAnswer answer = co_await shown->Run(std::move(request));
  // The host may have been destroyed during the wait, so no member is touched before this check.
  if (!self) co_return answer;
  disconnect(openChanged);
  pageDialog_.clear();
  pageDialogSource_.clear();
  Q_EMIT pageDialogChanged();
  // anyOpen also depends on pageDialog_, which was just cleared.
  Q_EMIT anyOpenChanged();
  co_return answer;
}

}  // namespace velk
