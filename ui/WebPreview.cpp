#include "ui/WebPreview.h"

#include "core/codec.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

WebPreview::WebPreview(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setLineWrapMode(QTextEdit::NoWrap);
}

void WebPreview::Navigate(const QString &location)
{
    m_location = location;
    if (location == QLatin1String("about:blank")) {
        clear();
        return;
    }
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    const QByteArray bytes = file.readAll();
    QString html;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        html = QString::fromUtf8(bytes.sliced(3));
    } else {
        static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = charset.match(QString::fromLatin1(bytes.left(4096)));
        QStringDecoder declared(m.hasMatch() ? m.captured(1).toLatin1().constData() : "");
        html = declared.isValid() ? declared.decode(bytes) : kurvel::codec::decode(bytes);
    }
    setHtml(html);
}
