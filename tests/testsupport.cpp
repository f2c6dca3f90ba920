#include "testsupport.h"

#include "core/codec.h"

#include <QFile>

namespace kurvel::test {

QByteArray sjis(const QString &text)
{
    return codec::encode(text).bytes;
}

QString corpusDir() { return QStringLiteral(KURVEL_CORPUS); }
QString sampleDir() { return QStringLiteral(KURVEL_DATA); }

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

} // namespace kurvel::test
