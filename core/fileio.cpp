#include "core/fileio.h"

#include "core/codec.h"
#include "core/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kurvel::fileio {
namespace {

using messages::cannotOpen;
using messages::cannotWrite;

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

const QString ReadOnlyReason = messages::readOnlyFile();

// A rewrite creates its new copy beside the file, so a folder the user
// protected the same way refuses it too.
bool isReadOnlyFolder(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return folder.exists() && (!folder.isWritable() || !(folder.permissions() & anyWrite));
}

const QString ReadOnlyFolderReason = messages::readOnlyFolder();
const QString NotRegularReason = messages::notRegularFile();

} // namespace

QString unencodableMessage(const QString &path, const QString &chars)
{
    return messages::unencodable(path, codec::describeCharacters(chars));
}

QString readBytes(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(path, file.errorString());
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *bytes = QByteArray();
        return messages::cannotRead(path, file.errorString());
    }
    return {};
}

ReadResult readWhole(const QString &path)
{
    ReadResult r;
    QByteArray bytes;
    r.error = readBytes(path, &bytes);
    if (r.ok())
        r.text = codec::decode(bytes);
    return r;
}

namespace {

QHash<QString, QString> &unwritten()
{
    static QHash<QString, QString> files; // absolute path -> why
    return files;
}

} // namespace

void keepUnwritten(const QString &path, const QString &why)
{
    unwritten().insert(QFileInfo(path).absoluteFilePath(), why);
}

void forgetUnwritten()
{
    unwritten().clear();
}

