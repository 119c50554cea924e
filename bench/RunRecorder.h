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
  // The time per iteration of a benchmark run with a minimum time of one second; 0 when it did
  // not run.
  double OneSecondRun(const std::string& name) const {
    const auto it = perIteration.find(name + "/min_time:1.000");
    return it == perIteration.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> perIteration;
};

}  // namespace velk::bench
