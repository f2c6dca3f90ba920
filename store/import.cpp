#include "store/import.h"

#include "core/codec.h"
#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kurvel::import {
namespace {

bool isValidUtf8WithNonAscii(const QByteArray &bytes)
{
    bool nonAscii = false;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace

Prepared prepareBytes(const QByteArray &bytes, const QString &path)
{
    Prepared p;
    QString text;
    bool converted = true;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        text = d.decode(bytes.sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        text = d.decode(bytes.sliced(2));
    } else if (isValidUtf8WithNonAscii(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        converted = false;
        text = codec::decode(bytes);
    }
    if (converted) {
        text = codec::mapInputVariants(text);
        const codec::Encoded enc = codec::encode(text);
        if (!enc.ok()) {
            p.error = QStringLiteral("ファイル「%1」にはShift-JISで保存できない文字があるため、追加しませんでした。\r\n%2")
                          .arg(path, codec::describeCharacters(enc.unencodable));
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
