#pragma once
// A console reporter that also keeps the time per iteration of each benchmark run, by the
// benchmark's full name, for the ratio a program prints last.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velk::bench {

class RunRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace velk::bench
