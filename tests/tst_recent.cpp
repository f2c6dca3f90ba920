// The recently used pictures' file: what reads back, and which lines make it
// damaged (and so set aside rather than written over).
#include "core/codec.h"
#include "store/recent.h"
#include "testsupport_core.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kurvel;

class TestRecent : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void recordCountsAndKeepsTheNewestFirst();
    void unreadableFileIsNeverWrittenOver();
};

// Each row gives a file's text, how many entries parse returns, and the number, counted from 1, of
// the first line it rejects; 0 means none. Any rejected line leaves no entries at all.
void TestRecent::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("badLine");
    // An accepted file begins with this heading, and every line in it ends with CR LF.
    const QString head = QStringLiteral("Kurvel recent 1\r\n");
    QTest::newRow("empty list") << head << 0 << 0;
    QTest::newRow("two entries") << head
            + QStringLiteral("2\t2026-01-02T03:04:05\tM\t猫\r\n1\t2026-01-01T00:00:00\tF\t犬\r\n")
                                 << 2 << 0;
    // A title that holds a tab still reads as one entry and formats back to the same text.
    QTest::newRow("a tab inside the title") << head + QStringLiteral("1\t2026-01-01T00:00:00\tM\ta\tb\r\n") << 1 << 0;
    QTest::newRow("no heading") << QStringLiteral("1\t2026-01-01T00:00:00\tM\t猫\r\n") << 0 << 1;
    QTest::newRow("another program's file") << QStringLiteral("[MojieName=猫]\r\n") << 0 << 1;
    QTest::newRow("count zero") << head + QStringLiteral("0\t2026-01-01T00:00:00\tM\t猫\r\n") << 0 << 2;
    QTest::newRow("count not a number") << head + QStringLiteral("x\t2026-01-01T00:00:00\tM\t猫\r\n") << 0 << 2;
    QTest::newRow("no time") << head + QStringLiteral("1\t昨日\tM\t猫\r\n") << 0 << 2;
    QTest::newRow("unknown file kind") << head + QStringLiteral("1\t2026-01-01T00:00:00\tX\t猫\r\n") << 0 << 2;
    QTest::newRow("empty title") << head + QStringLiteral("1\t2026-01-01T00:00:00\tM\t\r\n") << 0 << 2;
    QTest::newRow("an empty line inside") << head + QStringLiteral("\r\n1\t2026-01-01T00:00:00\tM\t猫\r\n") << 0 << 2;
    QTest::newRow("LF line ends") << QStringLiteral("Kurvel recent 1\n1\t2026-01-01T00:00:00\tM\t猫\n") << 0 << 1;
}

void TestRecent::parse()
{
    QFETCH(QString, text);
    QFETCH(int, entries);
    QFETCH(int, badLine);
    // Starts at -1, so the comparison shows that parse stored a value, 0 included.
    qsizetype bad = -1;
    const QList<recent::Entry> read = recent::parse(text, &bad);
    QCOMPARE(bad, qsizetype(badLine));
    QCOMPARE(read.size(), qsizetype(entries));
    // What reads back writes the same text again.
    if (badLine == 0)
        QCOMPARE(recent::format(read), text);
}

// Recording the same title and flag again raises its count and moves it to the front with the new
// time. The same title with the other flag is a separate entry, marked F instead of M.
void TestRecent::recordCountsAndKeepsTheNewestFirst()
{
    QTemporaryDir dir;
    recent::RecentList list;
    QVERIFY(list.load(dir.path()).isEmpty());
    const QDateTime t0(QDate(2026, 1, 1), QTime(9, 0));
    QVERIFY(list.record(QStringLiteral("猫"), false, t0).isEmpty());
    QVERIFY(list.record(QStringLiteral("猫"), true, t0.addSecs(1)).isEmpty());
    QVERIFY(list.record(QStringLiteral("犬"), false, t0.addSecs(2)).isEmpty());
    QVERIFY(list.record(QStringLiteral("猫"), false, t0.addSecs(3)).isEmpty());
    // Each record call has already written the file, encoded as SJIS, newest first: count, time, M
    // or F, then the title.
    const QByteArray file = test::readBytes(dir.filePath(QStringLiteral("recent.txt")));
    QCOMPARE(file,
        test::sjis(
            QStringLiteral("Kurvel recent 1\r\n2\t2026-01-01T09:00:03\tM\t猫\r\n1\t2026-01-01T09:00:02\tM\t犬\r\n"
                           "1\t2026-01-01T09:00:01\tF\t猫\r\n")));
    // A second list loading the same directory must read back exactly the entries the first one
    // holds.
    recent::RecentList again;
    QVERIFY(again.load(dir.path()).isEmpty());
    QCOMPARE(again.entries(), list.entries());

    // Only so many are kept: the oldest go.
    for (int i = 0; i < recent::MaxEntries; ++i)
        QVERIFY(again.record(QString::number(i), false, t0).isEmpty());
    // The new entries all carry t0, older than the three entries kept before, yet those three
    // went. Entries are dropped by order of recording, not by their stored time.
    QCOMPARE(again.entries().size(), recent::MaxEntries);
    QCOMPARE(again.entries().last().title, QStringLiteral("0"));
}

// A directory standing at the file's path cannot be read as the list. load returns a message, a
// later record reports nothing, and the directory is left in place.
void TestRecent::unreadableFileIsNeverWrittenOver()
{
    // Something there that cannot be read as the list: said, and left alone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recent.txt"));
    // mkpath creates recent.txt as a directory with a child inside it, so it is not empty.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    recent::RecentList list;
    const QString said = list.load(dir.path());
    QVERIFY2(said.contains(QStringLiteral("最近使った文字絵の記録なしで続けます")), qPrintable(said));
    QVERIFY(list.record(QStringLiteral("猫"), false, QDateTime::currentDateTime()).isEmpty());
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    // The session still has its list.
    QCOMPARE(list.entries().size(), 1);
}

QTEST_GUILESS_MAIN(TestRecent)
#include "tst_recent.moc"
