#pragma once
// Caller ID without any device: which source a `CallerIDPort` setting selects, the records of a
// serial caller-ID modem, the texts of the LAN caller-ID unit, and what a caller's card shows and
// passes on when tapped. CallerIDService (src/shell) drives the devices and the cards.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

enum class CallerIDSource { None, Serial, Lan, Usb, Invalid };

struct CallerIDChoice {
  CallerIDSource Source = CallerIDSource::None;
  std::string Status;  // the "CallerID" telemetry status of the choice
};

// Tested in this order, case-sensitively: empty, contains "COM", "UDP", "USB", anything else.
CallerIDChoice ChooseCallerIDSource(const std::optional<std::string>& port);

// One incoming call: the number as received and the parts of the name.
struct CallerInfo {
  std::string Number;
  std::vector<std::string> NameParts;

  // The name line of the card: the parts joined by single spaces.
  std::string DisplayName() const;
  // A card is shown only for a number of at least 10 characters that is not blank.
  bool ShowsCard() const;
  // The navigation parameters of a tap: "Phone" (the digits 0-9 of the number), "FName" (the
  // first name part) and "LName" (the last name part), empty when missing.
  std::vector<std::pair<std::string, std::string>> Params() const;

  friend bool operator==(const CallerInfo&, const CallerInfo&) = default;
};

// The text of the LAN caller-ID unit: a 21-character header, then space-separated fields of
// which the tenth is the number and the rest the name (trailing "|" removed). A text of 20
// characters or fewer, or with fewer than 10 fields, gives an empty number (no card). The
// number and the name are each kept to MaxOutsideTextChars; `logged` receives the whole text
// after the header when there is one.
CallerInfo ParseLanCallerText(std::string_view text, std::string* logged = nullptr);

// The calls announced on the LAN receiver's thread that the UI thread has not taken yet: the
// newest `capacity`, each number once (a repeat replaces its older entry), so a flood of
// datagrams holds no more than the cards can show. Safe from any thread.
class PendingCalls {
 public:
  explicit PendingCalls(std::size_t capacity) : capacity_(capacity) {}

  // Adds the call; true when the queue was empty, so the taker has to be told.
  bool Push(CallerInfo call);
  // The calls in arrival order; the queue is empty after.
  std::vector<CallerInfo> TakeAll();
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<CallerInfo> calls_;
  const std::size_t capacity_;
};

// The records of a serial caller-ID modem ("DATE = 0321", "TIME = 1405", "NMBR = 5035550143",
// "NAME = SMITH, ANN", each ended by a line end). A modem's burst arrives over several reads,
// so the reads are joined and a call is taken only once complete: when its NMBR and NAME
// records have both ended, or at Flush (the line has gone quiet) for a set without a name.
// The name is kept to MaxOutsideTextChars.
class SerialCallerIDParser {
 public:
  static constexpr std::size_t NumberLength = 10;
  static constexpr std::size_t MaxBuffered = 4096;  // a line that never ends is dropped

  struct Result {
    std::optional<CallerInfo> Call;  // a complete record set with a usable number
    std::string Text;                // the record set as received (for telemetry)
    std::string Error;               // a complete set that gives no call, and why
  };

  // Appends one read; returns the record sets it completed.
  std::vector<Result> Feed(std::string_view bytes);
  // Ends the set in progress (the line has gone quiet); nothing when it holds no number.
  std::vector<Result> Flush();
  // Whether a record set has begun and is not complete yet.
  bool Pending() const;
  void Reset();

 private:
  Result Complete();

  std::string partial_;             // the current line, not ended yet
  std::string text_;                // the lines of the set in progress
  std::optional<std::string> number_, name_;
};

}  // namespace velk
