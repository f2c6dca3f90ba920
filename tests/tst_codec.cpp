#include "core/codec.h"
#include "testsupport_core.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace kurvel;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}
QString u(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

qsizetype unitLength(const QByteArray &b, qsizetype i)
{
    const uchar c = uchar(b[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    const bool trail
        = i + 1 < b.size() && uchar(b[i + 1]) >= 0x40 && uchar(b[i + 1]) <= 0xFC && uchar(b[i + 1]) != 0x7F;
    return lead && trail ? 2 : 1;
}

// The code page has two codes for some characters; writing such a character
// always gives the one code the converter prefers. Says whether written
// differs from read only at such codes, and counts them.
bool sameExceptDuplicates(const QByteArray &read, const QByteArray &written, int *duplicates, QString *why)
{
    *duplicates = 0;
    if (read.size() != written.size()) {
        *why = QStringLiteral("%1 bytes read, %2 written").arg(read.size()).arg(written.size());
        return false;
    }
    if (read == written)
        return true;
    for (qsizetype i = 0; i < read.size();) {
        const qsizetype len = unitLength(read, i);
        if (std::memcmp(read.constData() + i, written.constData() + i, size_t(len)) != 0) {
            const QByteArray a = read.mid(i, len), b = written.mid(i, len);
            const QString ca = codec::decode(a), cb = codec::decode(b);
            if (len != 2 || ca.size() != 1 || ca != cb) {
                *why = QStringLiteral("byte %1: %2 became %3")
                           .arg(i)
                           .arg(QString::fromLatin1(a.toHex()), QString::fromLatin1(b.toHex()));
                return false;
            }
            ++*duplicates;
        }
        i += len;
    }
    return true;
}

// The characters of a text, a surrogate pair being one.
QStringList characters(QStringView text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        out << text.sliced(i, pair ? 2 : 1).toString();
        i += pair ? 1 : 0;
    }
    return out;
}

QString reference(const QString &ch)
{
    const char32_t cp = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
    return QStringLiteral("&#%1;").arg(uint(cp));
}

// What every encode must keep to: the text reads back as itself (the input
// variants as what they are stored as), or nothing is written and the
// characters at fault are named, each once, in order of first occurrence, and
// all of them: with each replaced by a character reference, as the preview
// page does, the rest is written and reads back. Says what went wrong, or
// nothing.
QString ruleBroken(const QString &text)
{
    const codec::Encoded enc = codec::encode(text);
    if (enc.ok()) {
        const QString back = codec::decode(enc.bytes);
        return back == codec::mapInputVariants(text)
            ? QString()
            : QStringLiteral("reads back as ") + codec::describeCharacters(back);
    }
    if (!enc.bytes.isEmpty())
        return QStringLiteral("bytes written although characters are named");
    const QStringList chars = characters(text);
    const QStringList named = characters(enc.unencodable);
    qsizetype last = -1;
    for (const QString &ch : named) {
        const qsizetype first = chars.indexOf(ch);
        if (first <= last)
            return codec::describeCharacters(ch) + QStringLiteral(" named twice, out of order or not in the text");
        last = first;
    }
    QString referenced;
    for (const QString &ch : chars)
        referenced += named.contains(ch) ? reference(ch) : ch;
    const codec::Encoded rest = codec::encode(referenced);
    if (!rest.ok())
        return QStringLiteral("not named: ") + codec::describeCharacters(rest.unencodable);
    if (codec::decode(rest.bytes) != codec::mapInputVariants(referenced))
        return QStringLiteral("with the named ones as references, reads back as ")
            + codec::describeCharacters(codec::decode(rest.bytes));
    return {};
}

} // namespace

class TestCodec : public QObject
{
    Q_OBJECT
private slots:
    void validRoundTrip_data();
    void validRoundTrip();
    void undecodableBytesSurvive_data();
    void undecodableBytesSurvive();
    void controlCodesArePlainAscii();
    void inputVariants_data();
    void inputVariants();
    void unencodableNamedNeverSubstituted_data();
    void unencodableNamedNeverSubstituted();
    void everyCodeUnitReadsBackOrIsNamed();
    void duplicateCodes_data();
    void duplicateCodes();
    void duplicateCodesAreTheListedOnes();
    void randomBytesRoundTrip();
    void corpusRoundTrip_data();
    void corpusRoundTrip();
};

void TestCodec::validRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII with CR LF") << QByteArray("Mona 1.0 (*'-')\r\n") << QStringLiteral("Mona 1.0 (*'-')\r\n");
    QTest::newRow("backslash and tilde stay ASCII") << QByteArray("\\~") << QStringLiteral("\\~");
    QTest::newRow("half-width kana") << hex("b1b2b3dedf") << QStringLiteral("ｱｲｳﾞﾟ");
    QTest::newRow("kanji and kana") << hex("95b68e9a8a4782cc") << QStringLiteral("文字絵の");
    QTest::newRow("full-width symbols of pictures") << hex("814081458160815f8191") << QStringLiteral("　・～＼￠");
    QTest::newRow("NEC row 13") << hex("87408754878a") << QStringLiteral("①Ⅰ㈱");
    QTest::newRow("IBM extension") << hex("fa40fa55fb40fc4b") << u({0x2170, 0xFFE4, 0x6D96, 0x9ED1});
    QTest::newRow("user-defined area") << hex("f040f9fc") << u({0xE000, 0xE757});
    QTest::newRow("kana after a trail byte in the kana range") << hex("88a0b1") << QStringLiteral("唖ｱ");
    QByteArray ascii;
    for (int b = 0; b < 0x80; ++b)
        ascii += char(b);
    QTest::newRow("every ASCII byte") << ascii << QString::fromLatin1(ascii);
}

