#include "core/codec.h"
#include "testsupport_core.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QTest>
#include <array>
#include <bitset>
#include <vector>

// The codec as it was before its tables: ICU's converter over stretches of
// the input, with passes before and after to keep what it cannot. Every
// answer of the codec must stay the same as this one's.
namespace kurvel::codec::icu {
namespace {

constexpr const char *CodePage = "windows-31j";

QChar escaped(uchar b)
{
    return QChar(char16_t(EscapeBase + b));
}
bool isEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

// ICU's windows-31j swaps the control codes 0x1A, 0x1C and 0x7F; on Windows
// they are plain ASCII, so they never go through the converter.
bool isSwappedControl(char16_t c)
{
    return c == 0x1A || c == 0x1C || c == 0x7F;
}

// ICU marks a character it cannot map with one of these.
bool isSubstitute(QChar c)
{
    return c == QChar(0xFFFD) || c == QChar(0x1A);
}

struct Variant {
    char16_t typed;
    char16_t stored;
};
constexpr Variant Variants[] = {
    {0x301C, 0xFF5E},
    {0x2016, 0x2225},
    {0x2212, 0xFF0D},
    {0x00A2, 0xFFE0},
    {0x00A3, 0xFFE1},
    {0x00AC, 0xFFE2},
    {0x2014, 0x2015},
};

char16_t storedVariant(char16_t c)
{
    if (c < 0xA2 || c > 0x301C || (c > 0xAC && c < 0x2014)) // most text, kana and kanji included
        return c;
    for (const Variant &v : Variants)
        if (v.typed == c)
            return v.stored;
    return c;
}

// Length in bytes of the well-formed character at p[i], or 0 when the byte
// cannot start one (a stray byte, or a lead byte without its trail byte).
qsizetype characterLength(const uchar *p, qsizetype i, qsizetype n)
{
    const uchar b = p[i];
    if (b < 0x80 || isKanaByte(b))
        return 1;
    if (isLeadByte(b) && i + 1 < n && isTrailByte(p[i + 1]))
        return 2;
    return 0;
}

// Decodes a stretch of well-formed characters (no stray bytes, no swapped
// control codes) into `buffer` at `pos`, and moves `pos` past what it wrote. A
// pair the code page leaves unassigned is carried as its two bytes: the lead
// byte escaped, the trail byte as itself.
void decodeWellFormed(QStringDecoder &decoder, const uchar *p, qsizetype n, QString &buffer, qsizetype &pos)
{
    if (n == 0)
        return;
    // Room for the converter's worst case, two units a byte; the caller sized
    // the buffer for one unit a character, which unassigned pairs exceed.
    if (buffer.size() < pos + 2 * n + 16)
        buffer.resize(qMax(buffer.size() + buffer.size() / 2, pos + 2 * n + 16));
    QChar *const start = buffer.data() + pos;
    QChar *out = start;
    QChar *end = decoder.appendToBuffer(out, QByteArrayView(p, n));
    const QStringView text(out, end);
    if (!decoder.hasError() && !text.contains(QChar(0xFFFD)) && !text.contains(QChar(0x1A))) {
        pos += end - start;
        return;
    }
    decoder.resetState();
    // Every character of the stretch decodes to exactly one UTF-16 unit, so
    // the units line up with the characters; check that before relying on it.
    const QString units = text.toString();
    qsizetype chars = 0;
    for (qsizetype i = 0; i < n; i += characterLength(p, i, n))
        ++chars;
    const bool aligned = chars == units.size();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++k) {
        const qsizetype len = characterLength(p, i, n);
        QChar c;
        if (aligned) {
            c = units[k];
        } else {
            QStringDecoder one(CodePage);
            const QString s = one(QByteArrayView(p + i, len));
            c = !one.hasError() && s.size() == 1 ? s[0] : QChar(0xFFFD);
        }
        if (!isSubstitute(c)) {
            *out++ = c;
        } else {
            for (qsizetype j = i; j < i + len; ++j)
                *out++ = p[j] < 0x80 ? QChar(char16_t(p[j])) : escaped(p[j]);
        }
        i += len;
    }
    pos += out - start;
}

// Looking the converter up by name costs more than decoding a few bytes, so a
// caller that decodes many small pieces brings its own.
QString decodeWith(QStringDecoder &decoder, QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());

