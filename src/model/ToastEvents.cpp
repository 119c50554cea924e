#include "model/ToastEvents.h"

#include "model/utils/StringUtil.h"

namespace velk {

void ToastEvents::RaiseToast(NoticeType type, const std::optional<std::string>& text) {
  try {
    ToastEvent.Raise(nullptr, type, text);
  } catch (...) {
    // A toast is a notice only: a failing subscriber must not break the operation that
    // reported something.
  }
}

void ToastEvents::RaiseFormatted(NoticeType type, std::string_view format, std::span<const std::string> args) {
  try {
    RaiseToast(type, StringUtil::Format(format, args));
  } catch (...) {
    // Out of memory while formatting: the toast is dropped.
  }
}

void ToastEvents::ErrorToastEvent(const std::optional<std::string>& text) { RaiseToast(NoticeType::Error, text); }
void ToastEvents::InfoToastEvent(const std::optional<std::string>& text) { RaiseToast(NoticeType::Info, text); }
void ToastEvents::SuccessToastEvent(const std::optional<std::string>& text) {
  RaiseToast(NoticeType::Success, text);
}
void ToastEvents::HandleLaterToastEvent(const std::optional<std::string>& text) {
  RaiseToast(NoticeType::Test, text);
}

}  // namespace velk
