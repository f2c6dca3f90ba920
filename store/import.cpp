#include "store/import.h"

#include "core/codec.h"
#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace kurvel::import {
namespace {

// Text that holds non-ASCII bytes and is valid UTF-8 throughout is taken for
// UTF-8: CP932 text of any length almost never is.
bool decodeUtf8WithNonAscii(const QByteArray &bytes, QString *text)
{
    const bool nonAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    if (!nonAscii)
        return false;
    // The decoder converts only when its result is read, so read it before asking.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8(bytes);
    if (utf8.hasError())
        return false;
    *text = std::move(decoded);
    return true;
}

} // namespace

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
    QString text;
    bool converted = true;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = d.decode(bytes.sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        text = d.decode(bytes.sliced(2));
    } else if (!decodeUtf8WithNonAscii(bytes, &text)) {
        converted = false;
        text = codec::decode(bytes);
    }
    if (converted) {
        text = codec::mapInputVariants(text);
        const QString bad = unencodable(text);
        if (!bad.isEmpty()) {
            p.error
                = QStringLiteral("ファイル「%1」にはShift-JISで保存できない文字があるため、追加しませんでした。\r\n%2")
                      .arg(path, codec::describeCharacters(bad));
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
        p.error = QStringLiteral("ファイル「%1」を開けませんでした。\r\n%2").arg(path, file.errorString());
        return p;
    }
    return prepareBytes(file.readAll(), path);
}

} // namespace kurvel::import

QString OpenFileDialog(QWidget *owner, const QStringList &filters, const QString &initialDirectory)
{
    const QString path = kurvel::platform::openFileName(owner, filters, initialDirectory);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QDir::setCurrent(info.absolutePath());
    return info.absoluteFilePath();
}