    // One pass over the characters counts the UTF-16 units (one for every
    // character and every stray byte) and notes where the converter must not
    // go: stray bytes and the swapped control codes. It also cuts long
    // stretches into pieces of about ChunkBytes at character boundaries.
    constexpr qsizetype ChunkBytes = 64 * 1024;
    struct Cut {
        qsizetype pos;
        bool single; // the byte at pos is decoded here, not by the converter
    };
    std::vector<Cut> cuts;
    qsizetype units = 0;
    qsizetype lastCut = 0;
    for (qsizetype i = 0; i < n; ++units) {
        const uchar b = p[i];
        if (b < 0x80 && !isSwappedControl(b)) {
            ++i;
        } else if (isLeadByte(b) && i + 1 < n && isTrailByte(p[i + 1])) {
            i += 2;
        } else if (isKanaByte(b)) {
            ++i;
        } else {
            cuts.push_back({i, true});
            lastCut = ++i;
            continue;
        }
        if (i - lastCut >= ChunkBytes) {
            cuts.push_back({i, false});
            lastCut = i;
        }
    }

    // Decoded straight into the string, so a 30 MB file needs neither the
    // converter's worst-case buffer nor a copy.
    QString out(units + 2 * qMin(n, ChunkBytes) + 16, Qt::Uninitialized);
    qsizetype w = 0;
    qsizetype start = 0;
    for (const Cut &cut : cuts) {
        decodeWellFormed(decoder, p + start, cut.pos - start, out, w);
        start = cut.pos;
        if (cut.single) {
            if (w >= out.size()) // unassigned pairs used up the spare room
                out.resize(out.size() + out.size() / 2 + 16);
            const uchar b = p[start++];
            out[w++] = b < 0x80 ? QChar(char16_t(b)) : escaped(b);
        }
    }
    decodeWellFormed(decoder, p + start, n - start, out, w);
    out.truncate(w);
    return out;
}

// What the code page holds, for each UTF-16 code unit: the length of its code
// in bytes, or 0 when writing it would not read back as itself. Taken from the
// converter, which also writes a few characters it never reads back (U+F86F as
// the code of №): those must be named, not written.
struct Repertoire {
    std::array<quint8, 0x10000> length {};
};

// Keeps the units of `units` that the converter writes as `len` bytes each and
// reads back as themselves; halves the run until the others are found.
void keepRoundTrips(Repertoire &r, QStringView units, quint8 len)
{
    if (units.isEmpty())
        return;
    QStringEncoder encoder(CodePage);
    const QByteArray bytes = encoder(units);
    if (!encoder.hasError() && bytes.size() == len * units.size()
        && QString(QStringDecoder(CodePage)(bytes)) == units) {
        for (QChar c : units)
            r.length[c.unicode()] = len;
        return;
    }
    if (units.size() == 1)
        return;
    keepRoundTrips(r, units.first(units.size() / 2), len);
    keepRoundTrips(r, units.sliced(units.size() / 2), len);
}

Repertoire buildRepertoire()
{
    QByteArray singles, pairs;
    for (int b = 0; b < 0x100; ++b)
        if ((b < 0x80 && !isSwappedControl(char16_t(b))) || isKanaByte(uchar(b)))
            singles += char(b);
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; isLeadByte(uchar(lead)) && trail <= 0xFC; ++trail)
            if (isTrailByte(uchar(trail)))
                pairs.append(char(lead)).append(char(trail));

    // Whatever the codes read as is a candidate, each unit once; what does not
    // find its way back (the substitutes of unassigned codes) drops out.
    Repertoire r;
    std::vector<bool> seen(0x10000);
    for (quint8 len : {1, 2}) {
        QString candidates;
        for (QChar c : QString(QStringDecoder(CodePage)(len == 1 ? singles : pairs)))
            if (!seen[c.unicode()]) {
                seen[c.unicode()] = true;
                candidates += c;
            }
        keepRoundTrips(r, candidates, len);
        seen.assign(0x10000, false);
    }
    // These take their own way through encode, never the converter's.
    for (char16_t c : {0x1A, 0x1C, 0x7F})
        r.length[c] = 0;
    for (int b = 0x80; b <= 0xFF; ++b)
        r.length[EscapeBase + b] = 0;
    return r;
}

const Repertoire &repertoire()
{
    static const Repertoire r = buildRepertoire();
    return r;
}

// Where a named character stood, encode writes this byte while it checks the
// escapes around it: whatever replaces a named character (a character
// reference in the preview page) is ASCII too, and reads the same way next to
// an escape.
constexpr char Break = '?';

using EscapeSet = std::bitset<0x80>;