void forgetUnwritten(const QString &path)
{
    unwritten().remove(QFileInfo(path).absoluteFilePath());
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

namespace {

// Copies the whole of `from` into `to` from their current offsets; in the
// kernel where it can, so appending to a large file stays cheap.
bool copyAll(int from, int to, qint64 size)
{
    qint64 left = size;
    bool kernel = true;
    while (left > 0) {
        if (kernel) {
            const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(left), 0);
            if (n > 0) {
                left -= n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernel = false;
                continue;
            }
            return false;
        }
        char buffer[1 << 16];
        const ssize_t r = ::read(from, buffer, size_t(qMin<qint64>(left, sizeof buffer)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        for (ssize_t done = 0; done < r;) {
            const ssize_t w = ::write(to, buffer + done, size_t(r - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
        left -= r;
    }
    return true;
}

// The text is encoded and written a piece at a time, so that a large file
// never has the whole of its encoded copy in memory beside its text. A piece
// ends after a LF, which no code of the code page holds, so the pieces encode
// to the very bytes the whole text does, and a text that cannot be written
// has a piece that cannot be encoded.
constexpr qsizetype PieceChars = 1 << 20;

qsizetype pieceEnd(QStringView text, qsizetype from)
{
    if (text.size() - from <= PieceChars)
        return text.size();
    const qsizetype lf = text.indexOf(u'\n', from + PieceChars - 1);
    return lf < 0 ? text.size() : lf + 1;
}

// Writes the change's new copy into `pending`, not yet in place.
QString writeCopy(const Change &change, std::unique_ptr<QSaveFile> &pending)
{
    const QFileInfo info(change.path);
    if (info.exists() && !info.isFile())
        return cannotWrite(change.path, NotRegularReason);
    if (isReadOnly(change.path))
        return cannotWrite(change.path, ReadOnlyReason);
    if (isReadOnlyFolder(change.path))
        return cannotWrite(change.path, ReadOnlyFolderReason);

    QFile old(change.path);
    const bool appending = change.kind == Change::Append && info.exists();
    if (appending && !old.open(QIODevice::ReadOnly))
        return cannotWrite(change.path, old.errorString());
    const qint64 oldSize = appending ? old.size() : 0;
    bool breakFirst = false;
    if (appending && change.startOnNewLine && oldSize > 0) {
        char tail[2] = {0, 0};
        const bool endsWithBreak
            = oldSize >= 2 && ::pread(old.handle(), tail, 2, oldSize - 2) == 2 && tail[0] == '\r' && tail[1] == '\n';
        breakFirst = !endsWithBreak;
    }

    pending = std::make_unique<QSaveFile>(change.path);
    QSaveFile &file = *pending;
    // Unbuffered, so that every failed write shows here: Qt 6.4's commit()
    // renames a file whose buffered data did not all reach the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(change.path, file.errorString());
    if (appending && oldSize > 0) {
        if (!copyAll(old.handle(), file.handle(), oldSize) || !file.seek(oldSize))
            return cannotWrite(change.path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (breakFirst) {
        if (const QString err = writeAll(file, QByteArrayLiteral("\r\n"), change.path); !err.isEmpty())
            return err;
    }
    const QStringView text(change.text);
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = pieceEnd(text, from);
        const codec::Encoded enc = codec::encode(text.sliced(from, to - from));
        if (!enc.ok())
            return unencodableMessage(change.path, enc.unencodable);
        if (const QString err = writeAll(file, enc.bytes, change.path); !err.isEmpty())
            return err;
        from = to;
    }
    if (file.error() != QFileDevice::NoError)
        return cannotWrite(change.path, file.errorString());
    return {};
}

QString prepare(const Change &change, std::unique_ptr<QSaveFile> &pending)
{
    const QFileInfo info(change.path);
    if (const auto kept = unwritten().constFind(info.absoluteFilePath()); kept != unwritten().constEnd())
        return cannotWrite(change.path, kept.value());
    // A text that cannot be encoded is named, with every character of it,
    // before anything else that went wrong with the file.
    const QString err = writeCopy(change, pending);
    if (err.isEmpty())
        return err;
    const codec::Encoded enc = codec::encode(change.text);
    return enc.ok() ? err : unencodableMessage(change.path, enc.unencodable);
}

} // namespace

QString writeTogether(const QList<Change> &changes, int *committed)
{
    if (committed)
        *committed = 0;
    std::vector<std::unique_ptr<QSaveFile>> pending(changes.size());
    auto cancelAll = [&pending] {
        for (const auto &file : pending)
            if (file)
                file->cancelWriting();
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (const QString err = prepare(changes[i], pending[i]); !err.isEmpty()) {
            cancelAll();
            return err;
        }
    }
    // Each commit waits for its copy to reach the disk before the rename.
    // Done for every copy first, the renames follow one another at once.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (::fdatasync(pending[i]->handle()) != 0) {
            const QString err = cannotWrite(changes[i].path, QString::fromLocal8Bit(std::strerror(errno)));
            cancelAll();
            return err;
        }
    }
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (!pending[i]->commit()) {
            const QString err = cannotWrite(changes[i].path, pending[i]->errorString());
            cancelAll();
            return err;
        }
        if (committed)
            *committed = int(i + 1);
    }
    return {};
}

QString rewrite(const QString &path, const QString &text)
{
    return writeTogether({Change {path, text, Change::Rewrite}});
}

QString append(const QString &path, const QString &text, bool startOnNewLine)
{
    return writeTogether({Change {path, text, Change::Append, startOnNewLine}});
}

bool nothingAt(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

QString unreadableMessage(const QString &path)
{
    const QFileInfo info(path);
    QString why;
    if (info.isDir()) {
        why = messages::folderInTheWay();
    } else if (info.exists() && !info.isFile()) {
        why = NotRegularReason;
    } else {
        QFile file(path);
        why = file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
    }
    return cannotOpen(path, why);
}

bool isLeftoverOf(const QString &path, const QStringList &names)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString &n : names) {
        if (name.size() != n.size() + 7 || !name.startsWith(n) || name[n.size()] != QLatin1Char('.'))
            continue;
        // Qt names its copies with six random ASCII letters. A user's own
        // "mojidata.txt.backup" or ".Backup" has no capital after the first
        // letter, so such names are left alone; a copy is rarely one of them.
        const QStringView tail = QStringView(name).sliced(n.size() + 1);
        const auto isAscii = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
        const bool letters = std::all_of(tail.begin(), tail.end(), isAscii);
        const bool lower = std::any_of(tail.begin(), tail.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
        const bool innerUpper
            = std::any_of(tail.begin() + 1, tail.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
        if (letters && lower && innerUpper)
            return true;
    }
    return false;
}

QStringList removeLeftovers(const QString &folder, const QStringList &names)
{
    QStringList removed;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink() && isLeftoverOf(entry.fileName(), names) && QFile::remove(entry.filePath()))
            removed << entry.filePath();
    }
    return removed;
}

} // namespace kurvel::fileio
