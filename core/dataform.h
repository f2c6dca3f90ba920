#pragma once

#include "core/encoding.h"

#include <QByteArrayView>
#include <QString>

// The data files are CP932 with CR LF line ends. One saved by another editor
// may be UTF-8 or UTF-16, or have LF line ends; read as CP932 it would show
// empty or garbled lists, and a record appended in CP932 would spoil it.
namespace kurvel::dataform {

struct Form {
    encoding::Kind kind = encoding::Kind::Cp932;
    bool lfOnly = false; // LF line ends and not one CR LF
    bool isNative() const { return kind == encoding::Kind::Cp932 && !lfOnly; }
    // "UTF-8、改行がLFのみ" and the like, for messages.
    QString describe() const;
};

struct Read {
    Form form;
    QString text; // as the program holds it: decoded, with CR LF line ends
};
Read read(QByteArrayView bytes);

// The same read of a file. A CP932 file is read and decoded a piece of about
// pieceBytes at a time, so its bytes are never all held beside its text; a
// file in another form, or one too short to tell from its first piece, is
// read whole. error receives what went wrong, in words for the user.
Read readFile(const QString &path, QString *error, qsizetype pieceBytes = 1 << 20);

// readFile with its error, to be had from another thread: it touches nothing
// but the file.
struct File {
    Read read;
    QString error;
};
inline File readWhole(const QString &path)
{
    File f;
    f.read = readFile(path, &f.error);
    return f;
}

// Keeps the file as it is under a free name beside it (name.bak, name.bak2,
// ...) and rewrites it from text, as CP932 with CR LF. Returns what went
// wrong, empty on success; backup receives the kept copy's path.
QString convert(const QString &path, const QString &text, QString *backup);

} // namespace kurvel::dataform
