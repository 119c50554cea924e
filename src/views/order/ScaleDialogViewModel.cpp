/*
 * Turns the byte stream of a scale into a weight, a status and a price. A timer drives Poll, which
 * writes the request; the answers come back through the port's Received callback into
 * ScaleDataReceived, which collects them in BufferStorage and hands the newest complete frame to
 * ProcessFrame. A second timer is restarted by each read that completes a frame and reports a
 * silent scale when it runs out. StartScale must come before any reading, and StopScale ends both
 * timers and closes the port.
 */
#include "views/order/ScaleDialogViewModel.h"

#include <algorithm>
#include <cctype>

#include "model/ToastEvents.h"
#include "model/utils/DecimalUtil.h"

namespace velk {
namespace {

// One value shared by all instances; a change takes effect the next time a silence timer is
// started.
std::chrono::milliseconds& ReadTimeout() {
  static std::chrono::milliseconds timeout = ScaleDialogViewModel::DefaultReadTimeout;
  return timeout;
}

std::string Lower(std::string s) {
  // The cast is needed because tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Digits with at most one point, at least one digit.
bool IsPlainNumber(const std::string& s) {
  int points = 0, digits = 0;
  for (char c : s) {
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') ++digits;
    else return false;
  }
  // "12.", ".5" and "12.5" pass; ".", "1.2.3", "-1" and an empty text do not.
  return digits > 0 && points <= 1;
}

}  // namespace

// The unit is stored in lower case because ProcessFrame compares it with the lower-case letters of
// the frame. A null port is allowed and makes StartScale report that there is no scale.
ScaleDialogViewModel::ScaleDialogViewModel(Decimal pricePerUnit, std::string unit, std::unique_ptr<ScalePort> port,
                                           QObject* parent)
    : _ViewModelBase(parent), PricePerUnitValue(pricePerUnit), Unit(Lower(std::move(unit))), port_(std::move(port)) {
  poll_.setInterval(int(PollInterval.count()));
  connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
  silence_.setSingleShot(true);
  connect(&silence_, &QTimer::timeout, this, [this] { SetStatus(NoScale); });
  if (port_) port_->Received = [this](const std::string& bytes) { ScaleDataReceived(bytes); };
}

ScaleDialogViewModel::~ScaleDialogViewModel() { StopScale(); }

QString ScaleDialogViewModel::pricePerUnit() const { return QString::fromStdString(DecimalUtil::ToMoney(PricePerUnitValue)); }
QString ScaleDialogViewModel::totalPrice() const { return QString::fromStdString(DecimalUtil::ToMoney(TotalPrice)); }

void ScaleDialogViewModel::SetReadTimeoutForTests(std::chrono::milliseconds timeout) { ReadTimeout() = timeout; }

// A reading counts as stable exactly when the status text is empty. The flag itself starts out
// false, so the empty status before the first frame does not count as a reading.
void ScaleDialogViewModel::SetStatus(std::string status) {
  SetField(Status, std::move(status), "Status");
  SetField(isScaleStable_, Status.empty(), "IsScaleStable");
}

void ScaleDialogViewModel::StartScale() {
  if (!port_ || !port_->Open()) {
    SetStatus(NoScale);
    return;
  }
  // Must be set before Poll, which does nothing while it is false. The direct call sends the first
  // request at once instead of one interval later.
  ReadScale = true;
  silence_.start(int(ReadTimeout().count()));
  Poll();
  poll_.start();
}

void ScaleDialogViewModel::StopScale() {
  ReadScale = false;
  poll_.stop();
  silence_.stop();
  if (port_) port_->Close();
}

void ScaleDialogViewModel::Poll() {
  if (!ReadScale || !port_) return;
  if (port_->Write(ECRTYPE5)) return;
  const std::string error = port_->ErrorText();
  // Clearing the flag turns later ticks into no-ops, so a broken port shows its error once. The
  // silence timer keeps running and will set the status when no frame arrives.
  ReadScale = false;
  poll_.stop();
  ToastEvents::HandleLaterToastEvent(error);
}

void ScaleDialogViewModel::ScaleDataReceived(const std::string& bytes) {
  BufferStorage += bytes;
  // The frames complete so far: each ends at a 0x03 with at least five bytes up to it.
  std::size_t start = 0, lastStart = 0, lastEnd = 0;
  bool found = false;
  for (std::size_t i = 0; i < BufferStorage.size(); ++i) {
    // A 0x03 among the first four bytes of a frame is taken as content, not as its end.
    if (BufferStorage[i] != '\x03' || i + 1 - start < 5) continue;
    lastStart = start;
    lastEnd = i + 1;
    found = true;
    start = i + 1;
  }
  // With two 13-byte frames and 4 more bytes in the buffer, the frame at 13 to 25 is read, the
  // first 26 bytes are removed and the 4 stay for the next call.
  if (found) {
    const std::string frame = BufferStorage.substr(lastStart, lastEnd - lastStart);
    BufferStorage.erase(0, lastEnd);
    // An unusable frame restarts the timer too, since the scale did answer.
    silence_.start(int(ReadTimeout().count()));
    ProcessFrame(frame);
  }
  // A device that never ends its frame would fill the buffer without end: past a few frames'
  // length what is there cannot be a reading.
  if (BufferStorage.size() > MaxBuffered) {
    BufferStorage.clear();
    SetStatus(InvalidReading);
  }
}

void ScaleDialogViewModel::ProcessFrame(const std::string& frame) {
  const std::size_t n = frame.size();
  if (n < MinFrame) {
    SetStatus(InvalidReading);
    return;
  }
  // Positions are counted from the end, where the last byte is the 0x03. In a 13-byte frame the
  // status is at 9 and 10, just clear of the weight field at 1 to 8; a shorter frame would make
  // them overlap.
  const std::string status = StatusText(frame[n - 4], frame[n - 3]);
  const std::string field = frame.substr(1, 8);
  // The number before the unit letters.
  std::string number = Trimmed(field);
  while (!number.empty() && std::isalpha(static_cast<unsigned char>(number.back()))) number.pop_back();
  if (!IsPlainNumber(Trimmed(number))) {
    SetStatus(InvalidReading);
    return;
  }
  const std::string text = TrimAndFormat(field);
  // A wrong unit leaves Weight and TotalPrice at their last values, as an invalid reading does;
  // only the status changes.
  if (AlphaOnly(text) != Unit) {
    SetStatus(IncorrectUnit);
    return;
  }
  // The weight is updated below even when the status reports motion or capacity; the stable flag
  // is what holds such a reading back.
  SetStatus(status);
  SetField(Weight, Lower(text), "Weight");
  SetField(TotalPrice, NumericOnly(text) * PricePerUnitValue, "TotalPrice");
}

std::string ScaleDialogViewModel::StatusText(char first, char second) {
  if (first == '0' && second == '1') return UnderCapacity;
  if (first == '0' && second == '2') return OverCapacity;
  if (first == '1' && second == '0') return Motion;
  // Any other pair gives an empty text, which SetStatus treats as stable.
  return {};
}

// "0012.5lb" becomes "12.5 lb", "0000.5lb" becomes "0.5 lb" and "000000lb" becomes "0 lb".
std::string ScaleDialogViewModel::TrimAndFormat(const std::string& stringToTrim) {
  std::string s = Trimmed(stringToTrim);
  // In a text of zeros only, the search gives npos; min limits it to the size, so the whole text
  // is erased and the "0" is put back below.
  s.erase(0, std::min(s.find_first_not_of('0'), s.size()));
  // One space before the unit letters at the end.
  std::size_t unit = s.size();
  while (unit > 0 && std::isalpha(static_cast<unsigned char>(s[unit - 1]))) --unit;
  std::string number = Trimmed(s.substr(0, unit));
  if (number.empty() || number.front() == '.') number.insert(0, "0");
  return unit == s.size() ? number : number + " " + s.substr(unit);
}

std::string ScaleDialogViewModel::AlphaOnly(const std::string& text) {
  std::string out;
  for (char c : Lower(text))
    if (c >= 'a' && c <= 'z') out.push_back(c);
  return out;
}

// Drops everything but digits and points, so "12.5 lb" parses as 12.5; a text that does not parse
// gives 0.
Decimal ScaleDialogViewModel::NumericOnly(const std::string& text) {
  std::string digits;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '.') digits.push_back(c);
  return Decimal::TryParse(digits).value_or(Decimal(0));
}

}  // namespace velk
