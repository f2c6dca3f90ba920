// Looking up one picture in the 30 MB collection: through the marker index
// and through the plain two-scan lookup. The title is the last one of the
// title list as the list shows it, the one a user reaches by scrolling down.

#include "benchsupport.h"
#include "core/catalog.h"
#include "store/records.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

using namespace kurvel;

namespace {

struct Big {
    QString data;
    QString title;
    records::MarkerIndex index;
};

const Big &big()
{
    static const Big b = [] {
        Big r;
        r.data = bench::readBigText(QStringLiteral("mojidata.txt"));
        QStringList titles = catalog::indexTitles(bench::readBigText(QStringLiteral("mojiname.txt")));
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

BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupIndex)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupPlain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BodyIndex)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BodyPlain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Nothing here waits for the disk, so CPU time is the steadier figure on a busy machine.
    return bench::runWithRatios(
        argc, argv, [] { big(); }, {{"BM_LookupPlain", "BM_LookupIndex"}, {"BM_BodyPlain", "BM_BodyIndex"}},
        bench::Clock::Cpu);
}
