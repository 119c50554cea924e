#pragma once
// Toasts: the short notices any layer raises for the user (a failed order-server call, a record
// that cannot be saved, a rejected card). This layer only announces them; the shell subscribes
// to ToastEvent and shows each one on the UI thread. StateManager offers the same event and
// functions under its own name.
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enums.h"
#include "model/core/Event.h"

namespace velk {

class ToastEvents {
 public:
  // The kind and the text (passed on unchanged, empty or missing included). No sender (always
  // nullptr). Raised synchronously on the calling thread; the subscriber moves to the UI thread
  // itself.
  static inline Event<const void*, NoticeType, const std::optional<std::string>&> ToastEvent;

  // Callable from any thread; nothing happens without a subscriber; never fail towards the
  // caller (a failing subscriber is ignored).
  static void ErrorToastEvent(const std::optional<std::string>& text);
  // Fills "{0}", "{1}"... of `format` with the arguments, only when someone listens.
  template <class A0, class... A>
    requires std::convertible_to<const A0&, std::string_view> &&
             (std::convertible_to<const A&, std::string_view> && ...)
  static void ErrorToastEvent(std::string_view format, const A0& arg0, const A&... args) {
    if (!ToastEvent.HasSubscribers()) return;
    const std::vector<std::string> list{std::string(std::string_view(arg0)),
                                        std::string(std::string_view(args))...};
    RaiseFormatted(NoticeType::Error, format, list);
  }
  static void InfoToastEvent(const std::optional<std::string>& text);
  static void SuccessToastEvent(const std::optional<std::string>& text);
  // A failure reported and left for later (kind Test).
  static void HandleLaterToastEvent(const std::optional<std::string>& text);

 private:
  static void RaiseToast(NoticeType type, const std::optional<std::string>& text);
  static void RaiseFormatted(NoticeType type, std::string_view format, std::span<const std::string> args);
};

}  // namespace velk
