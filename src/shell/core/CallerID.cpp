/*
 * Turns raw caller-ID input into CallerInfo values and queues calls until they are collected.
 * ParseLanCallerText takes one whole text and keeps nothing between calls, while
 * SerialCallerIDParser joins bytes over several Feed calls and needs Flush to release a number
 * that came without a name. Both put the name through the same capping and splitting helper.
 * PendingCalls guards its queue with a mutex; the parser has no lock, so calls on one parser must
 * not overlap.
 */
#include "shell/core/CallerID.h"

#include <algorithm>
#include <utility>

#include "model/core/OutsideText.h"

namespace velk {
namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The non-empty pieces of `text` between separators, each trimmed of white space.
std::vector<std::string> SplitParts(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    // At the last piece find gives npos, which min turns into the text's size; start then lands
    // one past the size and the loop ends. "a,,b" gives [0,1), an empty piece that is skipped, and
    // [3,4), then start is 5 against a size of 4.
    const auto end = std::min(text.find(separator, start), text.size());
    if (const auto part = Trim(text.substr(start, end - start)); !part.empty()) parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Characters of UTF-8 text (lead bytes only).
std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and add 0, so a two-byte letter such as "é"
  // (C3 A9) counts once.
  for (const unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The parts of a caller's name, the whole name kept to the length of an outside text.
std::vector<std::string> NameParts(std::string name, char separator) {
  CapOutsideText(name);
  return SplitParts(name, separator);
}

}  // namespace

CallerIDChoice ChooseCallerIDSource(const std::optional<std::string>& port) {
  if (!port || port->empty()) return {CallerIDSource::None, "Caller ID Disabled"};
  const struct {
    std::string_view Word;
    CallerIDSource Source;
    const char* Status;
  } rows[] = {
      {"COM", CallerIDSource::Serial, "Listening COM"},
      {"UDP", CallerIDSource::Lan, "Listening UDP"},
      {"USB", CallerIDSource::Usb, "Listening USB"},
  };
  for (const auto& row : rows)
    if (port->find(row.Word) != std::string::npos) return {row.Source, row.Status};
  return {CallerIDSource::Invalid, "Invalid Port"};
}

std::string CallerInfo::DisplayName() const {
  std::string name;
  for (const auto& part : NameParts) {
    if (!name.empty()) name += ' ';
    name += part;
  }
  return name;
}

bool CallerInfo::ShowsCard() const {
  // The count includes blanks and punctuation, so ten spaces would pass it; the trim test is what
  // rejects them.
  return !Trim(Number).empty() && CharCount(Number) >= SerialCallerIDParser::NumberLength;
}

std::vector<std::pair<std::string, std::string>> CallerInfo::Params() const {
  std::string digits;
  for (const char c : Number)
    if (c >= '0' && c <= '9') digits += c;
  // A name of a single part is both front and back, so it fills FName and LName alike.
  return {{"Phone", digits},
          {"FName", NameParts.empty() ? std::string() : NameParts.front()},
          {"LName", NameParts.empty() ? std::string() : NameParts.back()}};
}

CallerInfo ParseLanCallerText(std::string_view text, std::string* logged) {
  constexpr std::size_t headerLength = 21;
  CallerInfo info;
  if (text.size() < headerLength) return info;  // 20 characters or fewer
  const std::string_view rest = text.substr(std::min(headerLength, text.size()));
  if (logged) *logged = std::string(rest);
  // Empty pieces are dropped, so a run of padding spaces counts as one separator and does not
  // shift the number away from index 9.
  const auto fields = SplitParts(rest, ' ');
  if (fields.size() < 10) return info;
  info.Number = fields[9];
  CapOutsideText(info.Number);
  std::string name;
  for (std::size_t i = 10; i < fields.size(); ++i) {
    if (!name.empty()) name += ' ';
    name += fields[i];
  }
  while (!name.empty() && name.back() == '|') name.pop_back();
  info.NameParts = NameParts(std::move(name), ' ');
  return info;
}

bool PendingCalls::Push(CallerInfo call) {
  std::lock_guard lock(mutex_);
  // Read before the erase: when a repeat replaces the only waiting entry the queue is empty for a
  // moment, but the result must stay false, as the earlier Push already reported it.
  const bool wasEmpty = calls_.empty();
  std::erase_if(calls_, [&](const CallerInfo& c) { return c.Number == call.Number; });
  calls_.push_back(std::move(call));
  while (calls_.size() > capacity_) calls_.pop_front();
  return wasEmpty;
}

std::vector<CallerInfo> PendingCalls::TakeAll() {
  std::lock_guard lock(mutex_);
  std::vector<CallerInfo> out(std::make_move_iterator(calls_.begin()), std::make_move_iterator(calls_.end()));
  calls_.clear();
  return out;
}

std::size_t PendingCalls::Size() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

std::vector<SerialCallerIDParser::Result> SerialCallerIDParser::Feed(std::string_view bytes) {
  std::vector<Result> done;
  for (const char c : bytes) {
    if (c != '\r' && c != '\n') {
      // Bounds memory when no line end arrives: the 4096 bytes held so far are discarded and
      // collecting restarts with this character.
      if (partial_.size() >= MaxBuffered) partial_.clear();
      partial_ += c;
      continue;
    }
    std::string line(Trim(partial_));
    partial_.clear();
    // A "\r\n" pair ends two lines, the second of them empty; it is skipped here.
    if (line.empty()) continue;
    for (auto at = line.find(" = "); at != std::string::npos; at = line.find(" = ", at + 1)) line.replace(at, 3, "=");
    // "NMBR = 5035550143" and "NMBR=5035550143" alike.
    const auto eq = line.find('=');
    const std::string key = eq == std::string::npos ? std::string() : std::string(Trim(std::string_view(line).substr(0, eq)));
    const std::string value = eq == std::string::npos ? std::string() : std::string(Trim(std::string_view(line).substr(eq + 1)));
    const bool record = key == "DATE" || key == "TIME" || key == "NMBR" || key == "NAME";
    if (!record) {
      // Other lines are kept only inside a set, so a "RING" ahead of the first record does not
      // make Pending() true.
      if (Pending()) text_ += line + "\r\n";
      continue;
    }
    // A new date, a second number or a second name starts the next call.
    if ((key == "DATE" && number_) || (key == "NMBR" && number_) || (key == "NAME" && name_))
      done.push_back(Complete());
    // Appended only after the check above has closed the previous set, so the record that starts a
    // new call lands in the new call's text. With DATE, NMBR, DATE, the second DATE first
    // completes the nameless call and then opens the next one.
    text_ += line + "\r\n";
    if (key == "NMBR") number_ = value;
    if (key == "NAME") name_ = value;
    if (number_ && name_) done.push_back(Complete());
    if (text_.size() > MaxBuffered) Reset();
  }
  done.erase(std::remove_if(done.begin(), done.end(), [](const Result& r) { return r.Text.empty(); }), done.end());
  return done;
}

std::vector<SerialCallerIDParser::Result> SerialCallerIDParser::Flush() {
  std::vector<Result> done;
  if (number_) done.push_back(Complete());
  // Also discards an unfinished line in partial_, so flushing in the middle of a burst would lose
  // the record being received.
  Reset();
  return done;
}

bool SerialCallerIDParser::Pending() const { return !text_.empty(); }

void SerialCallerIDParser::Reset() {
  partial_.clear();
  text_.clear();
  number_.reset();
  name_.reset();
}

SerialCallerIDParser::Result SerialCallerIDParser::Complete() {
  Result r;
  // The exchanges empty the set on the error returns too, so a rejected set leaves nothing behind
  // for the next call.
  r.Text = std::exchange(text_, {});
  auto number = std::exchange(number_, std::nullopt);
  auto name = std::exchange(name_, std::nullopt);
  if (!number) {
    r.Error = "Caller ID record without a number";
    return r;
  }
  if (CharCount(*number) < NumberLength) {
    r.Error = "Caller ID number too short: \"" + *number + "\"";
    return r;
  }
  CallerInfo info;
  info.Number = std::string(FirstUtf8Chars(*number, NumberLength));
  // Splitting at commas leaves spaces inside a part intact: "SMITH, ANN LEE" becomes "SMITH" and
  // "ANN LEE".
  if (name) info.NameParts = NameParts(std::move(*name), ',');
  r.Call = std::move(info);
  return r;
}

}  // namespace velk
