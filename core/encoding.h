#pragma once

#include <QByteArrayView>
#include <QString>

// Which encoding a text file was written in. The data files are CP932, but
// files from elsewhere often are not, and a short CP932 file of half-width
// katakana can be valid UTF-8 as well.
namespace kurvel::encoding {

enum class Kind { Cp932, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// A byte order mark decides. Without one the file is CP932 unless it is valid
// UTF-8 throughout and reads as this kind of text art in UTF-8 clearly better
// than in CP932; when in doubt it is CP932, which is read without loss.
// One pass over the bytes, ending at the first that is not UTF-8.
Kind detect(QByteArrayView bytes);

// The text without its byte order mark. CP932 keeps bytes that are no
// character as codec::decode does; the others give U+FFFD for what is broken.
QString decode(QByteArrayView bytes, Kind kind);

// "Shift-JIS", "UTF-8", "UTF-8 (BOM付き)", ... for messages.
QString name(Kind kind);

} // namespace kurvel::encoding