std::size_t escapeIndex(char16_t c)
{
    return std::size_t(c - EscapeBase - 0x80);
}

bool isSurrogatePair(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// Encodes a run of characters the code page holds, appending to `out`. Should
// the converter still refuse one, it is named in `refused`.
void encodeHeld(QStringView text, QByteArray &out, QStringList &refused)
{
    if (text.isEmpty())
        return;
    QStringEncoder encoder(CodePage);
    const QByteArray bytes = encoder(text);
    if (!encoder.hasError()) {
        if (out.isEmpty())
            out = bytes; // shared, not copied: a whole file is usually one run
        else
            out += bytes;
        return;
    }
    if (text.size() == 1) {
        if (!refused.contains(text))
            refused << text.toString();
        out += Break;
        return;
    }
    encodeHeld(text.first(text.size() / 2), out, refused);
    encodeHeld(text.sliced(text.size() / 2), out, refused);
}

// Adds to `named` each escape that, written where it stands in `bytes` (as
// encode wrote them: one byte for every escape and every named character),
// would not read back as itself. A named escape turns into a break wherever it
// occurs, which can spoil another escape that read back only together with it,
// so this goes on until nothing more is named. False when `bytes` does not line
// up with the text.
bool nameMisreadEscapes(QStringView text, QByteArray bytes, const Repertoire &r, EscapeSet &named)
{
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    QStringDecoder decoder(CodePage);
    // The character at text[i]: its units, and the bytes it took.
    const auto step = [&](qsizetype i, qsizetype &units) -> qsizetype {
        const char16_t u = text[i].unicode();
        units = !r.length[u] && isSurrogatePair(text, i) ? 2 : 1;
        return r.length[u] ? r.length[u] : 1;
    };
    const auto isNamed
        = [&](char16_t u) { return isEscape(u) ? named[escapeIndex(u)] : !r.length[u] && !isSwappedControl(u); };

    for (bool more = true; more;) {
        more = false;
        qsizetype at = 0;
        for (qsizetype i = 0, units = 1; i < text.size(); i += units) {
            const char16_t u = text[i].unicode();
            if (isEscape(u) && named[escapeIndex(u)])
                p[at] = Break;
            at += step(i, units);
        }
        if (at != n)
            return false;

        // Reading starts afresh wherever a code ends where a character does;
        // only the stretches between two such points that hold an escape can
        // read back as something else.
        qsizetype i = 0, units = 1, fromText = 0, fromByte = 0;
        bool escapes = false;
        at = 0;
        for (qsizetype pos = 0; pos < n;) {
            pos += qMax<qsizetype>(characterLength(p, pos, n), 1); // a stray byte is read alone
            for (; at < pos; i += units) {
                escapes = escapes || isEscape(text[i].unicode());
                at += step(i, units);
            }
            if (at != pos)
                continue;
            if (escapes) {
                QString expected;
                for (qsizetype k = fromText, len = 1; k < i; k += len) {
                    step(k, len);
                    if (isNamed(text[k].unicode()))
                        expected += QLatin1Char(Break);
                    else
                        expected += text.sliced(k, len);
                }
                if (decodeWith(decoder, QByteArrayView(p + fromByte, pos - fromByte)) != expected) {
                    for (qsizetype k = fromText; k < i; ++k) {
                        const char16_t u = text[k].unicode();
                        if (isEscape(u) && !named[escapeIndex(u)]) {
                            named.set(escapeIndex(u));
                            more = true;
                        }
                    }
                }
            }
            fromText = i;
            fromByte = pos;
            escapes = false;
        }
    }
    return true;
}

} // namespace

QString mapInputVariants(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = QChar(storedVariant(c.unicode()));
    return out;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(CodePage);
    return decodeWith(decoder, bytes);
}

