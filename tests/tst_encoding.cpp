// Telling the encoding of a file apart: a short CP932 file of half-width
// katakana is often valid UTF-8 too, and must still be read as CP932.
#include "core/codec.h"
#include "core/dataform.h"
#include "core/encoding.h"
#include "store/import.h"
#include "testsupport_core.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace kurvel;
using namespace kurvel::test;
using encoding::Kind;

// Tests of how an encoding is detected, imported and read. encoding::detect must pick CP932 for
// files without a byte order mark whose bytes also happen to be valid UTF-8 (short runs of
// half-width katakana), keep UTF-8 for real UTF-8, and let a byte order mark decide.
// import::prepareBytes must keep CP932, convert UTF-8 to CP932, or refuse with a message naming
// the file and each character CP932 cannot hold. The corpus check runs detection over whole
// collections, each record and each katakana run in both encodings, collecting every mismatch
// before failing. dataform::readFile reading in pieces must match dataform::read on the whole
// bytes.
Q_DECLARE_METATYPE(kurvel::encoding::Kind)

namespace {

// The UTF-8 byte order mark, put in front of UTF-8 rows that detect must report as Kind::Utf8Bom;
// the text decoded from them leaves it out.
const QByteArray Utf8Bom("\xEF\xBB\xBF");
// A small record with CRLF line ends and full-width and half-width characters, used both as CP932
// through sjis and as UTF-8.
const QString Art = QStringLiteral("[MojieName=猫]\r\n  ∧＿∧\r\n （´∀｀）ﾉ\r\n[END]\r\n");

// The mark FF FE, then the text as UTF-16LE: "a" gives FF FE 61 00.
QByteArray utf16LE(const QString &text)
{
    return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text));
}
// The mark FE FF, then big-endian UTF-16: "a" gives FE FF 00 61.
QByteArray utf16BE(const QString &text)
{
    return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text));
}

// True when the whole array decodes as UTF-8 with no error; an empty array counts as UTF-8.
bool isUtf8(const QByteArray &bytes)
{
    // Stateless, or a character cut at the end would be waited for, not reported.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = d(bytes); // decodes only when read
    return !d.hasError();
}

// True when every byte is below 0x80, and so for an empty array too; such bytes read the same in
// CP932 and in UTF-8.
bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    void detect_data();
    void detect();
    void import_data();
    void import();
    void corpus();
    void readFileInPieces_data();
    void readFileInPieces();
};

