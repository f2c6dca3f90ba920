// The catalogue load of the 30 MB collection through the real loader, against
// its floor: reading and decoding the same four files and nothing else.
//
//   bench_load            timings: medians of both and their ratio
//   bench_load --memory [N]   peak memory of one load, or of N loads in a row
//                             (a run of its own)

#include "benchsupport.h"
#include "core/aplMain.h"
#include "core/fileio.h"
#include "ui/frmMain.h"
#include "ui/platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <iostream>

using namespace kurvel;

namespace {

const QStringList DataFiles
    = {QStringLiteral("mojiname.txt"), QStringLiteral("mojidata.txt"), QStringLiteral("mydata.txt")};

QTemporaryDir *programDir = nullptr;
frmMain *window = nullptr;

// A program folder of our own with the collection's tree.txt; the data
// folder is the collection itself, which the loader only reads.
void setUp()
{
    programDir = new QTemporaryDir;
    const QString big = QStringLiteral(KURVEL_BIG);
    QFile::copy(big + QStringLiteral("/tree.txt"), programDir->filePath(QStringLiteral("tree.txt")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, programDir->filePath(QStringLiteral("settings")));
    settings::reopen();
    platform::script::begin(); // a message box would wait for a person
    AppDir = programDir->path() + QLatin1Char('/');
    TreeDir = AppDir;
    PreviewPage = AppDir + QStringLiteral("temp.htm");
    MojiePath = big;
    TreeMulti = 0;
    SeekTip = 0;
    window = new frmMain;
    window->show();
    QCoreApplication::processEvents();
}

qint64 filesSize()
{
    qint64 total = QFileInfo(AppDir + QStringLiteral("tree.txt")).size();
    for (const QString &f : DataFiles)
        total += QFileInfo(MojiePath + QLatin1Char('/') + f).size();
    return total;
}

void checkLoaded()
{
    if (!platform::script::takeMessages().isEmpty() || window->lstDorsel->count() == 0) {
        std::cerr << "the load failed\n";
        std::exit(1);
    }
}

void BM_FullLoad(benchmark::State &state)
{
    for (auto _ : state) {
        window->mnuReload_Click();
        // Until the window has shown the result the user still waits.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->lstDorsel->count());
    }
    checkLoaded();
    state.counters["titles"] = double(window->lstDorsel->count());
}

void BM_ReadAndDecodeOnly(benchmark::State &state)
{
    for (auto _ : state) {
        qsizetype chars = fileio::readWhole(AppDir + QStringLiteral("tree.txt")).text.size();
        for (const QString &f : DataFiles)
            chars += fileio::readWhole(MojiePath + QLatin1Char('/') + f).text.size();
        benchmark::DoNotOptimize(chars);
    }
}

BENCHMARK(BM_ReadAndDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();

long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

int memoryRun(int loads)
{
    const long baseline = statusKiB("VmHWM:");
    for (int i = 0; i < loads; ++i) {
        window->mnuReload_Click();
        checkLoaded();
    }
    QCoreApplication::processEvents();
    const long peak = statusKiB("VmHWM:");
    const double files = double(filesSize()) / 1024.0;
    std::cout << "files:                      " << qint64(files) << " KiB\n"
              << "peak, empty window (VmHWM): " << baseline << " KiB\n"
              << "peak after " << loads << " load(s):      " << peak << " KiB\n"
              << "peak / files:               " << double(peak) / files << "\n"
              << "(peak - empty) / files:     " << double(peak - baseline) / files << "  (goal <= 4)\n"
              << "titles listed:              " << window->lstDorsel->count() << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUp();
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0)
        return memoryRun(argc > 2 ? std::atoi(argv[2]) : 1);

    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double floor = reporter.median("BM_ReadAndDecodeOnly", bench::Clock::Real);
    const double load = reporter.median("BM_FullLoad", bench::Clock::Real);
    if (floor > 0 && load > 0) {
        const double cpu = reporter.median("BM_FullLoad", bench::Clock::Cpu)
            / reporter.median("BM_ReadAndDecodeOnly", bench::Clock::Cpu);
        std::cout << "full load / read-and-decode floor, medians of real time: " << load / floor << "  (goal <= 3)\n"
                  << "the same, medians of CPU time: " << cpu << "\n";
    }
    return 0;
}
