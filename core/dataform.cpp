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

Form detect(QByteArrayView bytes)
{
    Form form;
    form.kind = encoding::detect(bytes);
    if (form.kind == encoding::Kind::Cp932) {
        // CR and LF are never part of a CP932 double-byte character.
        form.lfOnly = bytes.contains('\n') && !bytes.contains(QByteArrayView("\r\n"));
    } else {
        const QString text = encoding::decode(bytes, form.kind);
        form.lfOnly = text.contains(QLatin1Char('\n')) && !text.contains(QStringLiteral("\r\n"));
    }
    return form;
}

QString toText(QByteArrayView bytes, const Form &form)
{
    QString text = form.kind == encoding::Kind::Cp932 ? codec::decode(bytes)
                                                      // Held as CP932 text would hold it: 〜 as ～ and so on.
                                                      : codec::mapInputVariants(encoding::decode(bytes, form.kind));
    if (form.lfOnly)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString convert(const QString &path, const QString &text, QString *backup)
{
    QString kept = path + QStringLiteral(".bak");
    for (int n = 2; QFile::exists(kept) || !fileio::nothingAt(kept); ++n)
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
