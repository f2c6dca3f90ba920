// Writes a file over and over until it is killed, so that a test can kill it
// at any moment and look at what is left.
//   helper_rewrite <target> <source> <prefix> <suffix> <first> [<mode>]
// The versions are the text of source, and prefix + that text + suffix;
// <first> (0 or 1) says which one is written first. Modes:
//   rewrite        rewrite target with the versions in turn (the default)
//   pair:<second>  the same, and with each version rewrite <second> to
//                  "v0" or "v1" + CR LF first, both in one step
//   append:<file>  append the text of <file> to target each time
// Prints "ready" once the source is read and "done <n> <ms>" after each step.
#include "core/fileio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>

using namespace kurvel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6 && args.size() != 7) {
        std::fprintf(stderr, "usage: helper_rewrite <target> <source> <prefix> <suffix> <first> [<mode>]\n");
        return 2;
    }
    const QString target = args.at(1);
    fileio::ReadResult source = fileio::readWhole(args.at(2));
    if (!source.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(source.error));
        return 2;
    }
    const QString versions[2] = {source.text, args.at(3) + source.text + args.at(4)};
    const int first = args.at(5).toInt();
    const QString mode = args.value(6, QStringLiteral("rewrite"));
    const QString pairPrefix = QStringLiteral("pair:");
    const QString appendPrefix = QStringLiteral("append:");
    fileio::ReadResult added;
    if (mode.startsWith(appendPrefix))
        added = fileio::readWhole(mode.mid(appendPrefix.size()));
    if (!added.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(added.error));
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    QElapsedTimer clock;
    for (qint64 n = 0;; ++n) {
        clock.start();
        const int v = int((n + first) % 2);
        QString err;
        if (mode.startsWith(pairPrefix)) {
            err = fileio::writeTogether(
                {{mode.mid(pairPrefix.size()), QStringLiteral("v%1\r\n").arg(v)}, {target, versions[v]}});
        } else if (mode.startsWith(appendPrefix)) {
            err = fileio::append(target, added.text, true);
        } else {
            err = fileio::rewrite(target, versions[v]);
        }
        if (!err.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        std::printf("done %lld %lld\n", static_cast<long long>(n), static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
    }
}
