#pragma once

#include <QString>

namespace kurvel::preview {

// The board-post page: head, title, post header, text with each CR LF turned
// into "<BR>", tail, CR LF. Nothing is escaped: the page shows what a board would.
QString pageText(const QString &text, const QString &title);

} // namespace kurvel::preview
