#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Helpers shared by the benchmarks.
namespace kurvel::bench {

// A file of the 30 MB collection (KURVEL_BIG), decoded; a file that cannot be
// read ends the run, since every figure after it would be meaningless.
QString readBigText(const QString &name);

enum class Clock { Real, Cpu };

// Prints as the console reporter does and keeps the medians of repeated runs
// (--benchmark_repetitions, or Repetitions()) by benchmark function, in
// seconds, so that ratios can be printed at the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // 0 when the function has no median (not run, or run only once).
    double median(const std::string &function, Clock clock) const;
    // Prints "slow / fast (real-time medians): r" (or CPU-time); nothing
    // when either median is missing.
    void printRatio(const std::string &slow, const std::string &fast, Clock clock) const;

private:
    std::map<std::string, double> m_real;
    std::map<std::string, double> m_cpu;
};

// A whole main(): prepare() first, so that loading the collection stays out of
// the first timing, then the benchmarks the command line asks for, then the
// ratio slow / fast of each pair's medians.
int runWithRatios(int argc, char **argv, const std::function<void()> &prepare,
    const std::vector<std::pair<std::string, std::string>> &ratios, Clock clock);

} // namespace kurvel::bench
