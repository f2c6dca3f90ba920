#include "search/search.h"

#include "core/codec.h"

#include <atomic>
#include <thread>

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

namespace {

// The matches of source[from, to) in order; tick(done) now and then.
QStringList searchRange(const QStringList &source, qsizetype from, qsizetype to, const QStringList &terms,
    const Fetch &fetch, const std::function<void(qsizetype)> &tick)
{
    QStringList found;
    for (qsizetype i = from; i < to; ++i) {
        if (tick && (i - from) % ProgressStep == 0)
            tick(i - from);
        const QString &title = source.at(i);
        if (matchesAll(fetch(title), terms))
            found.append(title);
    }
    return found;
}

} // namespace

QStringList dataSearchWith(
    const QStringList &source, const QStringList &terms, const Fetch &fetch, const Progress &progress)
{
    const qsizetype count = source.size();
    const auto report = [&](qsizetype done) {
        if (progress)
            progress(done, count);
    };
    if (count < ParallelFrom || std::thread::hardware_concurrency() < 2)
        return searchRange(source, 0, count, terms, fetch, report);
    // The second half on another core; the caller's thread reports for both.
    const qsizetype half = count / 2;
    std::atomic<qsizetype> doneThere = 0;
    QStringList there;
    std::thread other([&] {
        there = searchRange(source, half, count, terms, fetch,
            [&](qsizetype done) { doneThere.store(done, std::memory_order_relaxed); });
    });
    QStringList found = searchRange(source, 0, half, terms, fetch,
        [&](qsizetype done) { report(done + doneThere.load(std::memory_order_relaxed)); });
    other.join();
    found += there;
    return found;
}

} // namespace kurvel::search
