// The size of a picture as a board counts a post.
#include "core/codec.h"
#include "core/postsize.h"
#include "testsupport_core.h"

#include <QTest>

using namespace kurvel;
using postsize::Board;

class TestPostSize : public QObject
{
    Q_OBJECT

private slots:
    void measure_data();
    void measure();
};

void TestPostSize::measure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("unencodable");

    // Board values go into int columns and are turned back into a Board in measure, so each row
    // names one of the two boards.
    const int ch2 = int(Board::TwoChannel);
    const int shita = int(Board::Shitaraba);
    QTest::newRow("empty") << QString() << ch2 << 0 << 0 << QString();
    QTest::newRow("ASCII, one byte each") << QStringLiteral("(^^)") << ch2 << 4 << 1 << QString();
    QTest::newRow("full-width, two bytes each") << QStringLiteral("∧＿∧") << ch2 << 6 << 1 << QString();
    QTest::newRow("half-width katakana, one byte each") << QStringLiteral("ｼｮﾎﾞｰﾝ") << ch2 << 6 << 1 << QString();
    // Two lines: "ab" CR LF "cd".
    QTest::newRow("CR LF on a 2ch-style board: 6 bytes")
        << QStringLiteral("ab\r\ncd") << ch2 << 4 + 6 << 2 << QString();
    // The same text on the other board: 4 characters and one break at 4 bytes give 8, where the
    // 2ch-style row gives 4 + 6 = 10.
    QTest::newRow("CR LF on したらば: 4 bytes") << QStringLiteral("ab\r\ncd") << shita << 4 + 4 << 2 << QString();
    // Both breaks are counted at 6 bytes each (4 + 12 = 16), yet the trailing one starts no third
    // line.
    QTest::newRow("a break at the end ends the last line")
        << QStringLiteral("ab\r\ncd\r\n") << ch2 << 4 + 12 << 2 << QString();
    // Each break counts even with nothing between two of them: two breaks at 4 bytes plus "x" give
    // 9 bytes over 3 lines.
    QTest::newRow("empty lines are lines") << QStringLiteral("\r\n\r\nx") << shita << 1 + 8 << 3 << QString();
    // A lone LF and a lone CR each cost a full 6-byte break: 3 letters plus 2 × 6 give 15 bytes
    // over 3 lines.
    QTest::newRow("lone LF and lone CR are breaks too") << QStringLiteral("a\nb\rc") << ch2 << 3 + 12 << 3 << QString();
    QTest::newRow("the input method's 〜 is stored as ～") << QStringLiteral("〜") << ch2 << 2 << 1 << QString();
    // The snowman costs 7 bytes as its reference, so "a☃b" measures 1 + 7 + 1 = 9, and the snowman
    // is named in unencodable.
    QTest::newRow("unencodable: counted as its character reference")
        << QStringLiteral("a☃b") << ch2 << 1 + 7 + 1 << 1 << QStringLiteral("☃");
    // A character outside the BMP costs 9 bytes. Used twice, it is still named only once in
    // unencodable.
    QTest::newRow("unencodable beyond the BMP, twice")
        << QStringLiteral("😀\r\n😀") << shita << 9 + 4 + 9 << 2 << QStringLiteral("😀");
    // A byte that is no CP932 character goes back out as that byte.
    QTest::newRow("a byte kept as it was") << codec::decode("\xFD|") << ch2 << 2 << 1 << QString();
}

// Runs each row through postsize::measure and checks the byte count, the line count and the
// characters the board's encoding could not take.
void TestPostSize::measure()
{
    QFETCH(QString, text);
    QFETCH(int, board);
    QFETCH(int, bytes);
    QFETCH(int, lines);
    QFETCH(QString, unencodable);
    const postsize::Size size = postsize::measure(text, Board(board));
    QCOMPARE(size.bytes, qsizetype(bytes));
    QCOMPARE(size.lines, qsizetype(lines));
    QCOMPARE(size.unencodable, unencodable);
}

QTEST_GUILESS_MAIN(TestPostSize)
#include "tst_postsize.moc"
