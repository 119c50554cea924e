#pragma once
// The seam between the dialog prompts and what shows them: the application presents real
// dialogs; tests install a scripted presenter that answers without any window.
#include <QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace velk {

// The button that closed a dialog.
enum class DiagResult : int32_t { None = 0, Primary = 1, Secondary = 2 };

struct DialogRequest {
  std::string Dialog;                       // the dialog's class name, e.g. "VelkMessageDialog"
  std::map<std::string, std::string> Args;  // its texts and values, by name
};

struct DialogAnswer {
  DiagResult Result = DiagResult::None;
  std::optional<std::string> Data;  // the entered or chosen value, when the dialog has one
};

class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  // Shows the dialog and completes when it closed.
  virtual QCoro::Task<DialogAnswer> Present(DialogRequest request) = 0;

  // The presenter in use; none until the application or a test installs one.
  static std::shared_ptr<DialogPresenter> Current();
  // Returns the previous one.
  static std::shared_ptr<DialogPresenter> Install(std::shared_ptr<DialogPresenter> presenter);
};

}  // namespace velk
