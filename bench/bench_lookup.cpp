// Looking up one picture in the 30 MB collection: through the marker index
// and through the plain two-scan lookup. The title is the last one of the
// title list as the list shows it, the one a user reaches by scrolling down.

#include "core/catalog.h"
#include "core/codec.h"
#include "store/records.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

using namespace kurvel;

namespace {

struct Big {
    QString data;
    QString title;
    records::MarkerIndex index;
};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << qPrintable(path) << '\n';
        std::exit(1);
    }
    return codec::decode(file.readAll());
}

const Big &big()
{
    static const Big b = [] {
        Big r;
        const QString dir = QStringLiteral(KURVEL_BIG);
        r.data = readText(dir + QStringLiteral("/mojidata.txt"));
        QStringList titles = catalog::indexTitles(readText(dir + QStringLiteral("/mojiname.txt")));
        catalog::sortTitles(titles);
        if (titles.isEmpty()) {
            std::cerr << "no titles in the index\n";
            std::exit(1);
        }
        r.title = titles.last();
        r.index.rebuild(r.data);
        const records::Span span = r.index.lookup(r.title);
        std::cerr << "title \"" << qPrintable(r.title) << "\" of " << titles.size() << ": record at "
                  << (span.found ? 100 * span.markerPos / r.data.size() : -1) << "% of " << r.data.size()
                  << " characters\n";
        return r;
    }();
    return b;
}

void BM_IndexBuild(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        records::MarkerIndex index;
        index.rebuild(b.data);
        benchmark::DoNotOptimize(index);
    }
}

void BM_LookupIndex(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.index.lookup(b.title));
}

void BM_LookupPlain(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state)
        benchmark::DoNotOptimize(records::lookupReference(b.data, b.title));
}

void BM_BodyIndex(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state)
        benchmark::DoNotOptimize(records::bodyOf(b.data, b.index.lookup(b.title)));
}

void BM_BodyPlain(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state)
        benchmark::DoNotOptimize(records::bodyOf(b.data, records::lookupReference(b.data, b.title)));
}

BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BodyIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BodyPlain)->Unit(benchmark::kMicrosecond);

// Keeps the CPU-time medians of repeated runs so the ratios can be printed at
// the end; nothing here waits for the disk, so CPU time is the steadier figure
// on a busy machine.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // In seconds, whatever unit each benchmark reports in.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name]
                    = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const std::string &slow, const std::string &fast) const
    {
        const auto s = m_medians.find(slow);
        const auto f = m_medians.find(fast);
        if (s == m_medians.end() || f == m_medians.end() || f->second <= 0)
            return;
        std::cout << slow << " / " << fast << " (CPU-time medians): " << s->second / f->second << '\n';
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    big();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LookupPlain", "BM_LookupIndex");
    reporter.printRatio("BM_BodyPlain", "BM_BodyIndex");
    benchmark::Shutdown();
    return 0;
}
