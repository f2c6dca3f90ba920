// Deleting one picture from the middle of the 30 MB collection and rewriting
// the file, against the least any rewrite costs: encoding the same text and
// writing it once.

#include "core/codec.h"
#include "core/fileio.h"
#include "store/records.h"

#include <QFile>
#include <QTemporaryDir>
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
    QTemporaryDir dir;
    QString path;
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

Big &big()
{
    static Big b = [] {
        Big r;
        r.data = readText(QStringLiteral(KURVEL_BIG) + QStringLiteral("/mojidata.txt"));
        const QStringList titles = records::markerTitles(r.data);
        if (titles.isEmpty() || !r.dir.isValid()) {
            std::cerr << "no titles, or no temporary folder\n";
            std::exit(1);
        }
        r.title = titles.at(titles.size() / 2);
        r.path = r.dir.filePath(QStringLiteral("mojidata.txt"));
        r.index.rebuild(r.data);
        const records::Span span = r.index.lookup(r.title);
        std::cerr << "record \"" << qPrintable(r.title) << "\" at "
                  << (span.found ? 100 * span.markerPos / r.data.size() : -1) << "% of " << r.data.size()
                  << " characters\n";
        return r;
    }();
    return b;
}

void BM_DeleteRecord(benchmark::State &state)
{
    Big &b = big();
    for (auto _ : state) {
        QString data = b.data;
        const int removed = records::removeRecord(data, b.index.lookup(b.title));
        const QString error = fileio::rewrite(b.path, data);
        if (removed != 1 || !error.isEmpty()) {
            state.SkipWithError("the record was not deleted or not written");
            break;
        }
    }
}

void BM_RewriteFloor(benchmark::State &state)
{
    Big &b = big();
    for (auto _ : state) {
        if (!fileio::rewrite(b.path, b.data).isEmpty()) {
            state.SkipWithError("cannot write");
            break;
        }
    }
}

// Only the deletion itself, without the write.
void BM_RemoveRecordOnly(benchmark::State &state)
{
    Big &b = big();
    for (auto _ : state) {
        QString data = b.data;
        benchmark::DoNotOptimize(records::removeRecord(data, b.index.lookup(b.title)));
    }
}

// Written files go through the page cache and a sync; wall time is what the user waits for.
BENCHMARK(BM_DeleteRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoveRecordOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the medians of repeated runs so the ratio can be printed at the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // In seconds, whatever unit each benchmark reports in.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const std::string &slow, const std::string &fast) const
    {
        const auto s = m_medians.find(slow);
        const auto f = m_medians.find(fast);
        if (s == m_medians.end() || f == m_medians.end() || f->second <= 0)
            return;
        std::cout << slow << " / " << fast << " (real-time medians): " << s->second / f->second << '\n';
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
    reporter.printRatio("BM_DeleteRecord", "BM_RewriteFloor");
    reporter.printRatio("BM_RemoveRecordOnly", "BM_RewriteFloor");
    benchmark::Shutdown();
    return 0;
}