void TestCodec::validRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(codec::decode(bytes), text);
    const codec::Encoded enc = codec::encode(text);
    QVERIFY(enc.ok());
    QCOMPARE(enc.bytes, bytes);
}

void TestCodec::undecodableBytesSurvive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readable"); // what must still decode around the bad bytes
    const QByteArray a = test::sjis(QStringLiteral("あ"));
    const QByteArray kanji = test::sjis(QStringLiteral("漢字"));
    QTest::newRow("0x80") << a + hex("80") + a << QStringLiteral("あ");
    QTest::newRow("0xA0") << hex("a0") + kanji << QStringLiteral("漢字");
    QTest::newRow("0xFD 0xFE 0xFF") << kanji + hex("fdfeff") + "x" << QStringLiteral("x");
    QTest::newRow("lead byte, blank") << hex("8120") + "ab" << QStringLiteral(" ab");
    QTest::newRow("lead byte, DEL") << hex("817f") + a << QStringLiteral("\x7f") + QStringLiteral("あ");
    QTest::newRow("lead byte, CR LF") << a + hex("81") + "\r\n" << QStringLiteral("あ");
    QTest::newRow("lead byte at the end") << kanji + hex("81") << QStringLiteral("漢字");
    QTest::newRow("lone lead byte only") << hex("e0") << QString();
    QTest::newRow("unassigned pair, ASCII trail") << hex("8540") << QStringLiteral("@");
    QTest::newRow("unassigned pair inside text") << kanji + hex("8540") + kanji << QStringLiteral("漢字");
    QTest::newRow("unassigned pair, kana-range trail") << hex("85b1") + a << QStringLiteral("あ");
    QTest::newRow("unassigned pairs among many characters")
        << QByteArray(kanji + hex("eb40") + "  " + a).repeated(50) + hex("869f") << QStringLiteral("漢字");
    QTest::newRow("unassigned pair next to a control code") << hex("85401a8540") << QStringLiteral("\x1a");
    QTest::newRow("stray byte then a lead byte") << hex("a0889f") << QStringLiteral("亜");
    // Each unassigned pair takes two characters where one was counted.
    QTest::newRow("more unassigned pairs than room to spare, then stray bytes")
        << hex("8540").repeated(300000) + hex("80").repeated(300000) + a << QStringLiteral("あ");
}

void TestCodec::undecodableBytesSurvive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readable);
    const QString text = codec::decode(bytes);
    QVERIFY(text.contains(readable));
    // Qt's own substitutes must never reach the text: they would be written back as other bytes.
    QVERIFY(!text.contains(QChar(0xFFFD)));
    // 0x1A is never a trail byte, so each one reads as U+001A and nothing else does.
    QCOMPARE(text.count(QChar(0x1A)), bytes.count('\x1a'));
    const codec::Encoded enc = codec::encode(text);
    QVERIFY2(enc.ok(), qPrintable(codec::describeCharacters(enc.unencodable)));
    QCOMPARE(enc.bytes.toHex(' '), bytes.toHex(' '));
}

void TestCodec::controlCodesArePlainAscii()
{
    // ICU's windows-31j exchanges these three; Windows and our files do not.
    const QByteArray bytes = test::sjis(QStringLiteral("絵")) + hex("1a1c7f") + test::sjis(QStringLiteral("絵"));
    const QString text = QStringLiteral("絵") + u({0x1A, 0x1C, 0x7F}) + QStringLiteral("絵");
    QCOMPARE(codec::decode(bytes), text);
    QCOMPARE(codec::encode(text).bytes, bytes);
    for (char16_t c : {0x1A, 0x1C, 0x7F}) {
        QCOMPARE(codec::decode(QByteArray(1, char(c))), QString(QChar(c)));
        QCOMPARE(codec::encode(QString(QChar(c))).bytes, QByteArray(1, char(c)));
    }
}