// Each row holds the file's bytes, the kind detect must find, and the text decode must give for
// that kind.
void TestEncoding::detect_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text"); // what decode gives for the kind found

    // Only ASCII and half-width katakana: the text whose CP932 bytes most often pass as UTF-8.
    const QString kana = QStringLiteral("[MojieName=ﾎｰﾑｽﾃｲ]\r\nﾔｯﾎｰ ﾉｿﾉｿ\r\nﾈｺ\r\n[END]\r\n");
    const QString halfWidthArt = QStringLiteral("::::ﾄ､::::ﾍ､,,_:::\r\n ﾒｿﾍ､:::::ﾆｲ::'\r\n");
    // Bytes that mostly form no CP932 character; the expected text is what codec::decode makes of
    // them, so encoding::decode must agree with codec.
    const QByteArray raw("\x81\x7F\xA0\xFD|\x88\r\n");

    // With no bytes to decide on, and with pure ASCII, the answer is CP932.
    QTest::newRow("empty") << QByteArray() << Kind::Cp932 << QString();
    QTest::newRow("ASCII") << QByteArray("[MojieName=a]\r\nb\r\n[END]\r\n") << Kind::Cp932
                           << QStringLiteral("[MojieName=a]\r\nb\r\n[END]\r\n");
    QTest::newRow("CP932 art") << sjis(Art) << Kind::Cp932 << Art;
    QTest::newRow("CP932 bytes that are no character") << raw << Kind::Cp932 << codec::decode(raw);
    // Each of these is valid UTF-8 as well.
    QTest::newRow("CP932 ﾂｰ, in UTF-8 °") << sjis(QStringLiteral("ﾂｰ")) << Kind::Cp932 << QStringLiteral("ﾂｰ");
    QTest::newRow("CP932 ﾎｰﾑｽ, in UTF-8 Greek and Cyrillic")
        << sjis(QStringLiteral("ﾎｰﾑｽ")) << Kind::Cp932 << QStringLiteral("ﾎｰﾑｽ");
    QTest::newRow("CP932 ﾎｲ ﾐｶ ﾂｴ, in UTF-8 β ж ´ that CP932 has")
        << sjis(QStringLiteral("ﾎｲ ﾐｶ ﾂｴ")) << Kind::Cp932 << QStringLiteral("ﾎｲ ﾐｶ ﾂｴ");
    // Per its name, the trailing byte leaves a UTF-8 sequence unfinished; CP932 is still expected.
    QTest::newRow("CP932 ﾂｰﾂ, in UTF-8 ° and a cut character")
        << sjis(QStringLiteral("ﾂｰﾂ")) << Kind::Cp932 << QStringLiteral("ﾂｰﾂ");
    QTest::newRow("CP932 record of half-width katakana") << sjis(kana) << Kind::Cp932 << kana;
    QTest::newRow("CP932 half-width art") << sjis(halfWidthArt) << Kind::Cp932 << halfWidthArt;
    QTest::newRow("CP932 rare kanji and katakana, in UTF-8 one kanji")
        << sjis(QStringLiteral("辷ｰ")) << Kind::Cp932 << QStringLiteral("辷ｰ");

    QTest::newRow("UTF-8 art") << Art.toUtf8() << Kind::Utf8 << Art;
    QTest::newRow("UTF-8 record of half-width katakana") << kana.toUtf8() << Kind::Utf8 << kana;
    QTest::newRow("UTF-8 half-width art") << halfWidthArt.toUtf8() << Kind::Utf8 << halfWidthArt;
    const QString smiles = QStringLiteral("(´・ω・`) (´Д｀) °ω°");
    QTest::newRow("UTF-8 kaomoji with Latin-1, Greek and Cyrillic") << smiles.toUtf8() << Kind::Utf8 << smiles;
    const QString snowman = QStringLiteral("[MojieName=雪]\r\n☃\r\n[END]\r\n");
    QTest::newRow("UTF-8 with a character CP932 cannot hold") << snowman.toUtf8() << Kind::Utf8 << snowman;
    const QString emoji = QStringLiteral("[MojieName=顔]\r\n😀\r\n[END]\r\n");
    QTest::newRow("UTF-8 emoji") << emoji.toUtf8() << Kind::Utf8 << emoji;
    // The appended CP932 line makes the whole file invalid as UTF-8, so all of it, the UTF-8 part
    // included, is read as CP932.
    QTest::newRow("UTF-8 art, then a CP932 line")
        << Art.toUtf8() + sjis(QStringLiteral("ア\r\n")) << Kind::Cp932
        << codec::decode(QByteArray(Art.toUtf8() + sjis(QStringLiteral("ア\r\n"))));
    // chopped(1) drops the last byte of the three-byte UTF-8 form of 猫, so the file ends inside a
    // character and falls back to CP932.
    QTest::newRow("UTF-8 art cut inside its last character")
        << (Art + QStringLiteral("猫")).toUtf8().chopped(1) << Kind::Cp932
        << codec::decode((Art + QStringLiteral("猫")).toUtf8().chopped(1));

    // The mark alone decides, even when the rest is ASCII.
    QTest::newRow("UTF-8 with BOM") << Utf8Bom + Art.toUtf8() << Kind::Utf8Bom << Art;
    QTest::newRow("UTF-8 with BOM, ASCII") << Utf8Bom + QByteArray("a\r\n") << Kind::Utf8Bom << QStringLiteral("a\r\n");
    QTest::newRow("UTF-16 LE") << utf16LE(Art) << Kind::Utf16LE << Art;
    QTest::newRow("UTF-16 BE") << utf16BE(Art) << Kind::Utf16BE << Art;
    QTest::newRow("UTF-16 LE of half-width katakana") << utf16LE(kana) << Kind::Utf16LE << kana;
}