Encoded encode(QStringView input)
{
    const Repertoire &r = repertoire();
    QString mapped;
    QStringView text = input;
    for (QChar c : input) {
        if (storedVariant(c.unicode()) != c.unicode()) {
            mapped = mapInputVariants(input);
            text = mapped;
            break;
        }
    }

    // Runs of characters the code page holds go to the converter whole.
    Encoded result;
    QStringList refused;
    bool named = false, hasEscapes = false;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (r.length[u])
            continue;
        encodeHeld(text.sliced(runStart, i - runStart), result.bytes, refused);
        if (isSwappedControl(u) || isEscape(u)) {
            hasEscapes = hasEscapes || isEscape(u);
            result.bytes += char(isEscape(u) ? u - EscapeBase : u);
        } else {
            named = true;
            result.bytes += Break;
            i += isSurrogatePair(text, i) ? 1 : 0; // nothing outside the BMP is in CP932; a pair is one character
        }
        runStart = i + 1;
    }
    encodeHeld(text.sliced(runStart), result.bytes, refused);
    named = named || !refused.isEmpty();

    // An escape stands for a byte that was not part of a character. Written
    // next to other bytes it must not combine with them into a character, or
    // the file would read back differently: an escape typed or pasted by the
    // user, or one whose neighbours were edited away.
    EscapeSet namedEscapes;
    if (hasEscapes && (named || decode(result.bytes) != text)) {
        if (!nameMisreadEscapes(text, result.bytes, r, namedEscapes) || (!named && namedEscapes.none()))
            namedEscapes.set(); // cannot tell which: all of them
    }
    if (!named && namedEscapes.none())
        return result;

    // Each named character once, in the order it first comes.
    result.bytes.clear();
    QSet<QStringView> listed;
    for (qsizetype i = 0, len = 1; i < text.size(); i += len) {
        const char16_t u = text[i].unicode();
        len = !r.length[u] && isSurrogatePair(text, i) ? 2 : 1;
        const QStringView ch = text.sliced(i, len);
        const bool bad = isEscape(u) ? namedEscapes[escapeIndex(u)]
            : r.length[u]            ? !refused.isEmpty() && refused.contains(ch)
                                     : !isSwappedControl(u);
        if (bad && !listed.contains(ch)) {
            listed.insert(ch);
            result.unencodable += ch;
        }
    }
    return result;
}

} // namespace kurvel::codec::icu

using namespace kurvel;

namespace {

QString u(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

QString unitsOf(const QString &text)
{
    QStringList hex;
    for (QChar c : text)
        hex << QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0'));
    return (text.isNull() ? QStringLiteral("null ") : QString()) + QLatin1Char('[') + hex.join(QLatin1Char(' '))
        + QLatin1Char(']');
}

QString hexOf(const QByteArray &bytes)
{
    return (bytes.isNull() ? QStringLiteral("null ") : QString()) + QLatin1Char('[')
        + QString::fromLatin1(bytes.toHex(' ')) + QLatin1Char(']');
}

// What the codec reads `bytes` as where the reference reads them otherwise,
// or nothing.
QString decodeDiffers(const QByteArray &bytes)
{
    const QString got = codec::decode(bytes);
    const QString want = codec::icu::decode(bytes);
    if (got == want && got.isNull() == want.isNull())
        return {};
    return hexOf(bytes.left(64)) + QStringLiteral(" reads as ") + unitsOf(got.left(64)) + QStringLiteral(", not ")
        + unitsOf(want.left(64));
}

// Many inputs read as one, each after a line feed, which no code continues,
// so that the reference meets them inside its converter's stretches as it
// does in a file; an input that differs alone is named.
QString decodeDiffersInOne(const QList<QByteArray> &inputs)
{
    const QByteArray all = inputs.join('\n');
    if (decodeDiffers(all).isEmpty())
        return {};
    for (const QByteArray &in : inputs)
        if (const QString why = decodeDiffers(in); !why.isEmpty())
            return why;
    return QStringLiteral("only together: ") + decodeDiffers(all);
}

QString encodeDiffers(const QString &text)
{
    const codec::Encoded got = codec::encode(text);
    const codec::Encoded want = codec::icu::encode(text);
    if (got.bytes == want.bytes && got.bytes.isNull() == want.bytes.isNull() && got.unencodable == want.unencodable)
        return {};
    return unitsOf(text.left(32)) + QStringLiteral(" writes ") + hexOf(got.bytes.left(64)) + QStringLiteral(" naming ")
        + unitsOf(got.unencodable) + QStringLiteral(", not ") + hexOf(want.bytes.left(64)) + QStringLiteral(" naming ")
        + unitsOf(want.unencodable);
}

QByteArray bytesOf(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out += char(b);
    return out;
}

// The pairs (lead byte, trail byte) whose reference reading is of the kind
// asked for: one character, or the two bytes kept because the code page
// leaves the pair unassigned, with a trail byte below 0x80 or above.
enum class PairKind { Assigned, UnassignedAsciiTrail, UnassignedHighTrail };
QList<QByteArray> pairsOfKind(PairKind kind)
{
    QList<QByteArray> out;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!codec::isLeadByte(uchar(lead)) || !codec::isTrailByte(uchar(trail)))
                continue;
            const QByteArray pair = bytesOf({lead, trail});
            const bool assigned = codec::icu::decode(pair).size() == 1;
            if ((kind == PairKind::Assigned && assigned)
                || (!assigned && (kind == PairKind::UnassignedAsciiTrail) == (trail < 0x80)))
                out << pair;
        }
    }
    return out;
}

