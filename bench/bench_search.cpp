// Data search over the 30 MB collection, with bodies found through the marker
// index and through the plain scan, and title search over 100,000 titles.
//
// The plain scan reads the whole text once per title, so it runs on an evenly
// spread slice of ReferenceSlice titles; multiply its time per title by the
// full count to compare it with the index.

#include "benchsupport.h"
#include "search/search.h"
#include "store/records.h"

#include <benchmark/benchmark.h>
#include <iostream>

using namespace kurvel;

namespace {

constexpr qsizetype ReferenceSlice = 200;
constexpr qsizetype TitleSearchCount = 100000;

struct Big {
    QString data;
    QStringList titles;
    QStringList slice;
};

const Big &big()
{
    static const Big b = [] {
        Big r;
        r.data = bench::readBigText(QStringLiteral("mojidata.txt"));
        r.titles = bench::readBigText(QStringLiteral("mojiname.txt")).split(QStringLiteral("\r\n"));
        if (!r.titles.isEmpty() && r.titles.last().isEmpty())
            r.titles.removeLast();
        const qsizetype step = r.titles.size() / ReferenceSlice;
        for (qsizetype i = 0; i < ReferenceSlice; ++i)
            r.slice += r.titles.at(i * step);
        return r;
    }();
    return b;
}

const QStringList &commonWords()
{
    static const QStringList terms = search::splitTerms(QStringLiteral("ヽ\r\nノ"));
    return terms;
}

// The store as the program keeps it: built at the first lookup, reused after.
void BM_DataSearchIndexWarm(benchmark::State &state)
{
    const Big &b = big();
    records::RecordStore store;
    store.get(b.data, b.titles.first());
    const auto fetch
        = [&](const QString &title) { return records::bodyView(b.data, store.lookupBuilt(b.data, title)); };
    qsizetype found = 0;
    for (auto _ : state) {
        const QStringList result = search::dataSearch(b.titles, commonWords(), fetch);
        found = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["titles"] = double(b.titles.size());
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * b.titles.size());
}

// The first search after a load or a change, which also builds the index.
void BM_DataSearchIndexCold(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        QString copy = b.data; // a text the store has not seen
        copy.detach();
        records::RecordStore store;
        store.lookup(copy, QString());
        const auto fetch
            = [&](const QString &title) { return records::bodyView(copy, store.lookupBuilt(copy, title)); };
        const QStringList result = search::dataSearch(b.titles, commonWords(), fetch);
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetItemsProcessed(state.iterations() * b.titles.size());
}

void BM_DataSearchReferenceSlice(benchmark::State &state)
{
    const Big &b = big();
    const auto fetch
        = [&](const QString &title) { return records::bodyView(b.data, records::lookupReference(b.data, title)); };
    for (auto _ : state) {
        const QStringList result = search::dataSearch(b.slice, commonWords(), fetch);
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["titles"] = double(b.slice.size());
    state.SetItemsProcessed(state.iterations() * b.slice.size());
}

void BM_TitleSearch(benchmark::State &state)
{
    const Big &b = big();
    QStringList source;
    source.reserve(TitleSearchCount);
    for (qsizetype i = 0; source.size() < TitleSearchCount; ++i)
        source += b.titles.at(i % b.titles.size()) + QStringLiteral(" #%1").arg(i / b.titles.size());
    const QStringList terms = search::splitTerms(QStringLiteral("やらない夫\r\n1"));
    qsizetype found = 0;
    for (auto _ : state) {
        const QStringList result = search::titleSearch(source, terms);
        found = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["titles"] = double(source.size());
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * source.size());
}

BENCHMARK(BM_DataSearchIndexWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DataSearchIndexCold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DataSearchReferenceSlice)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TitleSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    big();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The plain scan ran on a slice: compare the time a title costs.
    const double whole = double(big().titles.size());
    const double plain = reporter.median("BM_DataSearchReferenceSlice", bench::Clock::Real) / double(ReferenceSlice);
    const double warm = reporter.median("BM_DataSearchIndexWarm", bench::Clock::Real) / whole;
    const double cold = reporter.median("BM_DataSearchIndexCold", bench::Clock::Real) / whole;
    if (plain > 0 && warm > 0 && cold > 0)
        std::cout << "plain scan / index, a title each (real-time medians): " << plain / warm << " warm, "
                  << plain / cold << " cold\n";
    benchmark::Shutdown();
    return 0;
}