void TestCodec::inputVariants_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("U+301C wave dash") << u({0x301C}) << hex("8160");
    QTest::newRow("U+2016 double vertical line") << u({0x2016}) << hex("8161");
    QTest::newRow("U+2212 minus sign") << u({0x2212}) << hex("817c");
    QTest::newRow("U+00A2 cent") << u({0x00A2}) << hex("8191");
    QTest::newRow("U+00A3 pound") << u({0x00A3}) << hex("8192");
    QTest::newRow("U+00AC not") << u({0x00AC}) << hex("81ca");
    QTest::newRow("U+2014 em dash") << u({0x2014}) << hex("815c");
    QTest::newRow("variants inside text")
        << QStringLiteral("a") + u({0x301C}) + QStringLiteral("漢") + u({0x2014, 0x2212}) + QStringLiteral("\r\n")
        << QByteArray("a") + hex("8160") + test::sjis(QStringLiteral("漢")) + hex("815c817c") + "\r\n";
}

void TestCodec::inputVariants()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    const codec::Encoded enc = codec::encode(typed);
    QVERIFY(enc.ok());
    QCOMPARE(enc.bytes.toHex(' '), bytes.toHex(' '));
    // What is read back is what a search for the typed text must find.
    QCOMPARE(codec::decode(bytes), codec::mapInputVariants(typed));
}

void TestCodec::unencodableNamedNeverSubstituted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("named");
    const QString snow = u({0x2603}), yen = u({0x00A5}), smile = u({0xD83D, 0xDE00});
    QTest::newRow("snowman") << snow << QStringList {snow};
    QTest::newRow("yen sign has no code of its own") << QStringLiteral("100") + yen << QStringList {yen};
    QTest::newRow("each named once, in order") << QStringLiteral("a") + yen + QStringLiteral("漢") + snow + yen
            + QStringLiteral("\r\n") + snow << QStringList {yen, snow};
    QTest::newRow("emoji as a surrogate pair") << QStringLiteral("絵") + smile << QStringList {smile};
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + u({0xD83D}) + QStringLiteral("b")
                                         << QStringList {u({0xD83D})};
    QTest::newRow("lone low surrogate at the end") << QStringLiteral("a") + u({0xDE00}) << QStringList {u({0xDE00})};
    QTest::newRow("emoji, then its halves alone")
        << smile + u({0xDE00}) + QStringLiteral("x") + u({0xD83D}) << QStringList {smile, u({0xDE00}), u({0xD83D})};
    QTest::newRow("replacement character") << u({0xFFFD}) << QStringList {u({0xFFFD})};
    QTest::newRow("unencodable among variants") << u({0x301C, 0x2603, 0x2014}) << QStringList {snow};
    // An escaped byte may only be written where it reads back as itself.
    QTest::newRow("escaped lead byte that would join the next character")
        << u({0xF781}) + QStringLiteral("@") << QStringList {u({0xF781})};
    QTest::newRow("escaped kana byte") << u({0xF7B1}) << QStringList {u({0xF7B1})};
    QTest::newRow("private use next to the escapes") << u({0xF740}) << QStringList {u({0xF740})};
    // ICU writes U+F86F as 87 82, which reads back as №.
    QTest::newRow("one-way code of the converter") << u({0xF86F}) << QStringList {u({0xF86F})};
    QTest::newRow("one-way code beside what its bytes read as")
        << QStringLiteral("№") + u({0xF86F}) + QStringLiteral("№") << QStringList {u({0xF86F})};
    // Escapes are named whatever else is named, and a named character stands
    // for the ASCII that will replace it.
    QTest::newRow("escape joining @, then a snowman")
        << u({0xF781}) + QStringLiteral("@") + snow << QStringList {u({0xF781}), snow};
    QTest::newRow("snowman, then an escape joining @")
        << snow + u({0xF781}) + QStringLiteral("@") << QStringList {snow, u({0xF781})};
    QTest::newRow("escaped kana byte after a snowman")
        << u({0xF785}) + snow + u({0xF7B1}) << QStringList {snow, u({0xF7B1})};
    QTest::newRow("escaped kana byte after an emoji") << smile + u({0xF7B1}) << QStringList {smile, u({0xF7B1})};
    QTest::newRow("unassigned pair of escapes stays, the joining escape goes")
        << u({0xF785, 0xF7B1}) + snow + u({0xF781}) + QStringLiteral("@") << QStringList {snow, u({0xF781})};
    // 81 AD is unassigned, so the first two read back; once F781 is named,
    // F7AD stands alone and reads as the kana ｭ.
    QTest::newRow("escape that reads back only beside one named later") << snow + u({0xF781, 0xF7AD})
            + QStringLiteral("x") + u({0xF781}) + QStringLiteral("@") << QStringList {snow, u({0xF781}), u({0xF7AD})};
}

