// What the program does with its arguments before a window would open.
#include "core/commandline.h"

#include <QTest>

using namespace kurvel;
using namespace Qt::StringLiterals;

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
};

void TestCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a part of standard output
    QTest::addColumn<QString>("err"); // a part of standard error

    QTest::newRow("nothing: the window starts") << QStringList {} << false << 0 << QString() << QString();
    QTest::newRow("Qt's own options: the window starts")
        << QStringList {u"-platform"_s, u"offscreen"_s} << false << 0 << QString() << QString();
    QTest::newRow("--version") << QStringList {u"--version"_s} << true << 0 << u"Kurvel 1.10\n"_s << QString();
    QTest::newRow("-v") << QStringList {u"-v"_s} << true << 0 << u"Kurvel 1.10\n"_s << QString();
    QTest::newRow("--help") << QStringList {u"--help"_s} << true << 0 << u"使い方: kurvel"_s << QString();
    QTest::newRow("-h") << QStringList {u"-h"_s} << true << 0 << u"--version"_s << QString();
    QTest::newRow("unknown option") << QStringList {u"--frobnicate"_s} << true << 2 << QString()
                                    << u"不明なオプションです: --frobnicate"_s;
    QTest::newRow("unknown command") << QStringList {u"sing"_s} << true << 2 << QString()
                                     << u"不明なコマンドです: sing"_s;
    QTest::newRow("help wins over a command")
        << QStringList {u"sing"_s, u"--help"_s} << true << 0 << u"使い方"_s << QString();
}

void TestCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, handled);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const commandline::Outcome o = commandline::run(QStringList {u"kurvel"_s} + arguments);
    QCOMPARE(o.handled, handled);
    QCOMPARE(o.exitCode, exitCode);
    QVERIFY2(out.isEmpty() ? o.out.isEmpty() : o.out.contains(out), qPrintable(o.out));
    QVERIFY2(err.isEmpty() ? o.err.isEmpty() : o.err.contains(err), qPrintable(o.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
