#pragma once
// The weighing scale dialog's rules: the port polled with "W" and a carriage return every
// 150 ms, the frames it answers read as weight and status, the total at the unit price, and
// whether the reading can be taken (OK). A frame ends at a 0x03 once at least five bytes came;
// of several in one read the last counts, bytes after it wait for the rest of their frame.
// Nothing is taken before a usable frame; no frame within the read time-out, or a port that
// cannot be opened, reads "Unable to communicate with scale".
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <string>

#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"
#include "views/order/ScalePort.h"

namespace velk {

class ScaleDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString Status READ status NOTIFY StatusChanged)
  Q_PROPERTY(QString Weight READ weight NOTIFY WeightChanged)
  Q_PROPERTY(QString Unit READ unit CONSTANT)
  Q_PROPERTY(QString PricePerUnit READ pricePerUnit CONSTANT)
  Q_PROPERTY(QString TotalPrice READ totalPrice NOTIFY TotalPriceChanged)
  Q_PROPERTY(bool IsScaleStable READ IsScaleStable NOTIFY IsScaleStableChanged)

 public:
  static constexpr const char* ECRTYPE5 = "W\r";
  static constexpr std::chrono::milliseconds PollInterval{150};
  static constexpr std::chrono::milliseconds DefaultReadTimeout{10000};
  // A frame shorter than this cannot hold the weight field and the status.
  static constexpr std::size_t MinFrame = 13;
  // The most bytes kept while waiting for the end of a frame.
  static constexpr std::size_t MaxBuffered = 4 * MinFrame;

  static constexpr const char* UnderCapacity = "Under Capacity";
  static constexpr const char* OverCapacity = "Over Capacity";
  static constexpr const char* Motion = "Motion";
  static constexpr const char* IncorrectUnit = "Incorrect Unit";
  static constexpr const char* InvalidReading = "Invalid Reading";
  static constexpr const char* NoScale = "Unable to communicate with scale";

  ScaleDialogViewModel(Decimal pricePerUnit, std::string unit, std::unique_ptr<ScalePort> port,
                       QObject* parent = nullptr);
  ~ScaleDialogViewModel() override;

  QString status() const { return QString::fromStdString(Status); }
  QString weight() const { return QString::fromStdString(Weight); }
  QString unit() const { return QString::fromStdString(Unit); }
  QString pricePerUnit() const;
  QString totalPrice() const;
  bool IsScaleStable() const { return isScaleStable_; }

  void StartScale();
  // Stops polling and releases the port.
  void StopScale();
  bool Polling() const { return ReadScale; }
  const ScalePort* Port() const { return port_.get(); }
  // Bytes from the port.
  void ScaleDataReceived(const std::string& bytes);

  static std::string TrimAndFormat(const std::string& stringToTrim);
  static std::string AlphaOnly(const std::string& text);
  static Decimal NumericOnly(const std::string& text);
  // The status text of a frame's two status characters.
  static std::string StatusText(char first, char second);

  // The time without a frame after which the scale counts as silent (tests shorten it).
  static void SetReadTimeoutForTests(std::chrono::milliseconds timeout);

  std::string BufferStorage;
  bool ReadScale = false;
  Decimal PricePerUnitValue;
  std::string Unit;
  std::string Status;
  std::string Weight = "0.0";
  Decimal TotalPrice;

 Q_SIGNALS:
  void StatusChanged();
  void WeightChanged();
  void TotalPriceChanged();
  void IsScaleStableChanged();

 private:
  void SetStatus(std::string status);
  void Poll();
  void ProcessFrame(const std::string& frame);

  std::unique_ptr<ScalePort> port_;
  QTimer poll_;
  QTimer silence_;
  bool isScaleStable_ = false;
};

}  // namespace velk
