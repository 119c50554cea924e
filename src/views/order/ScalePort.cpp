/*
 * Connects a serial device to whoever sets Received. Open creates and configures a new
 * QSerialPort, arriving bytes are passed on from its readyRead signal, and Close destroys it, so
 * an existing port_ marks an opened device. Open and Write report failure by returning false and
 * leave the reason in error_.
 */
#include "views/order/ScalePort.h"

#include <QSerialPort>

#include "shell/core/Launch.h"

namespace velk {

SerialScalePort::SerialScalePort(std::string devicePath, QObject* parent) : QObject(parent), path_(std::move(devicePath)) {}

SerialScalePort::~SerialScalePort() { Close(); }

bool SerialScalePort::Open() {
  // A repeated Open keeps the running connection and its settings.
  if (IsOpen()) return true;
  if (path_.empty()) {
    error_ = "No serial device for the scale port in the installation settings";
    return false;
  }
  port_ = std::make_unique<QSerialPort>();
  port_->setPortName(QString::fromStdString(path_));
  port_->setBaudRate(QSerialPort::Baud9600);
  port_->setDataBits(QSerialPort::Data7);
  port_->setParity(QSerialPort::EvenParity);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  // Read on the UI thread as the bytes arrive: everything waiting, each byte once.
  connect(port_.get(), &QSerialPort::readyRead, this, [this] {
    Guarded([&] {
      if (!port_) return;
      const QByteArray bytes = port_->readAll();
      if (!bytes.isEmpty() && Received) Received(std::string(bytes.constData(), std::size_t(bytes.size())));
    });
  });
  if (!port_->open(QIODevice::ReadWrite)) {
    // The error text has to be read before the reset destroys the port that holds it.
    error_ = "Unable to open the scale port " + path_ + ": " + port_->errorString().toStdString();
    port_.reset();
    return false;
  }
  return true;
}

void SerialScalePort::Close() {
  if (!port_) return;
  // Disconnected first, so that closing cannot deliver more bytes to the handler.
  port_->disconnect(this);
  port_->close();
  port_.reset();
}

SerialScalePort::Line SerialScalePort::LineSettings() const {
  Line line;
  if (!port_) return line;
  line.Baud = int(port_->baudRate());
  line.DataBits = int(port_->dataBits());
  // Anything other than one stop bit is reported as 2.
  line.StopBits = port_->stopBits() == QSerialPort::OneStop ? 1 : 2;
  line.EvenParity = port_->parity() == QSerialPort::EvenParity;
  line.FlowControl = port_->flowControl() != QSerialPort::NoFlowControl;
  return line;
}

bool SerialScalePort::IsOpen() const { return port_ && port_->isOpen(); }

bool SerialScalePort::Write(const std::string& bytes) {
  if (!IsOpen()) {
    error_ = "The scale port is not open";
    return false;
  }
  // A partial write counts as a failure. Success means that Qt accepted the bytes, not that the
  // scale has received them.
  if (port_->write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
    error_ = "Unable to write to the scale: " + port_->errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace velk
