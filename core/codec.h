#pragma once

#include <QByteArray>
#include <QString>

// Every data file is CP932 text. Reading and rewriting a file must give back
// the bytes the user did not touch, so decoding is lossless and encoding never
// substitutes silently.
namespace kurvel::codec {

// A byte that is not part of any CP932 character is carried in memory as one
// code point of this private-use block (U+F780 + byte - 0x80) and written back
// as the same byte.
constexpr char16_t EscapeBase = 0xF700;

// The byte classes of the code page: the first and second byte of a
// double-byte character, and a half-width katakana byte.
constexpr bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool isTrailByte(uchar b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
constexpr bool isKanaByte(uchar b)
{
    return b >= 0xA1 && b <= 0xDF;
}

QString decode(QByteArrayView bytes);
// The same, written to out, which has room for bytes.size() units (never
// more are needed); returns how many it wrote. Decoding a text in pieces cut
// anywhere but inside a character gives the same units as decoding it whole.
qsizetype decodeInto(QByteArrayView bytes, char16_t *out);

struct Encoded {
    QByteArray bytes; // empty unless ok()
    // Each character that would not read back as itself, once, in order of
    // first occurrence: those CP932 does not hold (ICU's converter writes a
    // few of them as a look-alike, U+F86F as the code of №), surrogates, and
    // escapes that would join their neighbours into a character. Taken as
    // replaced by ASCII, a character reference say, so that the text with
    // every one of them so replaced encodes.
    QString unencodable;
    bool ok() const { return unencodable.isEmpty(); }
};
// Some codes read as a character whose own code is another one; encode writes
// that one, as Windows does. These 398, ranges running through the trail
// bytes (40-7E, 80-FC) and on into the next row:
//   8790-8792 8795-8797 879A-879C   NEC row 13 copies of row 2 symbols
//   ED40-EEEC EEEF-EEFC             NEC-selected IBM extensions (EEF9 is ￢, written 81CA)
//   FA4A-FA54 FA58-FA5B             IBM copies of row 13 and row 2 characters
Encoded encode(QStringView text);

// The JIS-style characters Linux input methods produce, replaced by the
// characters CP932 text decodes to (〜 becomes ～, and so on).
QString mapInputVariants(QStringView text);

// "〜 (U+301C)、☃ (U+2603)" for messages that name characters.
QString describeCharacters(QStringView chars);

} // namespace kurvel::codec