// The message names both kinds; then decoding with the kind found must give the row's text.
void TestEncoding::detect()
{
    QFETCH(QByteArray, file);
    QFETCH(Kind, kind);
    QFETCH(QString, text);

    const Kind found = encoding::detect(file);
    QVERIFY2(
        found == kind, qPrintable(QStringLiteral("%1, expected %2").arg(encoding::name(found), encoding::name(kind))));
    QCOMPARE(encoding::decode(file, found), text);
}

// appended is the CP932 bytes the prepared text encodes to; refused holds '|'-separated pieces the
// error must contain, and empty means the file is imported.
void TestEncoding::import_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("appended"); // as it goes into mojidata.txt
    QTest::addColumn<QString>("refused"); // what the message names; "" when imported

    // The expected bytes equal the input, so CP932 records of half-width katakana pass through
    // unchanged.
    const QByteArray kanaRecord = sjis(record(QStringLiteral("ﾎｰﾑｽ"), QStringLiteral("ﾂｰ ﾎｲ ﾐｶ ﾂｴ\r\n")));
    QTest::newRow("CP932 ﾂｰ kept") << sjis(QStringLiteral("ﾂｰ")) << sjis(QStringLiteral("ﾂｰ")) << QString();
    QTest::newRow("CP932 ﾎｰﾑｽ kept") << sjis(QStringLiteral("ﾎｰﾑｽ")) << sjis(QStringLiteral("ﾎｰﾑｽ")) << QString();
    QTest::newRow("CP932 ﾂｰﾂ kept") << sjis(QStringLiteral("ﾂｰﾂ")) << sjis(QStringLiteral("ﾂｰﾂ")) << QString();
    QTest::newRow("CP932 record of half-width katakana kept") << kanaRecord << kanaRecord << QString();
    // The expected bytes show the wave dash 〜 of the UTF-8 input turned into the full-width tilde
    // ～.
    QTest::newRow("UTF-8 converted, input variants mapped")
        << record(QStringLiteral("新"), QStringLiteral("〜ｼﾝ～\r\n")).toUtf8()
        << sjis(record(QStringLiteral("新"), QStringLiteral("～ｼﾝ～\r\n"))) << QString();
    // The message names the encoding in brackets and each character CP932 cannot hold with its
    // code point.
    QTest::newRow("UTF-8 snowman refused") << record(QStringLiteral("雪"), QStringLiteral("☃\r\n")).toUtf8()
                                           << QByteArray() << QStringLiteral("（UTF-8）にはShift-JIS|☃ (U+2603)");
    QTest::newRow("UTF-8 with BOM, emoji refused")
        << Utf8Bom + record(QStringLiteral("顔"), QStringLiteral("😀\r\n")).toUtf8() << QByteArray()
        << QStringLiteral("（UTF-8 (BOM付き)）|😀 (U+1F600)");
    QTest::newRow("UTF-16 BE hangul refused") << utf16BE(record(QStringLiteral("a"), QStringLiteral("한\r\n")))
                                              << QByteArray() << QStringLiteral("（UTF-16BE）|한 (U+D55C)");
}

// On success the error is empty and the text encodes to the expected bytes; on refusal the text is
// empty and the error names the path and each piece.
void TestEncoding::import()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, appended);
    QFETCH(QString, refused);

    // A non-ASCII path, which the message must carry as given.
    const QString path = QStringLiteral("/外/追加.txt");
    const import::Prepared p = import::prepareBytes(file, path);
    if (refused.isEmpty()) {
        QCOMPARE(p.error, QString());
        QCOMPARE(codec::encode(p.text).bytes, appended);
        return;
    }
    QCOMPARE(p.text, QString());
    QVERIFY2(p.error.contains(path), qPrintable(p.error));
    for (const QString &named : refused.split(QLatin1Char('|')))
        QVERIFY2(p.error.contains(named), qPrintable(p.error));
}

