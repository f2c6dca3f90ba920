// Rewrites one file with two versions of a text in turn until it is killed,
// so that a test can kill it at any moment and look at what is left.
//   helper_rewrite <target> <source> <prefix> <suffix> <first>
// The versions are the text of source, and prefix + that text + suffix;
// <first> (0 or 1) says which one is written first. Prints "ready" once the
// source is read and "done <n> <ms>" after each rewrite.
#include "core/fileio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: helper_rewrite <target> <source> <prefix> <suffix> <first>\n");
        return 2;
    }
    const QString target = args.at(1);
    kurvel::fileio::ReadResult source = kurvel::fileio::readWhole(args.at(2));
    if (!source.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(source.error));
        return 2;
    }
    const QString versions[2] = {source.text, args.at(3) + source.text + args.at(4)};
    const int first = args.at(5).toInt();
    std::printf("ready\n");
    std::fflush(stdout);

    QElapsedTimer clock;
    for (qint64 n = 0;; ++n) {
        clock.start();
        const QString err = kurvel::fileio::rewrite(target, versions[(n + first) % 2]);
        if (!err.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        std::printf("done %lld %lld\n", static_cast<long long>(n), static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
    }
}
