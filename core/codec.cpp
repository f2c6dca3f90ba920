#include "core/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <vector>

namespace kurvel::codec {
namespace {

constexpr const char *CodePage = "windows-31j";

bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(uchar b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
bool isKanaByte(uchar b)
{
    return b >= 0xA1 && b <= 0xDF;
}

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
                *out++ = p[j] < 0x80 ? QChar(p[j]) : escaped(p[j]);
        }
        i += len;
    }
    pos += out - start;
}

// Encodes text free of escapes, swapped control codes, surrogates and input
// variants. On failure names each character the code page cannot hold.
bool encodeClean(QStringView text, QByteArray &out, QStringList &unencodable)
{
    if (text.isEmpty())
        return true;
    QStringEncoder encoder(CodePage);
    const QByteArray bytes = encoder(text);
    if (!encoder.hasError()) {
        if (out.isEmpty())
            out = bytes; // shared, not copied: a whole file is usually one run
        else
            out += bytes;
        return true;
    }
    // Halve until the characters at fault are found; the order of the
    // halves keeps them in order of occurrence.
    if (text.size() == 1) {
        if (!unencodable.contains(text))
            unencodable << text.toString();
        return false;
    }
    const qsizetype half = text.size() / 2;
    const bool left = encodeClean(text.first(half), out, unencodable);
    const bool right = encodeClean(text.sliced(half), out, unencodable);
    return left && right;
}

} // namespace

QString decode(QByteArrayView bytes)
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
    QString out(units + 2 * ChunkBytes + 16, Qt::Uninitialized);
    qsizetype w = 0;
    QStringDecoder decoder(CodePage);
    qsizetype start = 0;
    for (const Cut &cut : cuts) {
        decodeWellFormed(decoder, p + start, cut.pos - start, out, w);
        start = cut.pos;
        if (cut.single) {
            if (w >= out.size()) // unassigned pairs used up the spare room
                out.resize(out.size() + out.size() / 2 + 16);
            const uchar b = p[start++];
            out[w++] = b < 0x80 ? QChar(b) : escaped(b);
        }
    }
    decodeWellFormed(decoder, p + start, n - start, out, w);
    out.truncate(w);
    return out;
}

Encoded encode(QStringView input)
{
    Encoded result;
    QStringList unencodable;
    bool hasEscapes = false;

    QString mapped;
    QStringView text = input;
    for (QChar c : input) {
        if (storedVariant(c.unicode()) != c.unicode()) {
            mapped = mapInputVariants(input);
            text = mapped;
            break;
        }
    }

    // Runs between the characters the converter must not see go to it whole.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const bool special = u < 0x80 ? isSwappedControl(u) : (u >= 0xD800 && (QChar::isSurrogate(u) || isEscape(u)));
        if (!special)
            continue;
        encodeClean(text.sliced(runStart, i - runStart), result.bytes, unencodable);
        if (QChar::isSurrogate(u)) {
            // Nothing outside the BMP exists in CP932; keep a pair together in the report.
            const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const QString ch = text.sliced(i, pair ? 2 : 1).toString();
            if (!unencodable.contains(ch))
                unencodable << ch;
            i += pair ? 1 : 0;
        } else {
            hasEscapes = hasEscapes || isEscape(u);
            result.bytes += char(isEscape(u) ? u - EscapeBase : u);
        }
        runStart = i + 1;
    }
    encodeClean(text.sliced(runStart), result.bytes, unencodable);

    // An escape stands for a byte that was not part of a character. Written
    // next to other bytes it must not combine with them into a character, or
    // the file would read back differently: an escape typed or pasted by the
    // user, or one whose neighbours were edited away.
    if (unencodable.isEmpty() && hasEscapes && decode(result.bytes) != text) {
        for (QChar c : text)
            if (isEscape(c.unicode()) && !unencodable.contains(QString(c)))
                unencodable << QString(c);
    }
    if (!unencodable.isEmpty()) {
        result.bytes.clear();
        result.unencodable = unencodable.join(QString());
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
