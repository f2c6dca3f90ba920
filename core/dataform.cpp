#include "core/dataform.h"

#include "core/codec.h"
#include "core/fileio.h"
#include "core/messages.h"

#include <QFile>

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

Read read(QByteArrayView bytes)
{
    Read r;
    r.form.kind = encoding::detect(bytes);
    r.text = r.form.kind == encoding::Kind::Cp932 ? codec::decode(bytes)
                                                  // Held as CP932 text would hold it: 〜 as ～ and so on.
                                                  : codec::mapInputVariants(encoding::decode(bytes, r.form.kind));
    // CR and LF are never part of a CP932 double-byte character, so the text
    // tells the line ends of any encoding.
    r.form.lfOnly = r.text.contains(QLatin1Char('\n')) && !r.text.contains(QStringLiteral("\r\n"));
    if (r.form.lfOnly)
        r.text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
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
