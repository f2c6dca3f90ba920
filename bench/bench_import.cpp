// Importing a large folder of template files into an empty collection, against
// its floor: reading and decoding the same files and nothing else. Each import
// also measures how far memory grows, against the size of the collection it
// writes.
//
// The folder is made once per run from the corpus's template pages and the
// pictures of the 30 MB collection: category / character / file, about 7,800
// files and more than 100 MB, the same bytes every run.

#include "benchsupport.h"
#include "core/fileio.h"
#include "store/catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <vector>

using namespace kurvel;

namespace {

constexpr int Categories = 12;
constexpr int CharactersPerCategory = 26;
constexpr int FilesPerCharacter = 25; // 7,800 files
constexpr int AstEvery = 10; // one file in ten is AST
constexpr qint64 MinimumBytes = 100'000'000;
const QByteArray CrLf("\r\n");
const QByteArray MltSeparator("\r\n[SPLIT]\r\n");

[[noreturn]] void fail(const QString &why)
{
    std::cerr << qPrintable(why) << '\n';
    std::exit(1);
}

QByteArray readOrFail(const QString &path)
{
    QByteArray bytes;
    if (const QString err = fileio::readBytes(path, &bytes); !err.isEmpty())
        fail(err);
    return bytes;
}

// The pictures of a record file, as the bytes between each marker line and its
// "[END]" line, without the line end before "[END]".
QList<QByteArray> picturesOf(const QByteArray &records)
{
    QList<QByteArray> pictures;
    qsizetype bodyStart = -1;
    for (qsizetype from = 0; from < records.size();) {
        qsizetype end = records.indexOf(CrLf, from);
        if (end < 0)
            end = records.size();
        const QByteArrayView line(records.constData() + from, end - from);
        if (line.startsWith("[MojieName=")) {
            bodyStart = end + CrLf.size();
        } else if (line == "[END]" && bodyStart >= 0) {
            pictures.append(records.mid(bodyStart, std::max<qsizetype>(0, from - CrLf.size() - bodyStart)));
            bodyStart = -1;
        }
        from = end + CrLf.size();
    }
    return pictures;
}

struct CorpusPages {
    QList<QByteArray> mlt; // page texts
    QList<QByteArray> ast; // "[AA][name]" CR LF and the page text
};

CorpusPages corpusPages()
{
    CorpusPages pages;
    // The template corpus lies beside the collection in the shared corpus.
    const QString root = QStringLiteral(KURVEL_BIG) + QStringLiteral("/../mlt");
    QStringList paths;
    QDirIterator it(
        root, {QStringLiteral("*.mlt"), QStringLiteral("*.ast")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // The order of a folder listing is the file system's; the tree must not be.
    paths.sort();
    for (const QString &path : std::as_const(paths)) {
        QByteArray bytes = readOrFail(path);
        if (bytes.endsWith(CrLf))
            bytes.chop(CrLf.size());
        if (path.endsWith(QStringLiteral(".mlt"))) {
            for (qsizetype at = 0; at <= bytes.size();) {
                qsizetype next = bytes.indexOf(MltSeparator, at);
                if (next < 0)
                    next = bytes.size();
                pages.mlt.append(bytes.mid(at, next - at));
                at = next + MltSeparator.size();
            }
            continue;
        }
        for (qsizetype at = bytes.indexOf("[AA]["); at >= 0;) {
            const qsizetype next = bytes.indexOf("\r\n[AA][", at);
            pages.ast.append(bytes.mid(at, next < 0 ? -1 : next - at));
            at = next < 0 ? -1 : next + CrLf.size();
        }
    }
    if (pages.mlt.isEmpty() || pages.ast.isEmpty())
        fail(QStringLiteral("no template pages in ") + root);
    return pages;
}

struct Tree {
    QTemporaryDir dir;
    QList<Catalogue::TemplateFile> files;
    qint64 bytes = 0;
};

// Every file opens with a page of the corpus, so headings, 最終更新日 lines and
// named AST pages come through, and goes on with pictures of the collection
// in turn until it is about 12 to 15 kB.
void makeTree(Tree &tree)
{
    const QList<QByteArray> pictures = picturesOf(readOrFail(QStringLiteral(KURVEL_BIG "/mojidata.txt")));
    const CorpusPages corpus = corpusPages();
    if (pictures.isEmpty() || !tree.dir.isValid())
        fail(QStringLiteral("no pictures in the collection, or no temporary folder"));
    const QDir root(tree.dir.path());
    qsizetype picture = 0;
    int n = 0;
    for (int c = 1; c <= Categories; ++c) {
        for (int k = 1; k <= CharactersPerCategory; ++k) {
            const QString folder
                = QStringLiteral("分類%1/キャラ%2").arg(c, 2, 10, QLatin1Char('0')).arg(k, 3, 10, QLatin1Char('0'));
            if (!root.mkpath(folder))
                fail(QStringLiteral("cannot make ") + folder);
            for (int f = 1; f <= FilesPerCharacter; ++f, ++n) {
                const bool ast = n % AstEvery == AstEvery - 1;
                const qsizetype target = 12'000 + (qsizetype(n) * 7919) % 3'000;
                QByteArray text = ast ? corpus.ast.at(n % corpus.ast.size()) : corpus.mlt.at(n % corpus.mlt.size());
                for (int page = 2; text.size() < target; ++page) {
                    const QByteArray &p = pictures.at(picture++ % pictures.size());
                    if (ast)
                        text += CrLf + "[AA][" + QString::number(page).toLatin1() + "]" + CrLf + p;
                    else
                        text += MltSeparator + p;
                }
                // Both kinds of file end: some editors write a line end after the last page.
                if (n % 3 == 0)
                    text += CrLf;
                const QString label = folder + QStringLiteral("/表情%1").arg(f, 2, 10, QLatin1Char('0'));
                const QString path = root.filePath(label + (ast ? QStringLiteral(".ast") : QStringLiteral(".mlt")));
                QFile out(path);
                if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
                    fail(QStringLiteral("cannot write ") + path);
                tree.bytes += text.size();
            }
        }
    }
    tree.files = Catalogue::templateFilesIn(tree.dir.path());
    if (tree.files.size() != n || tree.bytes < MinimumBytes)
        fail(
            QStringLiteral("the tree has %1 files of %2 made, %3 bytes").arg(tree.files.size()).arg(n).arg(tree.bytes));
}

Tree &tree()
{
    static Tree t;
    static const bool made = [] {
        makeTree(t);
        std::cerr << t.files.size() << " template files, " << t.bytes << " bytes\n";
        return true;
    }();
    (void)made;
    return t;
}

// ---- Memory -------------------------------------------------------------------

// Read from /proc/self/status rather than getrusage(): ru_maxrss is the peak of
// the whole run, which making the tree and earlier imports already set, and it
// cannot be reset. Writing 5 to /proc/self/clear_refs resets VmHWM to the
// current VmRSS, so VmHWM afterwards is the peak of this import alone.
qint64 statusBytes(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return 1024 * line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

struct Memory {
    qint64 growth = 0; // peak RSS during the import over RSS before it
    qint64 collectionFile = 0; // mojidata.txt's bytes
    qint64 collectionHeld = 0; // the collection as the catalogue holds it, UTF-16
};
std::vector<Memory> memories;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- Benchmarks ---------------------------------------------------------------

void BM_ImportTemplates(benchmark::State &state)
{
    Tree &t = tree();
    QTemporaryDir program;
    if (!program.isValid()
        || !QFile::copy(QStringLiteral(KURVEL_BIG "/tree.txt"), program.filePath(QStringLiteral("tree.txt"))))
        fail(QStringLiteral("no program folder"));
    const QString appDir = program.path() + QLatin1Char('/');
    for (auto _ : state) {
        QTemporaryDir data;
        for (const char *name : {"mojidata.txt", "mojiname.txt", "mydata.txt"})
            if (!QFile(data.filePath(QLatin1String(name))).open(QIODevice::WriteOnly))
                fail(QStringLiteral("cannot make an empty data folder"));
        Catalogue catalogue;
        if (!catalogue.load(appDir, data.path()).ok())
            fail(QStringLiteral("cannot load the empty data folder"));

        // What earlier iterations freed would otherwise be reused unseen.
        malloc_trim(0);
        if (!resetPeak())
            fail(QStringLiteral("cannot reset the peak of memory (/proc/self/clear_refs)"));
        const qint64 before = statusBytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const Catalogue::TemplateImport done = catalogue.importTemplates(t.files);
        const qint64 nanoseconds = timer.nsecsElapsed();
        const qint64 peak = statusBytes("VmHWM:");
        state.SetIterationTime(double(nanoseconds) / 1e9);

        if (!done.error.isEmpty() || done.added.isEmpty())
            fail(QStringLiteral("the import failed: ") + done.error);
        memories.push_back({peak - before, QFileInfo(catalogue.mojieDataPath()).size(),
            qint64(catalogue.mojieData().size()) * qint64(sizeof(QChar))});
        state.counters["pictures"] = double(done.added.size());
    }
    state.SetBytesProcessed(state.iterations() * t.bytes);
}

void BM_ReadAndDecodeFloor(benchmark::State &state)
{
    const Tree &t = tree();
    for (auto _ : state) {
        qsizetype chars = 0;
        for (const Catalogue::TemplateFile &file : t.files) {
            const fileio::ReadResult read = fileio::readWhole(file.path);
            if (!read.ok())
                fail(read.error);
            chars += read.text.size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * t.bytes);
}

// A run takes seconds and writes its collection to disk: wall time, once per
// repetition, the median of five.
BENCHMARK(BM_ReadAndDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ImportTemplates)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

void printMemory()
{
    if (memories.empty())
        return;
    std::vector<double> perFile, beyondHeld;
    for (const Memory &m : memories) {
        perFile.push_back(double(m.growth) / double(m.collectionFile));
        beyondHeld.push_back(double(m.growth - m.collectionHeld) / double(m.collectionFile));
    }
    const Memory &last = memories.back();
    std::cout << "mojidata.txt written:                       " << last.collectionFile << " bytes\n"
              << "collection held in memory (UTF-16):         " << last.collectionHeld << " bytes\n"
              << "peak RSS growth / mojidata.txt, median of " << memories.size() << ": " << median(perFile) << " (max "
              << *std::max_element(perFile.begin(), perFile.end()) << ")\n"
              << "(growth - held collection) / mojidata.txt:  " << median(beyondHeld) << " (max "
              << *std::max_element(beyondHeld.begin(), beyondHeld.end()) << ", goal <= 3)\n";
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tree();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("BM_ImportTemplates", "BM_ReadAndDecodeFloor", bench::Clock::Real);
    const double import = reporter.median("BM_ImportTemplates", bench::Clock::Real);
    // The reporter's M/s is 2^20 bytes a second; the goal is in 10^6.
    if (import > 0)
        std::cout << "import, median: " << double(tree().bytes) / import / 1e6
                  << " MB/s of template text (goal >= 20)\n";
    printMemory();
    return 0;
}
