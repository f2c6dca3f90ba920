// Writes a collection of a given number of pictures for the benchmarks: the
// pictures of the 30 MB collection over and over, each round's titles made
// distinct by " #round", with their title index, the favourites and tree.txt.
//
//   make_collection OUT_FOLDER COUNT

#include "core/fileio.h"
#include "store/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace kurvel;

namespace {

// Returns the text of a readable file; any failure prints fileio's error and ends the process with
// status 1.
QString readText(const QString &path)
{
    const fileio::ReadResult r = fileio::readWhole(path);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        std::exit(1);
    }
    return r.text;
}

// fileio::rewrite returns an empty string on success; any error text ends the process with status
// 1.
void write(const QString &path, const QString &text)
{
    if (const QString err = fileio::rewrite(path, text); !err.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    // COUNT is parsed only when exactly two arguments are given. Otherwise ok stays false, so a
    // wrong argument count, a non-number, zero or a negative count all print the usage line and
    // return 2.
    const qsizetype count = args.size() == 3 ? args.at(2).toLongLong(&ok) : 0;
    if (!ok || count <= 0) {
        std::fprintf(stderr, "usage: make_collection OUT_FOLDER COUNT\n");
        return 2;
    }
    const QString big = QStringLiteral(KURVEL_BIG);
    const QString out = args.at(1);
    QDir().mkpath(out);

    qsizetype bad = 0;
    const QList<records::Record> pictures
        = records::splitRecords(readText(big + QStringLiteral("/mojidata.txt")), &bad);
    // A nonzero bad, or a text with no records, stops the run before any file is written.
    if (bad > 0 || pictures.isEmpty()) {
        std::fprintf(stderr, "the 30 MB collection does not read as records (line %lld)\n", qlonglong(bad));
        return 1;
    }
    QString data;
    QString index;
    for (qsizetype i = 0; i < count; ++i) {
        const records::Record &r = pictures.at(i % pictures.size());
        const qsizetype round = i / pictures.size();
        // Pictures repeat in order. With 3 pictures and COUNT 7, i = 5 takes picture 2 in round 1
        // and gets the suffix " #2". Round 0 keeps the original titles, so the suffixes start at
        // #2.
        const QString title = round == 0 ? r.title : r.title + QStringLiteral(" #%1").arg(round + 1);
        // Records without lines are rebuilt through noLinesRecordText; every other record is
        // rebuilt from its title and picture.
        data += r.noLines ? records::noLinesRecordText(title) : records::recordText(title, r.picture);
        // The title index holds one title per CRLF-ended line, in the same order as the records.
        index += title + QStringLiteral("\r\n");
    }
    write(out + QStringLiteral("/mojidata.txt"), data);
    write(out + QStringLiteral("/mojiname.txt"), index);
    // The favourites and tree.txt are copied unchanged from the 30 MB collection.
    write(out + QStringLiteral("/mydata.txt"), readText(big + QStringLiteral("/mydata.txt")));
    write(out + QStringLiteral("/tree.txt"), readText(big + QStringLiteral("/tree.txt")));
    std::printf("%lld pictures in %s\n", qlonglong(count), qPrintable(out));
    return 0;
}