void TestCodec::unencodableNamedNeverSubstituted()
{
    QFETCH(QString, text);
    QFETCH(QStringList, named);
    const codec::Encoded enc = codec::encode(text);
    QVERIFY(!enc.ok());
    QCOMPARE(codec::describeCharacters(enc.unencodable), codec::describeCharacters(named.join(QString())));
    QVERIFY2(enc.bytes.isEmpty(), enc.bytes.toHex(' ').constData());
    const QString why = ruleBroken(text);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCodec::everyCodeUnitReadsBackOrIsNamed()
{
    // Whatever a code of one or two bytes reads as, alone, is written: naming
    // it would refuse text read from a good file.
    std::vector<bool> read(0x10000);
    for (int first = 0; first < 0x100; ++first) {
        for (int second = -1; second < 0x100; ++second) {
            QByteArray code(1, char(first));
            if (second >= 0)
                code += char(second);
            const QString text = codec::decode(code);
            if (text.size() == 1)
                read[text[0].unicode()] = true;
        }
    }

    const QString snow = u({0x2603});
    for (int c = 0; c < 0x10000; ++c) {
        const QString unit = u({char16_t(c)});
        if (read[c] && !codec::encode(unit).ok())
            QFAIL(qPrintable(codec::describeCharacters(unit) + QStringLiteral(" is read but not written")));
        // Alone, after an escaped lead byte, and in text that holds a character to name.
        for (const QString &text : {unit, QString(u({0xF781}) + unit), QString(QStringLiteral("漢") + unit + snow)}) {
            const QString why = ruleBroken(text);
            if (!why.isEmpty())
                QFAIL(qPrintable(codec::describeCharacters(text) + QStringLiteral(": ") + why));
        }
    }

    const QString smile = u({0xD83D, 0xDE00});
    const QString mixed[] = {
        QStringLiteral("絵") + u({0xF86F, 0x301C, 0xF781}) + QStringLiteral("@") + smile + u({0xF7B1})
            + QStringLiteral("№") + u({0xDE00, 0x2014}) + QStringLiteral("\r\n") + u({0xF780}) + QStringLiteral("ｱ")
            + u({0xF785, 0xF7B1, 0x2603}),
        u({0xF781, 0xF86F, 0xF781, 0x301C, 0xF781}) + smile + u({0xF781}) + QStringLiteral("漢") + u({0xF781, 0xD83D}),
        u({0xF7EB}) + QStringLiteral("@") + u({0xF7EB, 0xF7B1, 0xF7B1, 0x1A, 0xF7FC, 0x2212, 0xF7FD, 0xF7A0}),
        smile.repeated(3) + u({0xF86F}).repeated(2) + QStringLiteral("～〜") + u({0xF7E0, 0xF7E0, 0xF7E0}),
        u({0xDE00, 0xD83D, 0xF781, 0xF7AD}) + QStringLiteral("x") + u({0xF781}) + QStringLiteral("@") + u({0xF7AD}),
    };
    for (const QString &text : mixed) {
        const QString why = ruleBroken(text);
        QVERIFY2(why.isEmpty(), qPrintable(codec::describeCharacters(text) + QStringLiteral(": ") + why));
    }
}

void TestCodec::duplicateCodes_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("written");
    // NEC-selected IBM extensions (rows 0xED, 0xEE) are written as the IBM
    // extension codes (0xFA to 0xFC); IBM's copies of NEC row 13 and of row 2
    // symbols go the other way. Windows writes the same codes, and every
    // CP932 reader shows the same character for both, so only the bytes
    // change, never what the user sees.
    QTest::newRow("NEC-selected kanji") << hex("ed40") << hex("fa5c");
    QTest::newRow("NEC-selected small roman numeral") << hex("eeef") << hex("fa40");
    QTest::newRow("NEC-selected broken bar") << hex("eefa") << hex("fa55");
    QTest::newRow("NEC-selected apostrophe") << hex("eefb") << hex("fa56");
    QTest::newRow("IBM roman numeral") << hex("fa4a") << hex("8754");
    QTest::newRow("IBM not sign") << hex("fa54") << hex("81ca");
    QTest::newRow("IBM because") << hex("fa5b") << hex("81e6");
    QTest::newRow("NEC row 13 because") << hex("879a") << hex("81e6");
    QTest::newRow("NEC row 13 nearly equal") << hex("8790") << hex("81e0");
}

