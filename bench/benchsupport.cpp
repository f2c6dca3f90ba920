/*
 * Loads the collection's files for the benchmarks and, while Google Benchmark reports, keeps the
 * median real and CPU time of each benchmark function in seconds. runWithRatios ties the parts
 * together: it parses the command line, runs prepare(), runs the benchmarks through a
 * MedianReporter, then prints each slow / fast ratio from the medians that reporter stored.
 * median() and printRatio() therefore only have figures after RunSpecifiedBenchmarks has reported.
 */
#include "benchsupport.h"

#include "core/codec.h"

#include <QFile>
#include <cstdlib>
#include <iostream>

namespace kurvel::bench {

QString readBigText(const QString &name)
{
    // QStringLiteral needs a string literal, so KURVEL_BIG must be defined as one at build time.
    const QString path = QStringLiteral(KURVEL_BIG) + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << qPrintable(path) << '\n';
        std::exit(1);
    }
    return codec::decode(file.readAll());
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Single runs and the mean or stddev aggregates are skipped, so a benchmark run without
        // repetitions leaves no entry and median() gives 0 for it.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        // In seconds, whatever unit each benchmark reports in.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        // The adjusted time is in the run's own unit: 250 in milliseconds, with a multiplier of
        // 1000, is stored as 0.25. Entries are keyed by function name, so a later report for the
        // same name replaces the earlier one.
        m_real[run.run_name.function_name] = run.GetAdjustedRealTime() / unit;
        m_cpu[run.run_name.function_name] = run.GetAdjustedCPUTime() / unit;
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianReporter::median(const std::string &function, Clock clock) const
{
    const auto &medians = clock == Clock::Real ? m_real : m_cpu;
    const auto it = medians.find(function);
    return it == medians.end() ? 0 : it->second;
}

void MedianReporter::printRatio(const std::string &slow, const std::string &fast, Clock clock) const
{
    const auto &medians = clock == Clock::Real ? m_real : m_cpu;
    const auto s = medians.find(slow);
    const auto f = medians.find(fast);
    // A missing median, or a fast median of zero, prints nothing instead of dividing by zero.
    if (s == medians.end() || f == medians.end() || f->second <= 0)
        return;
    std::cout << slow << " / " << fast << (clock == Clock::Real ? " (real-time medians): " : " (CPU-time medians): ")
              << s->second / f->second << '\n';
}

int runWithRatios(int argc, char **argv, const std::function<void()> &prepare,
    const std::vector<std::pair<std::string, std::string>> &ratios, Clock clock)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Runs before any benchmark starts, so a static load such as big() is not timed.
    prepare();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[slow, fast] : ratios)
        reporter.printRatio(slow, fast, clock);
    benchmark::Shutdown();
    return 0;
}

} // namespace kurvel::bench
