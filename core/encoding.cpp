#include "core/encoding.h"

#include "core/codec.h"

#include <QStringDecoder>
#include <array>
#include <bitset>

namespace kurvel::encoding {
namespace {

using codec::isKanaByte;
using codec::isLeadByte;
using codec::isTrailByte;

constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView Utf16LEMark("\xFF\xFE");
constexpr QByteArrayView Utf16BEMark("\xFE\xFF");

// What a character costs the reading that gave it: nothing when text art is
// full of it, Odd when art has it now and then, Foreign when art has it
// hardly ever but a misreading often does.
constexpr int Usual = 0;
constexpr int Odd = 1;
constexpr int Foreign = 4;
// How much worse the CP932 reading must look before UTF-8 is believed: one
// rare kanji followed by a katakana is also one common kanji in UTF-8.
constexpr qint64 Margin = 4;

// ---- The UTF-8 reading

// The Latin-1 signs, Greek and Cyrillic letters CP932 has (¢ £ ¬ through the
// input variants).
bool inCp932(char32_t c)
{
    switch (c) {
    case 0xA2:
    case 0xA3:
    case 0xA7:
    case 0xA8:
    case 0xAC:
    case 0xB0:
    case 0xB1:
    case 0xB4:
    case 0xB6:
    case 0xD7:
    case 0xF7:
    case 0x401:
    case 0x451:
        return true;
    default:
        return (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
            || (c >= 0x410 && c <= 0x44F);
    }
}

int utf8Cost(char32_t c)
{
    if (c < 0x800) {
        // A pair of half-width katakana in CP932 (C2-DF, then A1-BF) is a
        // character of this block in UTF-8, so even the ones art uses (´ ° α)
        // are odd when their second byte could be a katakana.
        if (!inCp932(c))
            return Foreign;
        return (c & 0x3F) >= 0x21 ? Odd : Usual;
    }
    // Most of a picture, before looking further.
    if ((c >= 0x4E00 && c < 0xA000) || (c >= 0x3000 && c < 0x3100) || (c >= 0xFF00 && c < 0xFFF0)
        || (c >= 0x2000 && c < 0x2C00))
        return Usual;
    struct Block {
        char32_t end;
        int cost;
    };
    static constexpr Block Blocks[] = {
        {0x2000, Foreign}, // Indic to Latin Extended Additional
        {0x2C00, Usual}, // punctuation, arrows, mathematics, box drawing, shapes, symbols
        {0x2E80, Foreign}, {0x3000, Odd}, // CJK radicals
        {0x3100, Usual}, // CJK punctuation, hiragana, katakana
        {0x3200, Odd}, // bopomofo, Hangul jamo, kanbun
        {0x3400, Usual}, // enclosed and squared CJK (㈱ ㍉)
        {0x4DC0, Odd}, // CJK Extension A
        {0x4E00, Foreign}, {0xA000, Usual}, // CJK ideographs
        {0xE000, Foreign}, // Yi, Hangul syllables
        {0xF900, Odd}, // private use: user-defined characters
        {0xFB00, Usual}, // CJK compatibility ideographs
        {0xFE00, Foreign}, {0xFE70, Odd}, // variation selectors, vertical and small forms
        {0xFF00, Foreign}, {0xFFF0, Usual}, // full-width and half-width forms
        {0x1F000, Foreign}, {0x1FB00, Usual}, // pictographs
        {0x20000, Foreign}, {0x40000, Odd}, // CJK extensions
    };
    for (const Block &b : Blocks)
        if (c < b.end)
            return b.cost;
    return Foreign;
}

// ---- The CP932 reading

// Which lead and trail bytes make a character, learnt once from the decoder
// so that the two never disagree.
using PairTable = std::array<std::bitset<256>, 256>;

const PairTable &assignedPairs()
{
    static const PairTable table = [] {
        QByteArray all;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (isLeadByte(uchar(lead)) && isTrailByte(uchar(trail)))
                    all.append(char(lead)).append(char(trail));
            }
        }
        const QString text = codec::decode(all);
        PairTable t {};
        qsizetype k = 0;
        for (qsizetype i = 0; i + 1 < all.size() && k < text.size(); i += 2) {
            // A pair that is no character comes back as two units, the lead byte escaped.
            const uchar lead = uchar(all[i]);
            const bool none = text[k].unicode() == codec::EscapeBase + lead;
            t[lead][uchar(all[i + 1])] = !none;
            k += none ? 2 : 1;
        }
        Q_ASSERT(k == text.size());
        return t;
    }();
    return table;
}

int pairCost(const PairTable &assigned, uchar lead, uchar trail)
{
    // F0-F9 are the user-defined characters.
    if (!assigned[lead][trail] || (lead >= 0xF0 && lead <= 0xF9))
        return Foreign;
    // The rarer kanji and the IBM extensions, where every lead byte of a
    // three-byte UTF-8 character lands.
    return lead >= 0xE0 ? Odd : Usual;
}

} // namespace

