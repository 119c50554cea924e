// The stand-in peers as one program for the demo: the order server on its fixed port, serving
// the demo branch, until interrupted.
//
//   velkpos-standins [--order-port N] [--host ADDRESS] [--branch FILE]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "standins/OrderServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fprintf(stderr, "usage: velkpos-standins [--order-port N] [--host ADDRESS] [--branch FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int orderPort = velk::standins::OrderServer::DefaultPort;
  std::string host = "127.0.0.1";
  std::string branch = velk::standins::BranchCatalog::DemoBranchText();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--order-port") {
      orderPort = std::atoi(value.c_str());
      if (orderPort <= 0 || orderPort > 65535) return Usage();
    } else if (arg == "--host") {
      host = value;
    } else if (arg == "--branch") {
      std::ifstream in(value, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", value.c_str());
        return 1;
      }
      std::ostringstream text;
      text << in.rdbuf();
      branch = text.str();
    } else {
      return Usage();
    }
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    velk::standins::OrderServer orders(branch);
    if (!orders.Start(orderPort, host)) {
      std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), orderPort);
      return 1;
    }
    std::printf("order server stand-in on %s\n", orders.BaseUrl().c_str());
    std::fflush(stdout);
    while (!stopRequested) pause();
    orders.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
