// A console reporter that also keeps each benchmark's time (the fastest of
// its repetitions when it has several: the machine is shared and noisy), so
// a suite that times ours and its peer in one run can print the ratio at
// the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double t = r.GetAdjustedRealTime();
      auto [at, fresh] = times_.emplace(r.run_name.function_name, t);
      if (!fresh && t < at->second) at->second = t;
    }
  }

  // Every benchmark's adjusted real time (fastest repetition), by function
  // name.
  const std::map<std::string, double>& times() const { return times_; }

  // Prints "<ours> <t>x the time of <peer> (<what>)" with ours padded to width;
  // nothing when either did not run or the peer took no time.
  void printRatio(const char* ours, const char* peer, const char* what, int width) const {
    auto a = times_.find(ours), b = times_.find(peer);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("%-*s %.2fx the time of %s (%s)\n", width, ours, a->second / b->second, peer, what);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace bench