Kind detect(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return Kind::Utf8Bom;
    if (bytes.startsWith(Utf16LEMark))
        return Kind::Utf16LE;
    if (bytes.startsWith(Utf16BEMark))
        return Kind::Utf16BE;

    const PairTable &assigned = assignedPairs();
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qint64 utf8 = 0; // what each reading costs so far
    qint64 cp932 = 0;
    bool nonAscii = false;
    // UTF-8: continuation bytes still wanted, the character so far and the
    // range the next byte must be in (narrower after some lead bytes, which
    // keeps out overlong forms, surrogates and numbers past U+10FFFF).
    int wanted = 0;
    char32_t c = 0;
    uchar low = 0x80, high = 0xBF;
    // CP932: a lead byte waiting for its trail byte, or 0.
    uchar lead = 0;

    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = p[i];
        if (b < 0x80 && wanted == 0 && lead == 0)
            continue;
        nonAscii = nonAscii || b >= 0x80;

        if (wanted > 0) {
            if (b < low || b > high)
                return Kind::Cp932;
            c = (c << 6) | (b & 0x3F);
            low = 0x80;
            high = 0xBF;
            if (--wanted == 0)
                utf8 += utf8Cost(c);
        } else if (b >= 0xC2 && b <= 0xDF) {
            wanted = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            wanted = 2;
            c = b & 0x0F;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            wanted = 3;
            c = b & 0x07;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else if (b >= 0x80) {
            return Kind::Cp932;
        }

        if (lead != 0) {
            if (isTrailByte(b)) {
                cp932 += pairCost(assigned, lead, b);
                lead = 0;
                continue;
            }
            cp932 += Foreign;
            lead = 0;
        }
        if (b < 0x80 || isKanaByte(b))
            continue;
        if (isLeadByte(b))
            lead = b;
        else
            cp932 += Foreign;
    }
    if (wanted != 0 || !nonAscii)
        return Kind::Cp932;
    if (lead != 0)
        cp932 += Foreign;
    return cp932 >= utf8 + Margin ? Kind::Utf8 : Kind::Cp932;
}

QString decode(QByteArrayView bytes, Kind kind)
{
    switch (kind) {
    case Kind::Cp932:
        break;
    case Kind::Utf8:
    case Kind::Utf8Bom:
        return QString::fromUtf8(bytes.startsWith(Utf8Mark) ? bytes.sliced(Utf8Mark.size()) : bytes);
    case Kind::Utf16LE:
    case Kind::Utf16BE: {
        const bool le = kind == Kind::Utf16LE;
        const QByteArrayView mark = le ? Utf16LEMark : Utf16BEMark;
        QStringDecoder d(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return d.decode(bytes.startsWith(mark) ? bytes.sliced(mark.size()) : bytes);
    }
    }
    return codec::decode(bytes);
}

QString name(Kind kind)
{
    switch (kind) {
    case Kind::Cp932:
        break;
    case Kind::Utf8:
        return QStringLiteral("UTF-8");
    case Kind::Utf8Bom:
        return QStringLiteral("UTF-8 (BOM付き)");
    case Kind::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Kind::Utf16BE:
        return QStringLiteral("UTF-16BE");
    }
    return QStringLiteral("Shift-JIS");
}

} // namespace kurvel::encoding
