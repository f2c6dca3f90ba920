#pragma once

#include <QByteArray>
#include <QString>

namespace kurvel::preview {

// The board-post page: head, title, post header, text with each CR LF turned
// into "<BR>", tail, CR LF. Nothing is escaped: the page shows what a board would.
QString pageText(const QString &text, const QString &title);

// The page as it goes into the file: CP932. A character CP932 cannot hold
// (the preview box takes any text) becomes a numeric character reference,
// so the browser still shows it instead of the page failing to be written.
QByteArray pageBytes(const QString &text, const QString &title);

// Writes the page file in place (created or truncated, as a browser expects
// to find it). Returns what went wrong, empty on success.
QString writePage(const QString &path, const QString &text, const QString &title);

} // namespace kurvel::preview
