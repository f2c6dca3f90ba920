// What the program does with its arguments before a window would open.
#include "core/commandline.h"
#include "testsupport_core.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kurvel;
using namespace Qt::StringLiterals;

// Tests for commandline::run, which decides from the arguments whether the program answers by
// itself or lets the window start; each case checks the handled flag, the exit code and both
// output texts of the returned Outcome.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void exportTitles_data();
    void exportTitles();
};

// Each row is one argument list and the Outcome expected for it: handled false means the window
// starts, exit code 0 with output means version or help was printed, and exit code 2 marks a usage
// error reported on standard error.
void TestCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a part of standard output
    QTest::addColumn<QString>("err"); // a part of standard error

    // With no arguments nothing is handled and both streams stay empty, so startup goes on to the
    // window.
    QTest::newRow("nothing: the window starts") << QStringList {} << false << 0 << QString() << QString();
    // Options meant for Qt itself, such as the platform choice, pass through instead of being
    // rejected as unknown.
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
    // A known option alone is still a usage error, because a handled run needs a command.
    QTest::newRow("an option without a command")
        << QStringList {u"--data"_s, u"/tmp"_s} << true << 2 << QString() << u"コマンドがありません"_s;
    QTest::newRow("import without a path") << QStringList {u"import"_s} << true << 2 << QString() << u"import"_s;
    QTest::newRow("export without its options")
        << QStringList {u"export"_s, u"out.mlt"_s} << true << 2 << QString() << u"--format"_s;
    // Help takes precedence even after an unknown command, so the exit code is 0 and standard
    // error stays empty.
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
    // The program name is put in front because run reads the arguments as main receives them, name
    // first.
    const commandline::Outcome o = commandline::run(QStringList {u"kurvel"_s} + arguments);
    QCOMPARE(o.handled, handled);
    QCOMPARE(o.exitCode, exitCode);
    // An empty expected part demands an empty stream; otherwise the stream need only contain it.
    // The actual text is printed when the check fails.
    QVERIFY2(out.isEmpty() ? o.out.isEmpty() : o.out.contains(out), qPrintable(o.out));
    QVERIFY2(err.isEmpty() ? o.err.isEmpty() : o.err.contains(err), qPrintable(o.err));
}

void TestCommandLine::exportTitles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("titles"); // the list file, UTF-8
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("written"); // the output file; empty: none
    QTest::addColumn<QString>("err"); // a part of standard error

    // Expected MLT for the list 黒猫 then 猫: the pages follow the list, not the collection, are
    // joined by a [SPLIT] line with CR LF, and the last page loses its final line end.
    const QByteArray mlt = test::sjis(u"(=ﾟωﾟ)ﾉ\r\n[SPLIT]\r\n  ∧＿∧\r\n （ΦωΦ）"_s);
    QTest::newRow("MLT, in the list's order") << u"mlt"_s << u"黒猫\n猫\n"_s.toUtf8() << 0 << mlt << u"2枚"_s;
    // The byte order mark is dropped, and CR LF or a missing last line end read the same, so this
    // list gives the same bytes as the row before.
    QTest::newRow("list with CR LF and a byte order mark, no final line end")
        << u"mlt"_s << QByteArray("\xEF\xBB\xBF") + u"黒猫\r\n猫"_s.toUtf8() << 0 << mlt << u"2枚"_s;
    QTest::newRow("AST, named by title") << u"ast"_s << u"猫\n"_s.toUtf8() << 0
                                         << test::sjis(u"[AA][猫]\r\n  ∧＿∧\r\n （ΦωΦ）"_s) << u"1枚"_s;
    // One unknown title fails the whole export with exit code 1 and no file, although the other
    // title exists; standard error names the missing one.
    QTest::newRow("a title with no record: nothing written")
        << u"mlt"_s << u"猫\n犬\n"_s.toUtf8() << 1 << QByteArray() << u"犬"_s;
    QTest::newRow("unknown format") << u"txt"_s << u"猫\n"_s.toUtf8() << 2 << QByteArray() << u"txt"_s;
}

// The pictures come out as a template file, exactly as its writers write it.
void TestCommandLine::exportTitles()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, titles);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, written);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The collection holds 猫 before 黒猫, the reverse of the first list, so the MLT rows prove the
    // output order comes from the list.
    test::writeBytes(dir.filePath(u"mojidata.txt"_s),
        test::sjis(test::record(u"猫"_s, u"  ∧＿∧\r\n （ΦωΦ）\r\n"_s) + test::record(u"黒猫"_s, u"(=ﾟωﾟ)ﾉ\r\n"_s)));
    test::writeBytes(dir.filePath(u"titles.txt"_s), titles);
    const QString out = dir.filePath(u"out.file"_s);
    // The output path is the last argument, after the options.
    const commandline::Outcome o = commandline::run({u"kurvel"_s, u"--data"_s, dir.path(), u"export"_s, u"--format"_s,
        format, u"--titles"_s, dir.filePath(u"titles.txt"_s), out});
    QVERIFY(o.handled);
    QCOMPARE(o.exitCode, exitCode);
    QVERIFY2(o.err.contains(err), qPrintable(o.err));
    QCOMPARE(o.out, QString());
    // The output file must exist exactly when bytes are expected, so a failed export leaves no
    // file behind.
    QCOMPARE(QFileInfo::exists(out), !written.isEmpty());
    QCOMPARE(test::readBytes(out), written);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
