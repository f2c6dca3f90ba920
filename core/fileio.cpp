#include "core/fileio.h"

#include "core/codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kurvel::fileio {
namespace {

QString cannotOpen(const QString &path, const QString &why)
{
    return QStringLiteral("ファイル「%1」を開けませんでした。\r\n%2").arg(path, why);
}

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("ファイル「%1」に書き込めませんでした。変更は保存されていません。\r\n%2").arg(path, why);
}

// A file without any write permission bit is one the user protected. The
// bits are checked themselves: an administrator may write anything, and
// QSaveFile would even replace such a file by renaming over it.
bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

const QString ReadOnlyReason = QStringLiteral("ファイルが読み取り専用です。");

// A rewrite creates its new copy beside the file, so a folder the user
// protected the same way refuses it too.
bool isReadOnlyFolder(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return folder.exists() && (!folder.isWritable() || !(folder.permissions() & anyWrite));
}

const QString ReadOnlyFolderReason = QStringLiteral("フォルダが読み取り専用です。");

} // namespace

QString unencodableMessage(const QString &path, const QString &chars)
{
    return QStringLiteral("ファイル「%1」に保存できない文字があります。\r\n%2\r\n変更は保存されていません。")
        .arg(path, codec::describeCharacters(chars));
}

ReadResult readWhole(const QString &path)
{
    ReadResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = cannotOpen(path, file.errorString());
        return r;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        r.error = QStringLiteral("ファイル「%1」を読み込めませんでした。\r\n%2").arg(path, file.errorString());
        return r;
    }
    r.text = codec::decode(bytes);
    return r;
}

QString writeAll(QIODevice &device, const QByteArray &bytes, const QString &path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return cannotWrite(path, device.errorString());
        done += n;
    }
    return {};
}

QString rewrite(const QString &path, const QString &text)
{
    const codec::Encoded enc = codec::encode(text);
    if (!enc.ok())
        return unencodableMessage(path, enc.unencodable);

    if (isReadOnly(path))
        return cannotWrite(path, ReadOnlyReason);
    if (isReadOnlyFolder(path))
        return cannotWrite(path, ReadOnlyFolderReason);

    QSaveFile file(path);
    // Unbuffered, so that every failed write shows here: Qt 6.4's commit()
    // renames a file whose buffered data did not all reach the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(path, file.errorString());
    QString err = writeAll(file, enc.bytes, path);
    if (err.isEmpty() && file.error() != QFileDevice::NoError)
        err = cannotWrite(path, file.errorString());
    if (!err.isEmpty()) {
        file.cancelWriting();
        return err;
    }
    if (!file.commit())
        return cannotWrite(path, file.errorString());
    return {};
}

QString append(const QString &path, const QString &text, bool startOnNewLine)
{
    const codec::Encoded enc = codec::encode(text);
    if (!enc.ok())
        return unencodableMessage(path, enc.unencodable);

    if (isReadOnly(path))
        return cannotWrite(path, ReadOnlyReason);
    QFile file(path);
    // Unbuffered: after a failed write nothing may be left in a buffer for close() to write.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return cannotWrite(path, file.errorString());
    const qint64 oldSize = file.size();
    QByteArray bytes = enc.bytes;
    if (startOnNewLine && oldSize > 0) {
        QByteArray tail(2, '\0');
        bool endsWithBreak = false;
        if (file.size() >= 2 && file.seek(file.size() - 2) && file.read(tail.data(), 2) == 2)
            endsWithBreak = tail == "\r\n";
        if (!endsWithBreak)
            bytes.prepend("\r\n");
        file.seek(file.size());
    }
    QString err = writeAll(file, bytes, path);
    if (err.isEmpty() && !file.flush())
        err = cannotWrite(path, file.errorString());
    if (!err.isEmpty())
        file.resize(oldSize); // a half-written record would be worse than none
    return err;
}

} // namespace kurvel::fileio
