#pragma once
// The weighing scale's line: opened, written to, and handing over what it receives on the UI
// thread, in order, each byte once. The application's port is a serial port; tests script one.
#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QSerialPort;

namespace velk {

class ScalePort {
 public:
  virtual ~ScalePort() = default;
  // 9600 baud, 7 data bits, even parity, 1 stop bit, no flow control. False when it cannot be
  // opened (ErrorText says why).
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // False when the bytes could not be written.
  virtual bool Write(const std::string& bytes) = 0;
  virtual std::string ErrorText() const = 0;

  std::function<void(const std::string& bytes)> Received;
};

// The serial port of a device path ("/dev/ttyUSB0").
class SerialScalePort : public QObject, public ScalePort {
  Q_OBJECT

 public:
  explicit SerialScalePort(std::string devicePath, QObject* parent = nullptr);
  ~SerialScalePort() override;
  bool Open() override;
  void Close() override;
  bool IsOpen() const override;
  bool Write(const std::string& bytes) override;
  std::string ErrorText() const override { return error_; }

  // The line as the open port holds it (a pseudo-terminal's driver keeps only the speed, stop
  // bits and flow control of what was asked for, so the port's own word counts).
  struct Line {
    int Baud = 0, DataBits = 0, StopBits = 0;
    bool EvenParity = false, FlowControl = true;
  };
  Line LineSettings() const;

 private:
  std::string path_;
  std::string error_;
  std::unique_ptr<QSerialPort> port_;
};

}  // namespace velk
