#include "core/places.h"

#include "core/fileio.h"
#include "core/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KURVEL_FILES_FROM_PROGRAM
#define KURVEL_FILES_FROM_PROGRAM "../share/kurvel"
#endif

namespace kurvel::places {
namespace {

const QString TreeFile = QStringLiteral("tree.txt");
const QString CollectionFile = QStringLiteral("mojidata.txt");
constexpr auto AnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

QString withSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The write bits count, not only access(): an administrator may write
// anywhere, and an install the system owns is still not the user's folder.
bool writableFolder(const QString &dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable() && (info.permissions() & AnyWrite);
}

bool readOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && (!info.isWritable() || !(info.permissions() & AnyWrite));
}

bool sameFolder(const QString &a, const QString &b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// As a file the program creates: what the user's umask leaves of rw-rw-rw-.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The copy is written under no name at all and linked in under its own once
// whole on disk: a start killed on the way leaves nothing behind. The link
// refuses to replace a file, so one the user put there meanwhile wins.
// False where the file system has no unnamed files.
bool copyUnnamed(const QByteArray &bytes, const QString &to, QString *err)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, newFileMode());
    if (fd < 0)
        return false;
    QFile copy;
    if (!copy.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    if (const QString e = fileio::writeAll(copy, bytes, to); !e.isEmpty()) {
        *err = e;
        return true;
    }
    if (::fdatasync(fd) != 0) {
        *err = messages::cannotWrite(to, errnoText(), false);
        return true;
    }
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(to).constData(), AT_SYMLINK_FOLLOW) == 0
        || errno == EEXIST)
        return true;
    return false;
}

// Elsewhere the copy gets a name of its own beside the file, as the program's
// rewrites do: a kill leaves a leftover, not half a file.
QString copyNamed(const QByteArray &bytes, const QString &to)
{
    QTemporaryFile copy(to + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return messages::cannotWrite(to, copy.errorString(), false);
    if (const QString err = fileio::writeAll(copy, bytes, to); !err.isEmpty())
        return err;
    if (!copy.flush() || ::fdatasync(copy.handle()) != 0 || ::fchmod(copy.handle(), newFileMode()) != 0)
        return messages::cannotWrite(to, errnoText(), false);
    // A rename that refuses to replace, as the link does.
    if (!copy.rename(to))
        return fileio::nothingAt(to) ? messages::cannotWrite(to, copy.errorString(), false) : QString();
    copy.setAutoRemove(false);
    return {};
}

QString copyOne(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return messages::cannotOpen(from, source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return messages::cannotRead(from, source.errorString());
    QString err;
    if (copyUnnamed(bytes, to, &err))
        return err;
    return copyNamed(bytes, to);
}

} // namespace

QStringList firstStartFiles()
{
    return {QStringLiteral("mydata.txt"), QStringLiteral("mojiname.txt"), CollectionFile};
}

Places choose(const Situation &situation)
{
    Places p;
    p.programDir = withSlash(situation.programDir);
    const QString installed = withSlash(QDir::cleanPath(p.programDir + QLatin1String(KURVEL_FILES_FROM_PROGRAM)));
    // Beside the program first: that is where a folder of its own keeps them,
    // and where they stay missing when they are nowhere (the load says so).
    const bool ownFolder = isFile(p.programDir + TreeFile) || !isFile(installed + TreeFile);
    p.filesDir = ownFolder ? p.programDir : installed;
    p.perUser = !ownFolder || !writableFolder(p.programDir);
    if (!p.perUser) {
        p.dataDir = situation.storedDataDir.isEmpty() ? p.programDir : situation.storedDataDir;
        p.treeDir = p.programDir;
        p.pagePath = p.programDir + QStringLiteral("temp.htm");
        return p;
    }

    const QString user = withSlash(situation.userDataDir);
    // Earlier versions stored the program folder as the data folder on every
    // start: that was no choice of the user's, and it is not theirs to write.
    const QString &stored = situation.storedDataDir;
    const bool chosen = !stored.isEmpty() && !sameFolder(stored, p.programDir) && !sameFolder(stored, p.filesDir);
    p.dataDir = chosen ? stored : user;
    p.treeDir = isFile(user + TreeFile) ? user : p.filesDir;
    const QString pageDir = situation.runtimeDir.isEmpty() ? situation.cacheDir
                                                           : withSlash(situation.runtimeDir) + QStringLiteral("kurvel");
    p.pagePath = withSlash(pageDir) + QStringLiteral("temp.htm");

    // A tree.txt the user cannot change where it came gets a copy they can.
    if (fileio::nothingAt(user + TreeFile) && readOnlyFile(p.filesDir + TreeFile))
        p.toCopy << TreeFile;
    // Only the user's own folder is filled, and only until it holds a
    // collection: whatever is there already stays as it is.
    if (sameFolder(p.dataDir, user) && fileio::nothingAt(user + CollectionFile)) {
        for (const QString &name : firstStartFiles())
            if (fileio::nothingAt(user + name) && isFile(p.filesDir + name))
                p.toCopy << name;
    }
    return p;
}

QString fill(const QString &fromDir, const QString &toDir, const QStringList &names)
{
    if (!QDir().mkpath(toDir))
        return messages::cannotMakeFolder(toDir);
    fileio::removeLeftovers(toDir, names);
    for (const QString &name : names) {
        const QString to = withSlash(toDir) + name;
        if (!fileio::nothingAt(to))
            continue;
        if (const QString err = copyOne(withSlash(fromDir) + name, to); !err.isEmpty())
            return err;
    }
    return {};
}

} // namespace kurvel::places
