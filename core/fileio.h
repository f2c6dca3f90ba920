#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The three ways the program touches a file: whole read, whole rewrite, append.
// Each returns what went wrong in words a user can act on (empty on success).
namespace kurvel::fileio {

struct ReadResult {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

ReadResult readWhole(const QString &path);

// The file's bytes as they are; what went wrong, empty on success.
QString readBytes(const QString &path, QByteArray *bytes);

// A file the user chose to keep in another form than the program writes:
// until forgetUnwritten(), every change to it is refused, saying why.
void keepUnwritten(const QString &path, const QString &why);
void forgetUnwritten(); // every file
void forgetUnwritten(const QString &path);

// One file's new content: the whole text, or text added at its end. With
// startOnNewLine, an append puts a CR LF first when the file is not empty and
// does not already end with one, so an appended record marker always starts
// a line.
struct Change {
    enum Kind { Rewrite, Append };
    QString path;
    QString text;
    Kind kind = Rewrite;
    bool startOnNewLine = true;
};

// Writes each change into a new copy beside its file (an append copies the
// old bytes first), and only when every copy is complete puts them in place,
// one rename after another in the given order. A kill or a failure leaves
// every file whole, either as it was or as it is meant to be, and related
// files at most one rename apart. committed (if given) receives how many
// changes were put in place; on failure those before the failing one are.
QString writeTogether(const QList<Change> &changes, int *committed = nullptr);

// Replaces the file's content atomically: until the new text is complete on
// disk the old file stays whole.
QString rewrite(const QString &path, const QString &text);

// Appends the text, as atomically as a rewrite.
QString append(const QString &path, const QString &text, bool startOnNewLine);

// True when nothing at all is at the path: no file, folder, link or device.
bool nothingAt(const QString &path);

// Why a data file cannot be read, for a message naming the file.
QString unreadableMessage(const QString &path);

// Removes what killed writes of the named files may have left in the folder
// (copies named file + "." + six random letters). Returns the removed paths.
QStringList removeLeftovers(const QString &folder, const QStringList &names);

// Is the path such a leftover of one of the names.
bool isLeftoverOf(const QString &path, const QStringList &names);

// Writes encoded bytes to an open device; used by rewrite() and by tests with
// devices that fail part-way.
QString writeAll(QIODevice &device, const QByteArray &bytes, const QString &path);

// "「path」に書き込めません" style messages, shared with callers that check
// before writing.
QString unencodableMessage(const QString &path, const QString &chars);

} // namespace kurvel::fileio
