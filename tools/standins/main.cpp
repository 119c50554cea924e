// The stand-in peers as one program for the demo: the order server on its fixed port, serving
// the demo branch, and the companion service on the loopback interface, writing each print job
// as a text file into the print folder, until interrupted.
//
//   velkpos-standins [--order-port N] [--host ADDRESS] [--branch FILE] [--companion-port N]
//                    [--prints FOLDER] [--cloud-port N] [--map-port N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "standins/CompanionServiceServer.h"
#include "standins/CloudServer.h"
#include "standins/MapServer.h"
#include "standins/OrderServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: velkpos-standins [--order-port N] [--host ADDRESS] [--branch FILE] [--companion-port N]"
               " [--prints FOLDER] [--cloud-port N] [--map-port N]\n");
  return 2;
}

int Port(const std::string& value) {
  const int port = std::atoi(value.c_str());
  return port > 0 && port <= 65535 ? port : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int orderPort = velk::standins::OrderServer::DefaultPort;
  int companionPort = velk::standins::CompanionServiceServer::DefaultPort;
  int cloudPort = 0;  // none unless asked for
  int mapPort = 0;    // none unless asked for
  std::filesystem::path prints = "standin-prints";
  std::string host = "127.0.0.1";
  std::string branch = velk::standins::BranchCatalog::DemoBranchText();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--order-port") {
      if (!(orderPort = Port(value))) return Usage();
    } else if (arg == "--companion-port") {
      if (!(companionPort = Port(value))) return Usage();
    } else if (arg == "--cloud-port") {
      if (!(cloudPort = Port(value))) return Usage();
    } else if (arg == "--map-port") {
      if (!(mapPort = Port(value))) return Usage();
    } else if (arg == "--prints") {
      prints = value;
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
    std::error_code error;
    std::filesystem::create_directories(prints, error);
    if (error) {
      std::fprintf(stderr, "cannot create %s: %s\n", prints.c_str(), error.message().c_str());
      return 1;
    }
    // The companion service lives on this machine only.
    velk::standins::CompanionServiceServer companion(prints);
    if (!companion.Start(companionPort, "127.0.0.1")) {
      std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", companionPort);
      return 1;
    }
    // The cloud back office, on this machine only, with the demo branch's company.
    std::unique_ptr<velk::standins::CloudServer> cloud;
    if (cloudPort) {
      cloud = std::make_unique<velk::standins::CloudServer>(branch);
      if (!cloud->Start(cloudPort, "127.0.0.1")) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", cloudPort);
        return 1;
      }
      std::printf("cloud stand-in on %s (log in as demo / demo)\n", cloud->BaseUrl().c_str());
      // A floor the editor saved to the cloud is what the order server serves after the floor
      // data is invalidated.
      orders.SetSavedFloorSource([c = cloud.get()] { return c->Collection("floorSections"); });
    }
    // The map service for address suggestions, on this machine only; its key is the demo
    // branch's.
    std::unique_ptr<velk::standins::MapServer> map;
    if (mapPort) {
      map = std::make_unique<velk::standins::MapServer>();
      if (!map->Start(mapPort, "127.0.0.1")) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", mapPort);
        return 1;
      }
      std::printf("map stand-in on %s\n", map->BaseUrl().c_str());
    }
    std::printf("order server stand-in on %s\n", orders.BaseUrl().c_str());
    std::printf("companion service stand-in on %s, print jobs in %s\n", companion.BaseUrl().c_str(),
                prints.c_str());
    std::fflush(stdout);
    while (!stopRequested) pause();
    if (map) map->Stop();
    if (cloud) cloud->Stop();
    companion.Stop();
    orders.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
