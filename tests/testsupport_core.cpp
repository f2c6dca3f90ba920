/*
 * File and text helpers for tests without a window: byte reads and writes that give empty data or
 * do nothing when the file cannot be opened, CP932 encoding through the core codec, record
 * building and inode lookup.
 */
#include "testsupport_core.h"

#include "core/codec.h"

#include <QFile>
#include <sys/stat.h>

namespace kurvel::test {

QByteArray sjis(const QString &text)
{
    return codec::encode(text).bytes;
}

QString corpusDir()
{
    return QStringLiteral(KURVEL_CORPUS);
}
QString sampleDir()
{
    return QStringLiteral(KURVEL_DATA);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QString record(const QString &title, const QString &body)
{
    return QStringLiteral("[MojieName=") + title + QStringLiteral("]\r\n") + body + QStringLiteral("[END]\r\n");
}

quint64 inodeOf(const QString &path)
{
    struct stat st {
    };
    // The stat buffer starts zeroed and any failure returns 0, so a missing file reads as inode 0.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

} // namespace kurvel::test
