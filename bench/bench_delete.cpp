// Deleting one picture from the middle of the 30 MB collection and rewriting
// the file, against the least any rewrite costs: encoding the same text and
// writing it once.

#include "benchsupport.h"
#include "core/codec.h"
#include "core/fileio.h"
#include "store/records.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

using namespace kurvel;

namespace {

struct Big {
    QString data;
    QString title;
    records::MarkerIndex index;
    QTemporaryDir dir;
    QString path;
};

Big &big()
{
    static Big b = [] {
        Big r;
        r.data = bench::readBigText(QStringLiteral("mojidata.txt"));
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

// A new record appended to the 30 MB file: copied beside it and renamed over
// it, so a kill never leaves half a record ...
void BM_AppendRecord(benchmark::State &state)
{
    Big &b = big();
    if (!fileio::rewrite(b.path, b.data).isEmpty())
        state.SkipWithError("cannot write");
    const QString record = QStringLiteral("[MojieName=新しい絵]\r\n（　´∀｀）\r\n[END]\r\n");
    for (auto _ : state) {
        if (!fileio::append(b.path, record, true).isEmpty()) {
            state.SkipWithError("cannot append");
            break;
        }
    }
}

// ... against writing the same bytes at the end of the file in place.
void BM_AppendInPlaceFloor(benchmark::State &state)
{
    Big &b = big();
    if (!fileio::rewrite(b.path, b.data).isEmpty())
        state.SkipWithError("cannot write");
    const QByteArray bytes = codec::encode(QStringLiteral("[MojieName=新しい絵]\r\n（　´∀｀）\r\n[END]\r\n")).bytes;
    for (auto _ : state) {
        QFile file(b.path);
        if (!file.open(QIODevice::Append | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot append");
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
BENCHMARK(BM_DeleteRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RewriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RemoveRecordOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AppendRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AppendInPlaceFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithRatios(
        argc, argv, [] { big(); },
        {{"BM_DeleteRecord", "BM_RewriteFloor"}, {"BM_RemoveRecordOnly", "BM_RewriteFloor"},
            {"BM_AppendRecord", "BM_AppendInPlaceFloor"}, {"BM_AppendRecord", "BM_RewriteFloor"}},
        bench::Clock::Real);
}
