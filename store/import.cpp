#include "store/import.h"

#include "core/codec.h"
#include "core/encoding.h"
#include "core/messages.h"

#include <QFile>

namespace kurvel::import {

QString unencodable(QStringView text)
{
    QString bad = codec::encode(text).unencodable;
    // In memory these stand for single bytes of a file that were no CP932
    // character; typed or converted text holding one would write that raw
    // byte and could swallow the character after it.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= codec::EscapeBase + 0x80 && u <= codec::EscapeBase + 0xFF && !bad.contains(c))
            bad += c;
    }
    return bad;
}

void appendText(QString &text, const QString &added)
{
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    text += added;
}

Prepared prepareBytes(const QByteArray &bytes, const QString &path)
{
    Prepared p;
    const encoding::Kind kind = encoding::detect(bytes);
    QString text = encoding::decode(bytes, kind);
    if (kind != encoding::Kind::Cp932) {
        text = codec::mapInputVariants(text);
        const QString bad = unencodable(text);
        if (!bad.isEmpty()) {
            p.error = messages::importUnencodable(path, encoding::name(kind), codec::describeCharacters(bad));
            return p;
        }
    }
    p.text = text;
    return p;
}

Prepared prepare(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prepared p;
        p.error = messages::cannotOpen(path, file.errorString());
        return p;
    }
    return prepareBytes(file.readAll(), path);
}

} // namespace kurvel::import