void TestEncoding::corpus()
{
    // The collections whole and every record alone, in CP932 and in UTF-8;
    // and the runs of half-width katakana and ASCII in them, the text that is
    // most often valid UTF-8 in CP932.
    static const QRegularExpression kanaRun(QStringLiteral(
        "[\\x{20}-\\x{7E}\\x{FF61}-\\x{FF9F}]*[\\x{FF61}-\\x{FF9F}][\\x{20}-\\x{7E}\\x{FF61}-\\x{FF9F}]*"));
    // Records end at each "[END]\r\n": "A[END]\r\nB" gives "A[END]\r\n" (bytes 0 to 8) and then
    // "B" up to the end.
    const QByteArray end("[END]\r\n");
    QElapsedTimer clock;
    clock.start();
    QStringList wrong;
    // Counted only for the summary line and the closing checks.
    int records = 0, ascii = 0, runs = 0, runsUtf8 = 0;
    // Each distinct run is checked once across all three files.
    QSet<QString> seen;
    // Mismatches are gathered rather than failing at once, so one run reports the count and the
    // first ten.
    const auto expect = [&wrong](const QByteArray &bytes, Kind kind, const QString &what) {
        const Kind found = encoding::detect(bytes);
        if (found != kind)
            wrong << QStringLiteral("%1: %2").arg(what, encoding::name(found));
    };
    for (const char *name : {"mojidata.txt", "mydata.txt", "big/mojidata.txt"}) {
        const QByteArray bytes = readBytes(corpusDir() + QLatin1Char('/') + QLatin1String(name));
        QVERIFY2(!bytes.isEmpty(), name);
        // The whole file as stored is CP932; decoded and written again as UTF-8 it must be found
        // as UTF-8.
        expect(bytes, Kind::Cp932, QLatin1String(name) + QStringLiteral(" in CP932"));
        expect(codec::decode(bytes).toUtf8(), Kind::Utf8, QLatin1String(name) + QStringLiteral(" in UTF-8"));
        int index = 0;
        for (qsizetype from = 0; from < bytes.size();) {
            const qsizetype at = bytes.indexOf(end, from);
            const qsizetype to = at < 0 ? bytes.size() : at + end.size();
            const QByteArray cp932 = bytes.sliced(from, to - from);
            from = to;
            ++records;
            ++index;
            const QString text = codec::decode(cp932);
            const QString what
                = QStringLiteral("%1 record %2 \"%3\"").arg(QLatin1String(name)).arg(index).arg(text.left(40));
            expect(cp932, Kind::Cp932, what + QStringLiteral(" in CP932"));
            // An ASCII record has the same bytes in both encodings, so only the CP932 check
            // applies.
            if (isAscii(cp932)) {
                ++ascii;
                continue;
            }
            expect(text.toUtf8(), Kind::Utf8, what + QStringLiteral(" in UTF-8"));

            // Each match is a stretch of printable ASCII and half-width katakana (U+FF61 to
            // U+FF9F) holding at least one katakana.
            for (auto it = kanaRun.globalMatch(text); it.hasNext();) {
                const QString run = it.next().captured();
                if (seen.contains(run))
                    continue;
                seen.insert(run);
                ++runs;
                const QByteArray runBytes = sjis(run);
                // Counts the runs whose CP932 bytes also decode as UTF-8: the cases detection must
                // still call CP932.
                runsUtf8 += isUtf8(runBytes) ? 1 : 0;
                expect(runBytes, Kind::Cp932, QStringLiteral("\"%1\" in CP932").arg(run));
                expect(run.toUtf8(), Kind::Utf8, QStringLiteral("\"%1\" in UTF-8").arg(run));
            }
        }
    }
    qInfo("%d records (%d pure ASCII), %d runs of half-width katakana (%d of them valid UTF-8 in CP932) in %lld ms",
        records, ascii, runs, runsUtf8, static_cast<long long>(clock.elapsed()));
    QVERIFY2(wrong.isEmpty(),
        qPrintable(
            QStringLiteral("%1 wrong, first: %2").arg(wrong.size()).arg(wrong.mid(0, 10).join(QStringLiteral("; ")))));
    // Guards against a corpus that is missing or cut short.
    QVERIFY(records > 4000);
    // Otherwise none of the runs is valid UTF-8 as well, and they show nothing.
    QVERIFY(runsUtf8 > 0);
}