void TestCodec::duplicateCodes()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, written);
    const QString text = codec::decode(read);
    QCOMPARE(text.size(), 1);
    QCOMPARE(text, codec::decode(written));
    QCOMPARE(codec::encode(text).bytes.toHex(), written.toHex());
    // The preferred code itself is stable.
    QCOMPARE(codec::encode(codec::decode(written)).bytes.toHex(), written.toHex());
}

void TestCodec::duplicateCodesAreTheListedOnes()
{
    // The list in codec.h; a range runs through the trail bytes into the next row.
    struct Range {
        int first, last;
    };
    constexpr Range listed[] = {{0x8790, 0x8792}, {0x8795, 0x8797}, {0x879A, 0x879C}, {0xED40, 0xEEEC},
        {0xEEEF, 0xEEFC}, {0xFA4A, 0xFA54}, {0xFA58, 0xFA5B}};
    QStringList unlisted, notDuplicates;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const int code = lead << 8 | trail;
            const QByteArray bytes = QByteArray(1, char(lead)) + char(trail);
            const QString text = codec::decode(bytes);
            const codec::Encoded enc = codec::encode(text);
            QVERIFY2(enc.ok() && codec::decode(enc.bytes) == text, qPrintable(QString::number(code, 16)));
            const bool moved = enc.bytes != bytes;
            const bool inList = std::any_of(
                std::begin(listed), std::end(listed), [&](Range r) { return code >= r.first && code <= r.last; });
            if (moved && !inList)
                unlisted << QString::number(code, 16);
            if (!moved && inList)
                notDuplicates << QString::number(code, 16);
        }
    }
    QCOMPARE(unlisted.join(QLatin1Char(' ')), QString());
    QCOMPARE(notDuplicates.join(QLatin1Char(' ')), QString());
}

void TestCodec::randomBytesRoundTrip()
{
    // Whatever the bytes, a read and a rewrite give them back (up to the
    // duplicate codes above) and never fail.
    QRandomGenerator rng(932);
    const QByteArray interesting = hex("00091a1c2040417e7f8081829f"
                                       "a0a1dfe0eaebecedeeeff0f9fafbfcfdfeff");
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes(rng.bounded(1, 24), '\0');
        for (char &c : bytes)
            c = rng.bounded(3) == 0 ? char(rng.bounded(256)) : interesting[rng.bounded(int(interesting.size()))];
        const QString text = codec::decode(bytes);
        const codec::Encoded enc = codec::encode(text);
        QVERIFY2(enc.ok(), bytes.toHex(' ').constData());
        int duplicates = 0;
        QString why;
        QVERIFY2(sameExceptDuplicates(bytes, enc.bytes, &duplicates, &why),
            qPrintable(QString::fromLatin1(bytes.toHex(' ')) + QStringLiteral(": ") + why));
        QCOMPARE(codec::decode(enc.bytes), text);
    }
}

void TestCodec::corpusRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &dir : {test::corpusDir(), QString(test::corpusDir() + QStringLiteral("/big"))})
        for (const QString &f : QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(QDir(test::corpusDir()).relativeFilePath(dir + QLatin1Char('/') + f)))
                << dir + QLatin1Char('/') + f;
}

void TestCodec::corpusRoundTrip()
{
    QFETCH(QString, path);
    const QByteArray bytes = test::readBytes(path);
    QVERIFY(!bytes.isEmpty());
    const QString text = codec::decode(bytes);
    // The corpus is well-formed CP932: nothing in it needs an escape.
    QVERIFY(!text.contains(QChar(0xFFFD)));
    for (QChar c : text)
        QVERIFY2(c.unicode() < codec::EscapeBase + 0x80 || c.unicode() > codec::EscapeBase + 0xFF, qPrintable(path));
    const codec::Encoded enc = codec::encode(text);
    QVERIFY(enc.ok());
    int duplicates = 0;
    QString why;
    QVERIFY2(sameExceptDuplicates(bytes, enc.bytes, &duplicates, &why), qPrintable(why));
    // Only mojidata.txt holds NEC-selected characters (a few dozen); every
    // other byte comes back as it was.
    if (!path.endsWith(QLatin1String("mojidata.txt")))
        QCOMPARE(duplicates, 0);
    if (duplicates > 0)
        qInfo("%s: %d NEC-selected codes written as their IBM equivalents", qPrintable(path), duplicates);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
