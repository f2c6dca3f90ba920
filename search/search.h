#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kurvel::search {

// The search text split at every CR LF, empty pieces kept; JIS-style
// characters typed on Linux are mapped to what CP932 text holds.
QStringList splitTerms(const QString &text);

// AND rule: every term occurs in the item as an exact substring. An empty term
// occurs in every non-empty item and in no empty one, so an empty item never
// matches; with no terms at all every non-empty item does.
bool matchesAll(QStringView item, const QStringList &terms);

// Titles of the source that match, in source order, duplicates kept.
QStringList titleSearch(const QStringList &source, const QStringList &terms);

// Titles whose fetched body matches. progress(i, n) is called before entry i
// is examined; fetch(title) returns the body ("" when there is none).
QStringList dataSearch(const QStringList &source, const QStringList &terms,
    const std::function<QString(const QString &)> &fetch,
    const std::function<void(qsizetype, qsizetype)> &progress = {});

} // namespace kurvel::search
