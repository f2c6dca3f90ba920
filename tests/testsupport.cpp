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

#include "core/aplMain.h"
#include "core/platform.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kurvel::test {

Sandbox::Sandbox(const QString &from)
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("app"));
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("settings"));
    QFile::copy(from + QStringLiteral("/tree.txt"), appDir() + QStringLiteral("tree.txt"));
    for (const char *f : {"mojidata.txt", "mojiname.txt", "mydata.txt"})
        QFile::copy(from + QLatin1Char('/') + QLatin1String(f), path(QLatin1String(f)));
    // Copies of read-only sources would be read-only too.
    for (const QString &sub : {QStringLiteral("app"), QStringLiteral("data")})
        for (const QFileInfo &fi : QDir(m_dir.filePath(sub)).entryInfoList(QDir::Files))
            QFile::setPermissions(fi.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);

    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    settings::reopen();
    platform::script::begin();
}

Sandbox::~Sandbox()
{
    platform::script::end();
    settings::reopen();
}

QString Sandbox::appDir() const { return m_dir.filePath(QStringLiteral("app")) + QLatin1Char('/'); }
QString Sandbox::dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
QString Sandbox::path(const QString &name) const { return dataDir() + QLatin1Char('/') + name; }
QString Sandbox::settingsFile() const { return m_dir.filePath(QStringLiteral("settings/Kurvel.ini")); }

std::unique_ptr<frmMain> Sandbox::openMain()
{
    AppDir = appDir();
    MojiePath = dataDir();
    TreeMulti = 0;
    SeekTip = 0;
    MojieDataPath.clear();
    TitleIndexPath.clear();
    FavDataPath.clear();
    auto w = std::make_unique<frmMain>();
    w->Form_Load();
    return w;
}

} // namespace kurvel::test
