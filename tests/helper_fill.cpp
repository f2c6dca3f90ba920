// Fills new folders with the files a first start copies, one after another,
// until it is killed, so that a test can kill a first start at any moment.
//   helper_fill <from> <into>
// Fills <into>/0, <into>/1, ... from <from>. Prints "ready" before the first
// and "done <n>" after each.
#include "core/places.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace kurvel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: helper_fill <from> <into>\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 n = 0;; ++n) {
        const QString to = args.at(2) + QLatin1Char('/') + QString::number(n);
        if (const QString err = places::fill(args.at(1), to, places::firstStartFiles()); !err.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        std::printf("done %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
