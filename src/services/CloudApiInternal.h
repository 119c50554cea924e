#pragma once
// Shared pieces of the cloud client's source files (not for other callers).
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/CustomerApi.h"
#include "model/LoggingService.h"

namespace velk::cloud_detail {

// Consecutive failed image downloads of the run.
std::atomic<int32_t>& GiveUpCount();

// The customer-saving implementation the records call (CustomerApi.h).
std::shared_ptr<ICustomerApi> MakeCustomerApi();

// The terminal setting CompanyID, the company of the gift-card and voucher paths. Throws
// when no terminal settings are loaded.
std::string TerminalCompany();

// Throws UriFormatError unless `address` is an absolute https address with a host, or an http
// address of this machine.
void RequireServiceAddress(std::string_view address);

// Runs `body`; any failure becomes a "Cloud" telemetry event with `action` and gives `failure`.
template <class T, class F>
T Guarded(std::string_view action, T failure, F&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    LoggingService::LogCloudEvent(std::string(action), e);
  } catch (...) {
    LoggingService::LogCloudEvent(std::string(action), std::runtime_error("unknown failure"));
  }
  return failure;
}

}  // namespace velk::cloud_detail