QTEST_GUILESS_MAIN(TestEncoding)
// A data file read in pieces gives what reading it whole gives, wherever the
// pieces end.
void TestEncoding::readFileInPieces_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: the 30 MB collection
    // The piece size in bytes handed to readFile.
    QTest::addColumn<qsizetype>("piece");
    QTest::addColumn<Kind>("kind");

    const QByteArray art = sjis(Art);
    QByteArray mixed;
    // 40 copies, so the file spans many pieces even at 200 bytes.
    for (int i = 0; i < 40; ++i)
        mixed
            += art + QByteArray("\x81\n\x88\xA0\xEB\x40|\xF0\x40\r\n", 12); // stray, unassigned and user-defined bytes
    // 20 ASCII records, so the first pieces hold nothing that tells the encoding apart.
    const QByteArray ascii = QByteArray("[MojieName=a]\r\nb\r\n[END]\r\n").repeated(20);
    // Several piece sizes, so the piece ends fall at different places in the characters and line
    // ends.
    for (const qsizetype piece : {7, 16, 61, 64, 65, 200}) {
        const QString p = QString::number(piece);
        QTest::newRow(qPrintable(u"CP932 art, pieces of " + p)) << mixed << piece << Kind::Cp932;
        QTest::newRow(qPrintable(u"ASCII first, CP932 after it, pieces of " + p))
            << ascii + art << piece << Kind::Cp932;
        QTest::newRow(qPrintable(u"UTF-8 all through, pieces of " + p))
            << QByteArray(ascii + Art.toUtf8()).repeated(3) << piece << Kind::Utf8;
        // The CP932 art makes the whole file invalid as UTF-8, so CP932 is expected although the
        // rest is UTF-8.
        QTest::newRow(qPrintable(u"UTF-8 after a CP932 first piece, pieces of " + p))
            << art + Art.toUtf8() << piece << Kind::Cp932;
        QTest::newRow(qPrintable(u"LF only, pieces of " + p))
            << QByteArray(mixed).replace("\r\n", "\n") << piece << Kind::Cp932;
        // A 300-byte line is longer than every piece size here and ends in a two-byte CP932
        // character.
        QTest::newRow(qPrintable(u"a line longer than a piece, pieces of " + p))
            << art + QByteArray(300, 'x') + "\x82\xA0\r\n" + art << piece << Kind::Cp932;
    }
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(Art.repeated(5)))
        << qsizetype(16) << Kind::Utf16LE;
    // An empty file column selects the corpus file instead of a written one.
    QTest::newRow("the 30 MB collection, pieces of 1 MB") << QByteArray() << qsizetype(1 << 20) << Kind::Cp932;
}

// The row's bytes go to a temporary file, or the corpus is read; readFile in pieces must then
// match read on the whole bytes in kind, lfOnly and text.
void TestEncoding::readFileInPieces()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, piece);
    QFETCH(Kind, kind);
    QTemporaryDir dir;
    QString path = corpusDir() + QStringLiteral("/big/mojidata.txt");
    if (!file.isEmpty()) {
        path = dir.filePath(QStringLiteral("data.txt"));
        writeBytes(path, file);
    } else {
        file = readBytes(path);
        // The corpus must be larger than one 1 MB piece for the row to test reading in pieces.
        QVERIFY(file.size() > 1000000);
    }
    const dataform::Read whole = dataform::read(file);
    QCOMPARE(whole.form.kind, kind);
    QString error;
    const dataform::Read pieces = dataform::readFile(path, &error, piece);
    QCOMPARE(error, QString());
    QCOMPARE(pieces.form.kind, whole.form.kind);
    QCOMPARE(pieces.form.lfOnly, whole.form.lfOnly);
    QVERIFY(pieces.text == whole.text); // QCOMPARE would print 30 MB

    // A file that does not exist gives an error naming it and no text; error was empty before this
    // call.
    const dataform::Read none = dataform::readFile(dir.filePath(QStringLiteral("no such file")), &error, piece);
    QVERIFY(error.contains(QStringLiteral("no such file")));
    QVERIFY(none.text.isEmpty());
}

#include "tst_encoding.moc"
