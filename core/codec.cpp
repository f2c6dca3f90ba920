#include "core/codec.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <array>
#include <bit>
#include <bitset>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kurvel::codec {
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
// they are plain ASCII, so the tables never take them from the converter.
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

// The code page as tables, built once from the converter, so that decode and
// encode are each one pass over their input with no converter in the way.
struct Tables {
    // What the characters read as, 256 units a row: in the first, each byte
    // where it starts no character of two bytes; in the others, each trail
    // byte after a lead byte, Unassigned for a pair the code page leaves
    // without a character.
    std::vector<char16_t> units;
    // For a lead byte, its row in `units`; 0 for any other byte.
    std::array<quint8, 0x100> row {};
    // How encode writes each UTF-16 unit: the first byte in the low half, and
    // the trail byte of a two-byte code in the high half or else one of the
    // marks below; a unit it cannot write has the break as its byte.
    std::array<quint16, 0x10000> code {};
};

// A substitute never reaches the text, so it can stand for a pair without a
// character.
constexpr char16_t Unassigned = 0xFFFD;

// The high half of a code that is one byte; trail bytes are 0x40 and up.
constexpr quint16 OneByte = 0x0000;
constexpr quint16 EscapeMark = 0x0100;
constexpr quint16 Unwritable = 0x0200;

// Where a named character stood, encode writes this byte while it checks the
// escapes around it: whatever replaces a named character (a character
// reference in the preview page) is ASCII too, and reads the same way next to
// an escape.
constexpr char Break = '?';

// What each of `codes` (all `len` bytes long) reads as, alone, or Unassigned;
// and, as `all`, what the converter makes of them in one piece.
std::vector<char16_t> readEach(const QByteArray &codes, qsizetype len, QString &all)
{
    const qsizetype count = codes.size() / len;
    QStringDecoder decoder(CodePage);
    all = decoder(codes);
    std::vector<char16_t> units(std::size_t(count), Unassigned);
    if (all.size() == count) {
        for (qsizetype k = 0; k < count; ++k)
            if (!isSubstitute(all[k]))
                units[std::size_t(k)] = all[k].unicode();
        return units;
    }
    // The converter read some code as more than one unit: ask code by code.
    for (qsizetype k = 0; k < count; ++k) {
        QStringDecoder one(CodePage);
        const QString s = one(QByteArrayView(codes).sliced(k * len, len));
        if (!one.hasError() && s.size() == 1 && !isSubstitute(s[0]))
            units[std::size_t(k)] = s[0].unicode();
    }
    return units;
}

// Gives each unit of `units` that the converter writes as `len` bytes and reads
// back as itself the code it writes; halves the run until the others are
// found. The converter also writes a few characters it never reads back
// (U+F86F as the code of №): those must be named, not written.
void keepRoundTrips(Tables &t, QStringView units, qsizetype len)
{
    if (units.isEmpty())
        return;
    QStringEncoder encoder(CodePage);
    const QByteArray bytes = encoder(units);
    if (!encoder.hasError() && bytes.size() == len * units.size()
        && QString(QStringDecoder(CodePage)(bytes)) == units) {
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        for (qsizetype k = 0; k < units.size(); ++k)
            t.code[units[k].unicode()] = len == 1 ? quint16(b[k]) : quint16(b[2 * k] | b[2 * k + 1] << 8);
        return;
    }
    if (units.size() == 1)
        return;
    keepRoundTrips(t, units.first(units.size() / 2), len);
    keepRoundTrips(t, units.sliced(units.size() / 2), len);
}

Tables buildTables()
{
    Tables t;
    QByteArray singles, pairs;
    for (int b = 0; b < 0x100; ++b)
        if ((b < 0x80 && !isSwappedControl(char16_t(b))) || isKanaByte(uchar(b)))
            singles += char(b);
    int rows = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(uchar(lead)))
            continue;
        t.row[lead] = quint8(++rows);
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (isTrailByte(uchar(trail)))
                pairs.append(char(lead)).append(char(trail));
    }

    t.units.assign(std::size_t(rows + 1) * 0x100, Unassigned);
    // Outside the converter's reach a byte is itself, or escaped.
    for (int b = 0; b < 0x100; ++b)
        t.units[b] = b < 0x80 ? char16_t(b) : escaped(uchar(b)).unicode();
    QString readSingles, readPairs;
    const std::vector<char16_t> singleUnits = readEach(singles, 1, readSingles);
    for (qsizetype k = 0; k < singles.size(); ++k)
        if (singleUnits[std::size_t(k)] != Unassigned)
            t.units[uchar(singles[k])] = singleUnits[std::size_t(k)];
    const std::vector<char16_t> pairUnits = readEach(pairs, 2, readPairs);
    for (qsizetype k = 0; k < pairs.size() / 2; ++k)
        t.units[t.row[uchar(pairs[2 * k])] * 0x100 + uchar(pairs[2 * k + 1])] = pairUnits[std::size_t(k)];

    // Whatever the codes read as is a candidate, each unit once; what does not
    // find its way back (the substitutes of unassigned codes) drops out.
    t.code.fill(Unwritable | quint8(Break));
    for (const auto &[read, len] : {std::pair {&readSingles, 1}, std::pair {&readPairs, 2}}) {
        std::vector<bool> seen(0x10000);
        QString candidates;
        for (QChar c : std::as_const(*read))
            if (!seen[c.unicode()]) {
                seen[c.unicode()] = true;
                candidates += c;
            }
        keepRoundTrips(t, candidates, len);
    }
    // A typed variant is written as the character it stands for, so no text
    // needs mapping first; the swapped control codes and the escapes are
    // their own bytes.
    for (const Variant &v : Variants)
        t.code[v.typed] = t.code[v.stored];
    for (char16_t c : {0x1A, 0x1C, 0x7F})
        t.code[c] = OneByte | c;
    for (int b = 0x80; b <= 0xFF; ++b)
        t.code[EscapeBase + b] = quint16(EscapeMark | b);
    return t;
}

