#include "search/search.h"

#include "core/codec.h"

namespace kurvel::search {

QStringList splitTerms(const QString &text)
{
    // Only the two-character CR LF separates: a lone LF or CR is part of a term.
    QStringList terms = text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    for (QString &term : terms)
        term = codec::mapInputVariants(term);
    return terms;
}

bool matchesAll(QStringView item, const QStringList &terms)
{
    // Nothing occurs in an empty item, not even the empty term.
    if (item.isEmpty())
        return false;
    // Every term must add one to the count, so the first miss settles it.
    for (const QString &term : terms) {
        if (!term.isEmpty() && !item.contains(term, Qt::CaseSensitive))
            return false;
    }
    return true;
}

QStringList titleSearch(const QStringList &source, const QStringList &terms)
{
    QStringList found;
    for (const QString &title : source) {
        if (matchesAll(title, terms))
            found.append(title);
    }
    return found;
}

QStringList dataSearch(const QStringList &source, const QStringList &terms,
    const std::function<QString(const QString &)> &fetch, const std::function<void(qsizetype, qsizetype)> &progress)
{
    QStringList found;
    const qsizetype count = source.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (progress)
            progress(i, count);
        const QString &title = source.at(i);
        if (matchesAll(fetch(title), terms))
            found.append(title);
    }
    return found;
}

} // namespace kurvel::search
