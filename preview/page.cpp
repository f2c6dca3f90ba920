/*
 * Builds the board-post preview page and writes it to a file. pageText joins fixed HTML parts
 * around the title and text. pageBytes encodes that page as CP932; if some characters fail, it
 * rebuilds the page with each of them as a numeric reference and encodes again. writePage puts
 * those bytes in the file.
 */
#include "preview/page.h"

#include "core/codec.h"
#include "core/fileio.h"
#include "core/messages.h"

#include <QFile>

namespace kurvel::preview {

QString pageText(const QString &text, const QString &title)
{
    static const QString head = QStringLiteral(
        "<HTML><HEAD><TITLE>2chシミュレータ</TITLE></HEAD><BODY bgcolor=#efefef><NOBR><P><FONT size=+1 color=red>");
    static const QString postHeader = QStringLiteral("</FONT></P><DL><DT>1 名前：<FONT color=forestgreen><B> "
                                                     "名無しさん </B></FONT> 投稿日：2001/01/13(金) 09:16<DD>");
    static const QString tail = QStringLiteral("</P></NOBR>");

    QString body = text;
    // Only CR LF pairs become <BR>; a lone CR or LF is left in the page as it is.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    return head + title + postHeader + body + tail + QStringLiteral("\r\n");
}

QByteArray pageBytes(const QString &text, const QString &title)
{
    const QString page = pageText(text, title);
    codec::Encoded enc = codec::encode(page);
    if (enc.ok())
        return enc.bytes;

    QString referenced;
    // This leaves room for about 16 extra code units per unencodable character, the length of its
    // reference.
    referenced.reserve(page.size() + 16 * enc.unencodable.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        // A surrogate pair is one character: it is tested and referenced as a whole, and the loop
        // then steps over its low half.
        const bool pair = c.isHighSurrogate() && i + 1 < page.size() && page.at(i + 1).isLowSurrogate();
        const QStringView ch = QStringView(page).sliced(i, pair ? 2 : 1);
        if (enc.unencodable.contains(ch)) {
            const char32_t cp = pair ? QChar::surrogateToUcs4(c, page.at(i + 1)) : c.unicode();
            referenced += QStringLiteral("&#%1;").arg(uint(cp));
        } else {
            referenced += ch;
        }
        i += pair ? 1 : 0;
    }
    return codec::encode(referenced).bytes;
}

QString writePage(const QString &path, const QString &text, const QString &title)
{
    const QByteArray bytes = pageBytes(text, title);
    QFile file(path);
    // Both checks report the same way: writeAll returning a message or flush failing gives the
    // error text, and an empty string means the page was written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return messages::cannotWrite(path, file.errorString(), false);
    // The page is the program's own; no change of the user's is lost with it.
    if (!fileio::writeAll(file, bytes, path).isEmpty() || !file.flush())
        return messages::cannotWrite(path, file.errorString(), false);
    return {};
}

} // namespace kurvel::preview
