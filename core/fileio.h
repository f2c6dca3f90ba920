#pragma once

#include <QString>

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

// Replaces the file's content atomically: until the new text is complete on
// disk the old file stays whole.
QString rewrite(const QString &path, const QString &text);

// Appends the text. With startOnNewLine, a CR LF goes first when the file is
// not empty and does not already end with one, so an appended record marker
// always starts a line.
QString append(const QString &path, const QString &text, bool startOnNewLine);

// Writes encoded bytes to an open device; used by rewrite() and by tests with
// devices that fail part-way.
QString writeAll(QIODevice &device, const QByteArray &bytes, const QString &path);

// "「path」に書き込めません" style messages, shared with callers that check
// before writing.
QString unencodableMessage(const QString &path, const QString &chars);

} // namespace kurvel::fileio
