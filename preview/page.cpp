#include "preview/page.h"

namespace kurvel::preview {

QString pageText(const QString &text, const QString &title)
{
    static const QString head = QStringLiteral(
        "<HTML><HEAD><TITLE>2chシミュレータ</TITLE></HEAD><BODY bgcolor=#efefef><NOBR><P><FONT size=+1 color=red>");
    static const QString postHeader = QStringLiteral(
        "</FONT></P><DL><DT>1 名前：<FONT color=forestgreen><B> 名無しさん </B></FONT> 投稿日：2001/01/13(金) 09:16<DD>");
    static const QString tail = QStringLiteral("</P></NOBR>");

    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    return head + title + postHeader + body + tail + QStringLiteral("\r\n");
}

} // namespace kurvel::preview