const Tables &tables()
{
    static const Tables t = buildTables();
    return t;
}

// The length of the code the converter gives `u` of a text whose variants are
// replaced, or 0 when encode writes it some other way (a swapped control code,
// an escape) or not at all.
int heldLength(const Tables &t, char16_t u)
{
    const quint16 high = t.code[u] & 0xFF00;
    if (high == EscapeMark || high == Unwritable || isSwappedControl(u))
        return 0;
    return high == OneByte ? 1 : 2;
}

// Bit i set for each of the 64 bytes at p that can lead a pair, and for each
// that can follow a lead byte.
void byteClasses(const uchar *p, quint64 &leads, quint64 &trails)
{
    leads = trails = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        // 81-9F and E0-FC become 21-5C, and every other byte falls outside.
        const __m128i l = _mm_xor_si128(v, _mm_set1_epi8(char(0xA0)));
        const __m128i lead
            = _mm_and_si128(_mm_cmpgt_epi8(l, _mm_set1_epi8(0x20)), _mm_cmplt_epi8(l, _mm_set1_epi8(0x5D)));
        // 40-FC become -64 to 124 as signed bytes; 7F is left out.
        const __m128i s = _mm_xor_si128(v, _mm_set1_epi8(char(0x80)));
        const __m128i trail = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)),
            _mm_and_si128(_mm_cmpgt_epi8(s, _mm_set1_epi8(-65)), _mm_cmplt_epi8(s, _mm_set1_epi8(125))));
        leads |= quint64(quint16(_mm_movemask_epi8(lead))) << (16 * k);
        trails |= quint64(quint16(_mm_movemask_epi8(trail))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        leads |= quint64(isLeadByte(p[i])) << i;
        trails |= quint64(isTrailByte(p[i])) << i;
    }
#endif
}

// Bit i set for each of the 64 bytes at p that starts a pair, p being where a
// character starts; p[64] is read too. A byte that cannot lead a pair always
// ends a character, so in a run of lead bytes the pairs start at the run's
// first byte and every second one after it, the run's last byte taking the
// next byte if that can follow it.
quint64 pairStarts(const uchar *p)
{
    constexpr quint64 Even = 0x5555555555555555;
    quint64 leads, trails;
    byteClasses(p, leads, trails);
    const quint64 runStarts = leads & ~(leads << 1);
    // Adding their first bits clears the runs that start at an even byte.
    const quint64 oddRuns = (leads + (runStarts & Even)) & leads;
    const quint64 firsts = (leads & ~oddRuns & Even) | (oddRuns & ~Even);
    return firsts & (trails >> 1 | quint64(isTrailByte(p[64])) << 63);
}

using EscapeSet = std::bitset<0x80>;

std::size_t escapeIndex(char16_t c)
{
    return std::size_t(c - EscapeBase - 0x80);
}

