#include "core/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace kurvel::codec {
namespace {

constexpr const char *CodePage = "windows-31j";

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool isKanaByte(uchar b) { return b >= 0xA1 && b <= 0xDF; }

QChar escaped(uchar b) { return QChar(char16_t(EscapeBase + b)); }
bool isEscape(char16_t c) { return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF; }

// ICU's windows-31j swaps the control codes 0x1A, 0x1C and 0x7F; on Windows
// they are plain ASCII, so ASCII never goes through the converter.
bool asciiIcuDisagrees(uchar b) { return b == 0x1A || b == 0x1C || b == 0x7F; }

struct Variant {
    char16_t typed;
    char16_t stored;
};
constexpr Variant Variants[] = {
    {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x00A2, 0xFFE0},
    {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015},
};

char16_t storedVariant(char16_t c)
{
    for (const Variant &v : Variants)
        if (v.typed == c)
            return v.stored;
    return c;
}

// Decodes a run of whole non-ASCII CP932 characters; characters the code page
// leaves unassigned come back escaped byte by byte.
void decodeRun(QByteArrayView run, QString &out)
{
    QStringDecoder decoder(CodePage);
    const QString text = decoder(run);
    // Each well-formed character decodes to one UTF-16 unit; ICU marks a
    // character it cannot map with U+FFFD or U+001A (real 0x1A bytes never get here).
    const bool clean = !decoder.hasError() && !text.contains(QChar(0xFFFD)) && !text.contains(QChar(0x1A));
    if (clean) {
        out += text;
        return;
    }
    qsizetype i = 0;
    while (i < run.size()) {
        const uchar b = uchar(run[i]);
        const qsizetype len = isKanaByte(b) ? 1 : 2;
        QStringDecoder one(CodePage);
        const QString c = one(run.sliced(i, len));
        if (!one.hasError() && c.size() == 1 && c[0] != QChar(0xFFFD) && c[0] != QChar(0x1A)) {
            out += c;
            i += len;
        } else {
            // Only the lead byte is taken; the next byte starts a new character.
            out += escaped(b);
            i += 1;
        }
    }
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());

    // Fast path: a well-formed file without the swapped control codes goes
    // through the converter in one call.
    bool simple = true;
    for (qsizetype i = 0; i < n && simple; ++i) {
        const uchar b = p[i];
        if (b < 0x80) {
            simple = !asciiIcuDisagrees(b);
        } else if (isLeadByte(b)) {
            if (i + 1 < n && isTrailByte(p[i + 1]))
                ++i;
            else
                simple = false;
        } else {
            simple = isKanaByte(b);
        }
    }
    if (simple) {
        QStringDecoder decoder(CodePage);
        QString text = decoder(bytes);
        if (!decoder.hasError() && text.size() <= n && !text.contains(QChar(0xFFFD)) && !text.contains(QChar(0x1A)))
            return text;
    }

    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            out += QLatin1Char(char(b));
            ++i;
            continue;
        }
        // Collect a run of well-formed non-ASCII characters.
        qsizetype j = i;
        while (j < n) {
            const uchar c = p[j];
            if (isKanaByte(c))
                j += 1;
            else if (isLeadByte(c) && j + 1 < n && isTrailByte(p[j + 1]))
                j += 2;
            else
                break;
        }
        if (j > i) {
            decodeRun(bytes.sliced(i, j - i), out);
            i = j;
        } else {
            out += escaped(b);
            ++i;
        }
    }
    return out;
}

Encoded encode(QStringView text)
{
    Encoded result;
    bool simple = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 ? asciiIcuDisagrees(uchar(u)) : (isEscape(u) || storedVariant(u) != u)) {
            simple = false;
            break;
        }
    }
    if (simple) {
        QStringEncoder encoder(CodePage);
        result.bytes = encoder(text);
        if (!encoder.hasError())
            return result;
        result.bytes.clear();
    }

    result.bytes.reserve(text.size() * 2);
    QString run; // characters waiting for the converter
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QStringEncoder encoder(CodePage);
        QByteArray bytes = encoder(run);
        if (encoder.hasError()) {
            bytes.clear();
            for (QChar c : std::as_const(run)) {
                QStringEncoder one(CodePage);
                const QByteArray b = one(QStringView(&c, 1));
                if (one.hasError()) {
                    if (!result.unencodable.contains(c))
                        result.unencodable += c;
                } else {
                    bytes += b;
                }
            }
        }
        result.bytes += bytes;
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            flush();
            result.bytes += char(u);
        } else if (isEscape(u)) {
            flush();
            result.bytes += char(u - EscapeBase);
        } else if (QChar::isHighSurrogate(u) || QChar::isLowSurrogate(u)) {
            // Nothing outside the BMP exists in CP932; keep the pair together in the report.
            flush();
            const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const QString ch = text.mid(i, pair ? 2 : 1).toString();
            if (!result.unencodable.contains(ch))
                result.unencodable += ch;
            i += pair ? 1 : 0;
        } else {
            run += QChar(storedVariant(u));
        }
    }
    flush();
    if (!result.ok())
        result.bytes.clear();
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
