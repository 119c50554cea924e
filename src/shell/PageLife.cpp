/*
 * Counts the pages left, raising the count before LeftEvent so that coroutines resumed by the
 * event already find their PageLife ended.
 */
#include "shell/PageLife.h"

#include <atomic>

namespace velk {
namespace {

std::atomic<uint64_t> generation{0};

}  // namespace

Event<> PageLife::LeftEvent;

void PageLife::PageLeft() {
  ++generation;
  LeftEvent.Raise();
}

uint64_t PageLife::Generation() { return generation.load(); }

}  // namespace velk
