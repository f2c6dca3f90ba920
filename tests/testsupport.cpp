#include "testsupport.h"

#include "core/codec.h"
#include "ui/frmSave.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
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
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

QString messageList(const QList<platform::Message> &messages, qsizetype textLimit)
{
    QStringList out;
    for (const platform::Message &m : messages)
        out << QStringLiteral("[%1|%2]").arg(m.caption, textLimit < 0 ? m.text : m.text.left(textLimit));
    return out.join(QLatin1Char(' '));
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

frmSave *shownSaveDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<frmSave *>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

void selectText(QPlainTextEdit *box, int from, int to)
{
    QTextCursor c = box->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

} // namespace kurvel::test

#include "core/aplMain.h"
#include "ui/frmMain.h"
#include "ui/platform.h"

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

QString Sandbox::appDir() const
{
    return m_dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
}
QString Sandbox::dataDir() const
{
    return m_dir.filePath(QStringLiteral("data"));
}
QString Sandbox::path(const QString &name) const
{
    return dataDir() + QLatin1Char('/') + name;
}
QString Sandbox::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings/Kurvel.ini"));
}

void Sandbox::writeData(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav) const
{
    writeBytes(path(QStringLiteral("mojidata.txt")), mojie);
    writeBytes(path(QStringLiteral("mojiname.txt")), index);
    writeBytes(path(QStringLiteral("mydata.txt")), fav);
}

QString Sandbox::storedValue(const QString &key) const
{
    settings::sync();
    return QSettings(settingsFile(), QSettings::IniFormat).value(key).toString();
}

std::unique_ptr<frmMain> Sandbox::openMain(const std::function<void()> &firstStart)
{
    AppDir = appDir();
    MojiePath = dataDir();
    TreeMulti = 0;
    SeekTip = 0;
    MojieDataPath.clear();
    TitleIndexPath.clear();
    FavDataPath.clear();
    if (firstStart)
        firstStart();
    auto w = std::make_unique<frmMain>();
    w->Form_Load();
    return w;
}

} // namespace kurvel::test
