/*
 * Adds command-level checks to platform's file and folder pickers and cleans the folder browser's
 * answer. Leading breaks are trimmed before the cut at the first NUL, so an answer that starts
 * with a NUL does not become an empty path.
 */
#include "ui/dialogs.h"

#include "ui/platform.h"

#include <QDir>
#include <QFileInfo>

using namespace kurvel;

QString OpenFileDialog(QWidget *owner, const QStringList &filters, const QString &initialDirectory)
{
    const QString path = platform::openFileName(owner, filters, initialDirectory);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // A folder, or a file gone since it was picked, counts as a cancel.
    if (!info.isFile())
        return {};
    QDir::setCurrent(info.absolutePath());
    return info.absoluteFilePath();
}

QString BrowseForFolder(QWidget *form)
{
    // Any length is taken whole; an empty answer means nothing was chosen.
    return platform::existingDirectory(form, QStringLiteral("ﾌｫﾙﾀﾞを選択してください"));
}

QString TrimLeadingBreaks(const QString &text)
{
    if (!text.contains(QChar(0)))
        return text;
    qsizetype i = 0;
    // For CR, LF, then C:\a, a NUL and x, this skips the CR and LF, and CutAtNul then leaves C:\a.
    while (i < text.size() && (text[i] == QChar(0) || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')))
        ++i;
    return text.mid(i);
}

QString CutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString CleanPath(const QString &text)
{
    return CutAtNul(TrimLeadingBreaks(text));
}
