#include "core/dataform.h"

#include "core/codec.h"
#include "core/fileio.h"
#include "core/messages.h"

#include <QFile>
#include <cstring>

namespace kurvel::dataform {

QString Form::describe() const
{
    QString what;
    if (kind != encoding::Kind::Cp932)
        what = encoding::name(kind);
    if (lfOnly) {
        if (!what.isEmpty())
            what += QStringLiteral("、");
        what += QStringLiteral("改行がLFのみ");
    }
    return what;
}

namespace {

void settleLineEnds(Read &r)
{
    // CR and LF are never part of a CP932 double-byte character, so the text
    // tells the line ends of any encoding.
    r.form.lfOnly = r.text.contains(QLatin1Char('\n')) && !r.text.contains(QStringLiteral("\r\n"));
    if (r.form.lfOnly)
        r.text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

Read read(QByteArrayView bytes)
{
    Read r;
    r.form.kind = encoding::detect(bytes);
    r.text = r.form.kind == encoding::Kind::Cp932 ? codec::decode(bytes)
                                                  // Held as CP932 text would hold it: 〜 as ～ and so on.
                                                  : codec::mapInputVariants(encoding::decode(bytes, r.form.kind));
    settleLineEnds(r);
    return r;
}

Read readFile(const QString &path, QString *error, qsizetype pieceBytes)
{
    error->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = messages::cannotOpen(path, file.errorString());
        return {};
    }
    const auto failed = [&] {
        *error = messages::cannotRead(path, file.errorString());
        return Read();
    };
    QByteArray piece = file.read(pieceBytes);
    if (file.error() != QFileDevice::NoError)
        return failed();
    // A piece ends after a line feed: no CP932 character holds that byte,
    // nor does any UTF-8 one, so both readings restart there.
    const qsizetype cut = piece.lastIndexOf('\n') + 1;
    const QByteArrayView head(piece.constData(), cut);
    const bool pieces
        = !file.atEnd() && cut > 0 && !head.isValidUtf8() && encoding::detect(head) == encoding::Kind::Cp932;
    if (!pieces) {
        // Whatever the rest holds may decide the form: read it whole.
        piece += file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed();
        return read(piece);
    }
    // Not UTF-8 already in its first piece, so not UTF-8 at all: CP932.
    Read r;
    const qsizetype size = file.size();
    r.text = QString(qMax(size, piece.size()), Qt::Uninitialized);
    qsizetype written = 0;
    qsizetype held = piece.size();
    for (;;) {
        const bool last = file.atEnd();
        const qsizetype upTo = last ? held : held > 0 ? piece.lastIndexOf('\n', held - 1) + 1 : 0;
        if (written + upTo > r.text.size()) // the file grew while it was read
            r.text.resize(written + upTo + pieceBytes);
        written += codec::decodeInto(
            QByteArrayView(piece.constData(), upTo), reinterpret_cast<char16_t *>(r.text.data()) + written);
        if (last)
            break;
        // What follows the last line feed waits for the rest of its line.
        const qsizetype rest = held - upTo;
        std::memmove(piece.data(), piece.constData() + upTo, size_t(rest));
        if (piece.size() < rest + pieceBytes)
            piece.resize(rest + pieceBytes);
        const qint64 got = file.read(piece.data() + rest, pieceBytes);
        if (got < 0 || file.error() != QFileDevice::NoError)
            return failed();
        held = rest + got;
    }
    r.text.truncate(written);
    if (r.text.capacity() - written > 1024)
        r.text.squeeze();
    settleLineEnds(r);
    return r;
}

QString convert(const QString &path, const QString &text, QString *backup)
{
    QString kept = path + QStringLiteral(".bak");
    for (int n = 2; !fileio::nothingAt(kept); ++n)
        kept = path + QStringLiteral(".bak%1").arg(n);
    // Check the text first: a backup of a file that then stays as it was
    // would only be clutter.
    if (const codec::Encoded enc = codec::encode(text); !enc.ok())
        return fileio::unencodableMessage(path, enc.unencodable);
    if (!QFile::copy(path, kept))
        return messages::backupFailed(path, kept);
    if (const QString err = fileio::rewrite(path, text); !err.isEmpty()) {
        QFile::remove(kept);
        return err;
    }
    if (backup)
        *backup = kept;
    return {};
}

} // namespace kurvel::dataform
