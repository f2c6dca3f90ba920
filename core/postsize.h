#pragma once

#include <QString>
#include <QStringView>

// How big a picture is as a message board counts a post: the bytes its
// CP932 text takes, with each line break counted the way the board sends it.
namespace kurvel::postsize {

// Stored in the settings: keep the numbers.
enum class Board : qint16 {
    TwoChannel = 0, // a break goes out as " <br> ": 6 bytes
    Shitaraba = 1, // "<br>": 4 bytes
};

inline constexpr qint32 DefaultLimit = 4096;

qsizetype lineBreakBytes(Board board);

struct Size {
    qsizetype bytes = 0;
    qsizetype lines = 0;
    // Characters CP932 does not hold, once each: a browser sends each as a
    // character reference ("&#9731;"), which is what they are counted as.
    QString unencodable;
};

// CR LF, a lone CR and a lone LF are each one line break. A line break at
// the very end ends the last line rather than starting another.
Size measure(QStringView text, Board board);

} // namespace kurvel::postsize