bool isSurrogatePair(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// Adds to `named` each escape that, written where it stands in `bytes` (as
// encode wrote them: one byte for every escape and every named character),
// would not read back as itself. A named escape turns into a break wherever it
// occurs, which can spoil another escape that read back only together with it,
// so this goes on until nothing more is named. False when `bytes` does not line
// up with the text.
bool nameMisreadEscapes(QStringView text, QByteArray bytes, const Tables &t, EscapeSet &named)
{
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    // The character at text[i]: its units, and the bytes it took.
    const auto step = [&](qsizetype i, qsizetype &units) -> qsizetype {
        const int len = heldLength(t, text[i].unicode());
        units = !len && isSurrogatePair(text, i) ? 2 : 1;
        return len ? len : 1;
    };
    const auto isNamed
        = [&](char16_t u) { return isEscape(u) ? named[escapeIndex(u)] : !heldLength(t, u) && !isSwappedControl(u); };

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
                if (decode(QByteArrayView(p + fromByte, pos - fromByte)) != expected) {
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

qsizetype decodeInto(QByteArrayView bytes, char16_t *out)
{
    const Tables &t = tables();
    const qsizetype n = bytes.size();
    char16_t *o = out;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + n;
    // The character at `at`, found at `index` in the table: one unit, or two
    // for an unassigned pair.
    const auto put = [&](const uchar *at, unsigned index) {
        const char16_t c = t.units[index];
        *o++ = c;
        if (c == Unassigned) [[unlikely]] {
            // Kept as its bytes: the lead byte escaped, the trail byte as itself.
            o[-1] = escaped(at[0]).unicode();
            *o++ = at[1] < 0x80 ? char16_t(at[1]) : escaped(at[1]).unicode();
        }
    };
    // Where each character starts is worked out for 64 bytes at a time, and
    // its row chosen without a branch, so that text mixing ASCII and kanji
    // costs no guessing at every step.
    while (end - p > 64) {
        const quint64 pairs = pairStarts(p);
        for (quint64 starts = ~(pairs << 1); starts; starts &= starts - 1) {
            const int i = std::countr_zero(starts);
            const unsigned single = p[i];
            const unsigned pair = unsigned(t.row[single]) << 8 | p[i + 1];
            put(p + i, single ^ ((single ^ pair) & (0u - unsigned(pairs >> i & 1))));
        }
        p += 64 + (pairs >> 63);
    }
    while (p < end) {
        const bool pair = t.row[*p] && p + 1 < end && isTrailByte(p[1]);
        put(p, pair ? unsigned(t.row[*p]) << 8 | p[1] : *p);
        p += pair ? 2 : 1;
    }
    return o - out;
}

QString decode(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    // Never more units than bytes: a character of two bytes is one unit, and
    // an unassigned pair two.
    QString out(n, Qt::Uninitialized);
    const qsizetype units = decodeInto(bytes, reinterpret_cast<char16_t *>(out.data()));
    out.truncate(units);
    // Each character of two bytes left a unit unused: give the spare room back
    // rather than keep it for the life of the text.
    if (n - units > 1024)
        out.squeeze();
    return out;
}

Encoded encode(QStringView text)
{
    Encoded result;
    if (text.isEmpty())
        return result;
    const Tables &t = tables();
    const qsizetype n = text.size();
    QByteArray bytes(2 * n, Qt::Uninitialized);
    auto *o = reinterpret_cast<uchar *>(bytes.data());
    const char16_t *s = text.utf16();
    const char16_t *const end = s + n;
    bool named = false, hasEscapes = false;
    for (; s < end; ++s) {
        const quint16 code = t.code[*s];
        // Both bytes always: the second is overwritten by what comes next
        // when the code has one byte, and never reaches past 2n.
        o[0] = uchar(code);
        o[1] = uchar(code >> 8);
        const quint16 high = code & 0xFF00;
        if (high == EscapeMark || high == Unwritable) [[unlikely]] {
            hasEscapes = hasEscapes || high == EscapeMark;
            named = named || high == Unwritable;
            // Nothing outside the BMP is in CP932; a pair is one character.
            if (high == Unwritable && QChar::isHighSurrogate(*s) && s + 1 < end && QChar::isLowSurrogate(s[1]))
                ++s;
        }
        o += high >= 0x4000 ? 2 : 1;
    }
    bytes.truncate(o - reinterpret_cast<const uchar *>(bytes.constData()));
    if (2 * n - bytes.size() > 1024)
        bytes.squeeze();
    result.bytes = bytes;
    if (!named && !hasEscapes)
        return result;

    // The rest reads the text as the file will hold it, variants replaced.
    const QString mapped = mapInputVariants(text);

    // An escape stands for a byte that was not part of a character. Written
    // next to other bytes it must not combine with them into a character, or
    // the file would read back differently: an escape typed or pasted by the
    // user, or one whose neighbours were edited away.
    EscapeSet namedEscapes;
    if (hasEscapes && (named || decode(result.bytes) != mapped)) {
        if (!nameMisreadEscapes(mapped, result.bytes, t, namedEscapes) || (!named && namedEscapes.none()))
            namedEscapes.set(); // cannot tell which: all of them
    }
    if (!named && namedEscapes.none())
        return result;

    // Each named character once, in the order it first comes.
    result.bytes.clear();
    QSet<QStringView> listed;
    for (qsizetype i = 0, len = 1; i < mapped.size(); i += len) {
        const char16_t u = mapped[i].unicode();
        const bool held = heldLength(t, u) > 0;
        len = !held && isSurrogatePair(mapped, i) ? 2 : 1;
        const QStringView ch = QStringView(mapped).sliced(i, len);
        const bool bad = isEscape(u) ? namedEscapes[escapeIndex(u)] : !held && !isSwappedControl(u);
        if (bad && !listed.contains(ch)) {
            listed.insert(ch);
            result.unencodable += ch;
        }
    }
    return result;
}

QString mapInputVariants(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = QChar(storedVariant(c.unicode()));
    return out;
}

QString describeCharacters(QStringView chars)
{
    QStringList parts;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        char32_t cp = chars[i].unicode();
        qsizetype len = 1;
        if (chars[i].isHighSurrogate() && i + 1 < chars.size() && chars[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            len = 2;
        }
        const QString hex = QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        parts << QStringLiteral("%1 (U+%2)").arg(chars.mid(i, len).toString(), hex);
        i += len - 1;
    }
    return parts.join(QStringLiteral("、"));
}

} // namespace kurvel::codec