QList<QByteArray> everyPair()
{
    QList<QByteArray> out;
    for (int lead = 0; lead < 0x100; ++lead)
        for (int trail = 0; trail < 0x100; ++trail)
            out << bytesOf({lead, trail});
    return out;
}

QStringList corpusFiles()
{
    QStringList out;
    QDirIterator it(test::corpusDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

class TestCodecReference : public QObject
{
    Q_OBJECT
private slots:
    void decodeEveryByteAndPair();
    void decodeThreeBytes();
    void decodePairsOfPairs();
    void decodeRandomBytes();
    void decodeCorpus_data();
    void decodeCorpus();
    void encodeEveryCodeUnit();
    void encodeEscapesNextToEachOther();
    void encodeRandomTexts();
    void encodeCorpus_data();
    void encodeCorpus();
};

void TestCodecReference::decodeEveryByteAndPair()
{
    QCOMPARE(decodeDiffers(QByteArray()), QString());
    QCOMPARE(decodeDiffers(QByteArray("")), QString());
    for (int b = 0; b < 0x100; ++b)
        if (const QString why = decodeDiffers(bytesOf({b})); !why.isEmpty())
            QFAIL(qPrintable(why));
    for (const QByteArray &pair : everyPair())
        if (const QString why = decodeDiffers(pair); !why.isEmpty())
            QFAIL(qPrintable(why));
}

void TestCodecReference::decodeThreeBytes()
{
    // Every byte pair before a byte of each kind: whether a lead byte finds
    // its trail decides where the next character starts, and what follows a
    // stray or unassigned code must read as it would alone.
    const QByteArray next = QByteArray::fromHex("000a1a1c203f40415c7e7f8081889f"
                                                "a0a1b1dfe0eaebeef0f9fafcfdfeff");
    QList<QByteArray> inputs;
    for (const QByteArray &pair : everyPair()) {
        for (char c : next)
            inputs << pair + c;
        if (inputs.size() >= 0x10000) {
            const QString why = decodeDiffersInOne(inputs);
            QVERIFY2(why.isEmpty(), qPrintable(why));
            inputs.clear();
        }
    }
    const QString why = decodeDiffersInOne(inputs);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCodecReference::decodePairsOfPairs()
{
    // Every pair of lead and trail bytes beside a pair of each kind, on
    // either side, and after a stray lead byte: unassigned pairs come back as
    // two units, which moves everything after them.
    const QByteArray partners[]
        = {pairsOfKind(PairKind::Assigned).constFirst(), pairsOfKind(PairKind::UnassignedAsciiTrail).constFirst(),
            pairsOfKind(PairKind::UnassignedHighTrail).constFirst(),
            pairsOfKind(PairKind::UnassignedHighTrail).constLast()};
    QList<QByteArray> inputs;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const QByteArray pair = bytesOf({lead, trail});
            for (const QByteArray &other : partners)
                inputs << pair + other << other + pair << pair + other + pair;
            inputs << bytesOf({lead}) + bytesOf({0x0a}) + pair << bytesOf({0x80, lead}) + pair
                   << pair + bytesOf({lead});
        }
    }
    const QString why = decodeDiffersInOne(inputs);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCodecReference::decodeRandomBytes()
{
    // Short inputs where every byte counts, and long ones that cross the
    // reference's pieces of 64 KiB with unassigned pairs and stray bytes
    // everywhere.
    QRandomGenerator rng(932);
    const QByteArray interesting
        = QByteArray::fromHex("00091a1c2040417e7f8081829fa0a1dfe0eaebecedeeeff0f9fafbfcfdfeff");
    const auto randomBytes = [&](qsizetype n) {
        QByteArray bytes(n, '\0');
        for (char &c : bytes)
            c = rng.bounded(3) == 0 ? char(rng.bounded(256)) : interesting[rng.bounded(int(interesting.size()))];
        return bytes;
    };
    QList<QByteArray> inputs;
    for (int round = 0; round < 20000; ++round)
        inputs << randomBytes(rng.bounded(1, 24));
    QString why = decodeDiffersInOne(inputs);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (int round = 0; round < 4; ++round) {
        why = decodeDiffers(randomBytes(150000 + rng.bounded(100000)));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
}

void TestCodecReference::decodeCorpus_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : corpusFiles())
        QTest::newRow(qPrintable(QDir(test::corpusDir()).relativeFilePath(path))) << path;
}

void TestCodecReference::decodeCorpus()
{
    QFETCH(QString, path);
    const QByteArray bytes = test::readBytes(path);
    QVERIFY(!bytes.isEmpty());
    const QString why = decodeDiffers(bytes);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCodecReference::encodeEveryCodeUnit()
{
    // Alone; after escaped lead bytes, which a code unit written as a trail
    // byte would join; between held characters; and beside a character to
    // name, which takes the way that lists them.
    const QString snow = u({0x2603});
    for (int c = 0; c < 0x10000; ++c) {
        const QString unit = u({char16_t(c)});
        const QString texts[] = {unit, u({0xF781}) + unit, u({0xF7FC}) + unit + QStringLiteral("a"),
            QStringLiteral("漢") + unit + QStringLiteral("@"), snow + unit + u({0xF7E0})};
        for (const QString &text : texts)
            if (const QString why = encodeDiffers(text); !why.isEmpty())
                QFAIL(qPrintable(why));
    }
}

void TestCodecReference::encodeEscapesNextToEachOther()
{
    // Two escapes that read back together as a character, or not; and an
    // escape before each unit that could join it as a trail or read as
    // something else beside it.
    const QString snow = u({0x2603});
    for (char16_t a = 0xF780; a <= 0xF7FF; ++a) {
        for (char16_t b = 0xF780; b <= 0xF7FF; ++b) {
            const QString pair = u({a, b});
            for (const QString &text : {pair, QString(pair + QStringLiteral("@")), QString(snow + pair + u({a}))})
                if (const QString why = encodeDiffers(text); !why.isEmpty())
                    QFAIL(qPrintable(why));
        }
        for (char16_t c = 0; c < 0x100; ++c)
            if (const QString why = encodeDiffers(u({a, c, a})); !why.isEmpty())
                QFAIL(qPrintable(why));
        for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
            if (const QString why = encodeDiffers(u({a, c})); !why.isEmpty())
                QFAIL(qPrintable(why));
    }
}

void TestCodecReference::encodeRandomTexts()
{
    // Variants, escapes, surrogates, one-way codes, duplicate codes and
    // characters to name, in every order.
    QRandomGenerator rng(31);
    const QString interesting = u({0x0000, 0x001A, 0x001C, 0x007F, 0x0040, 0x005C, 0x007E, 0x00A5, 0x00A2, 0x00AC,
                                    0x2014, 0x2015, 0x2016, 0x2212, 0x301C, 0xFF5E, 0x2603, 0xD83D, 0xDE00, 0xF86F,
                                    0x2116, 0x7E8A, 0x2170, 0xFFE2, 0xFF71, 0x6F22, 0xE000, 0xFFFD, 0xF740})
        + QStringLiteral("\r\n漢あ");
    for (int round = 0; round < 30000; ++round) {
        QString text;
        for (int k = rng.bounded(1, 24); k > 0; --k)
            text += rng.bounded(3) == 0 ? QChar(char16_t(0xF780 + rng.bounded(0x80)))
                                        : interesting[rng.bounded(int(interesting.size()))];
        if (const QString why = encodeDiffers(text); !why.isEmpty())
            QFAIL(qPrintable(why));
    }
}

void TestCodecReference::encodeCorpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("added"); // put in the middle of the file's text
    for (const QString &path : corpusFiles())
        QTest::newRow(qPrintable(QDir(test::corpusDir()).relativeFilePath(path))) << path << QString();
    const QString mydata = test::corpusDir() + QStringLiteral("/mydata.txt");
    QTest::newRow("mydata.txt with escapes that read back") << mydata << u({0xF780, 0xF785, 0xF7B1, 0xF7FF});
    QTest::newRow("mydata.txt with an escape that joins its neighbour") << mydata << u({0xF781});
    QTest::newRow("mydata.txt with a snowman and variants") << mydata << u({0x301C, 0x2603, 0x2212});
}

void TestCodecReference::encodeCorpus()
{
    QFETCH(QString, path);
    QFETCH(QString, added);
    QString text = codec::icu::decode(test::readBytes(path));
    QVERIFY(!text.isEmpty());
    text.insert(text.size() / 2, added);
    const QString why = encodeDiffers(text);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestCodecReference)
#include "tst_codecreference.moc"
