// A click on the last title of the collection list on the 30 MB collection,
// from the list's selection change to the preview holding the picture:
// through the marker index (built by an earlier click), through the plain
// scan the index replaces (same caption, same preview setting), and the first
// click after a load or a change, whose index the step itself has built.

#include "benchsupport.h"
#include "core/aplMain.h"
#include "store/records.h"
#include "ui/frmMain.h"
#include "ui/platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace kurvel;

namespace {

struct Session {
    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;
    int lastRow = -1;
    QString lastTitle;
};

Session *s_session = nullptr;

void openBig(Session &s)
{
    const QString big = QStringLiteral(KURVEL_BIG);
    QDir(s.dir.path()).mkpath(QStringLiteral("app"));
    QDir(s.dir.path()).mkpath(QStringLiteral("settings"));
    AppDir = s.dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
    TreeDir = AppDir;
    PreviewPage = AppDir + QStringLiteral("temp.htm");
    if (!QFile::copy(big + QStringLiteral("/tree.txt"), AppDir + QStringLiteral("tree.txt"))) {
        std::cerr << "cannot copy tree.txt from " << qPrintable(big) << '\n';
        std::exit(1);
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s.dir.filePath(QStringLiteral("settings")));
    settings::reopen();
    platform::script::begin();
    MojiePath = big;
    TreeMulti = 0;
    SeekTip = 0;
    s.window = std::make_unique<frmMain>();
    s.window->Form_Load();
    s.lastRow = s.window->lstDorsel->count() - 1;
    if (s.lastRow < 1 || s.window->MojieData.isEmpty()) {
        std::cerr << "the collection did not load from " << qPrintable(big) << '\n';
        std::exit(1);
    }
    s.lastTitle = s.window->lstDorsel->item(s.lastRow)->text();
}

// Puts the list back on its first row and the preview on other text, unseen.
void resetPane(frmMain *w)
{
    const QSignalBlocker block(w->lstDorsel);
    w->lstDorsel->setCurrentRow(0);
    w->setPreviewText(QStringLiteral("-"));
}

template<typename Click> void timeClicks(benchmark::State &state, Click click, bool freshCollection = false)
{
    frmMain *w = s_session->window.get();
    for (auto _ : state) {
        resetPane(w);
        if (freshCollection) // a new text, as after a load or a change: indexed before the click
            w->catalogue().setTexts(
                QString(w->MojieData.constData(), w->MojieData.size()), w->TitleIndexText, w->FavData);
        const auto start = std::chrono::steady_clock::now();
        click(w);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    if (w->previewText().isEmpty() || w->previewText() == QLatin1String("-")
        || w->windowTitle() != QStringLiteral("Kurvel - ") + s_session->lastTitle)
        state.SkipWithError("the click did not show the last title's picture");
}

void clickIndexed(frmMain *w)
{
    w->lstDorsel->setCurrentRow(s_session->lastRow);
}

void BM_ClickLastTitle_Indexed(benchmark::State &state)
{
    clickIndexed(s_session->window.get()); // the index exists, as after any earlier click
    timeClicks(state, clickIndexed);
}

void BM_ClickLastTitle_Reference(benchmark::State &state)
{
    timeClicks(state, [](frmMain *w) {
        // The handler's own steps, with the plain scan for the lookup.
        const QString title = w->lstDorsel->item(s_session->lastRow)->text();
        w->setWindowTitle(QStringLiteral("Kurvel - ") + title);
        w->CurrentTitle = title;
        const records::Span span = records::lookupReference(w->MojieData, title);
        if (span.found)
            w->setPreviewText(records::bodyOf(w->MojieData, span));
    });
}

void BM_ClickLastTitle_FirstAfterChange(benchmark::State &state)
{
    timeClicks(state, clickIndexed, true);
}

// The lookups alone, without the caption and the text box: where the click's time goes.
void BM_LookupLastTitle_Indexed(benchmark::State &state)
{
    frmMain *w = s_session->window.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(w->GetMojie(s_session->lastTitle));
}

void BM_LookupLastTitle_Reference(benchmark::State &state)
{
    frmMain *w = s_session->window.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            records::bodyOf(w->MojieData, records::lookupReference(w->MojieData, s_session->lastTitle)));
}

BENCHMARK(BM_ClickLastTitle_Indexed)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickLastTitle_Reference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickLastTitle_FirstAfterChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupLastTitle_Indexed)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupLastTitle_Reference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The medians side by side once all runs are in.
void printMedians(const bench::MedianReporter &reporter)
{
    const auto micros = [&](const char *function) { return reporter.median(function, bench::Clock::Real) * 1e6; };
    const double indexed = micros("BM_ClickLastTitle_Indexed");
    const double reference = micros("BM_ClickLastTitle_Reference");
    const double first = micros("BM_ClickLastTitle_FirstAfterChange");
    auto &out = std::cout;
    out << "\nclick on the last title (\"" << qPrintable(s_session->lastTitle) << "\", row " << s_session->lastRow
        << "), medians:\n";
    if (indexed > 0)
        out << "  indexed          " << indexed / 1000 << " ms\n";
    if (reference > 0)
        out << "  reference scan   " << reference / 1000 << " ms\n";
    if (first > 0)
        out << "  first click      " << first / 1000 << " ms (after a new text; the step indexed it)\n";
    if (indexed > 0 && reference > 0)
        out << "  reference / indexed = " << reference / indexed << "x\n";
    const double lookupIndexed = micros("BM_LookupLastTitle_Indexed");
    const double lookupReference = micros("BM_LookupLastTitle_Reference");
    if (lookupIndexed > 0 && lookupReference > 0)
        out << "lookup alone: indexed " << lookupIndexed << " us, reference " << lookupReference / 1000
            << " ms, reference / indexed = " << lookupReference / lookupIndexed << "x\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kurvel"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Session session;
    s_session = &session;
    openBig(session);

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printMedians(reporter);
    benchmark::Shutdown();
    session.window.reset();
    platform::script::end();
    return 0;
}
