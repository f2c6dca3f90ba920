/*
 * Counts a post's size the way a board does. measure walks the text once, counting line breaks and
 * gathering everything else into one flat string. It encodes that string as CP932 through
 * codec::encode and adds lineBreakBytes for each break. If the codec rejects any characters, they
 * are swapped for numeric references and the string is encoded a second time.
 */
#include "core/postsize.h"

#include "core/codec.h"

namespace kurvel::postsize {

qsizetype lineBreakBytes(Board board)
{
    // Any value other than Shitaraba, TwoChannel included, counts 6 bytes per break.
    return board == Board::Shitaraba ? 4 : 6;
}

namespace {

QString reference(char32_t cp)
{
    return QStringLiteral("&#%1;").arg(uint(cp));
}

} // namespace

Size measure(QStringView text, Board board)
{
    Size size;
    QString flat;
    flat.reserve(text.size());
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            ++breaks;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            ++breaks;
        } else {
            flat += c;
        }
    }
    const bool endsWithBreak
        = !text.isEmpty() && (text.back() == QLatin1Char('\n') || text.back() == QLatin1Char('\r'));
    size.lines = text.isEmpty() ? 0 : breaks + (endsWithBreak ? 0 : 1);

    codec::Encoded encoded = codec::encode(flat);
    if (!encoded.ok()) {
        size.unencodable = encoded.unencodable;
        const QString &bad = size.unencodable;
        for (qsizetype i = 0; i < bad.size(); ++i) {
            if (bad[i].isHighSurrogate() && i + 1 < bad.size() && bad[i + 1].isLowSurrogate()) {
                // replace swaps every occurrence in flat, so one pass per listed character covers
                // all of them; a pair becomes the reference of its single code point.
                flat.replace(bad.sliced(i, 2), reference(QChar::surrogateToUcs4(bad[i], bad[i + 1])));
                ++i;
            } else {
                flat.replace(bad[i], reference(bad[i].unicode()));
            }
        }
        encoded = codec::encode(flat);
    }
    // Every character that could be left now is one the references replaced;
    // at worst count it as two bytes rather than not at all.
    size.bytes = (encoded.ok() ? encoded.bytes.size() : flat.size() * 2) + breaks * lineBreakBytes(board);
    return size;
}

} // namespace kurvel::postsize
