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

namespace {

// The entries of source[from, to) that keep() takes, in order; tick(done)
// now and then.
template<class Keep>
QStringList filterRange(const QStringList &source, qsizetype from, qsizetype to, const Keep &keep,
    const std::function<void(qsizetype)> &tick)
{
    QStringList found;
    for (qsizetype i = from; i < to; ++i) {
        if (tick && (i - from) % ProgressStep == 0)
            tick(i - from);
        if (keep(source.at(i)))
            found.append(source.at(i));
    }
    return found;
}

// The same over the whole list; a long one in two halves at once, the
// caller's thread reporting for both.
template<class Keep>
QStringList filter(const QStringList &source, const Keep &keep, const std::function<void(qsizetype)> &report)
{
    const qsizetype count = source.size();
    if (count < ParallelFrom || std::thread::hardware_concurrency() < 2)
        return filterRange(source, 0, count, keep, report);
    const qsizetype half = count / 2;
    std::atomic<qsizetype> doneThere = 0;
    QStringList there;
    std::thread other([&] {
        there = filterRange(
            source, half, count, keep, [&](qsizetype done) { doneThere.store(done, std::memory_order_relaxed); });
    });
    QStringList found = filterRange(source, 0, half, keep, [&](qsizetype done) {
        if (report)
            report(done + doneThere.load(std::memory_order_relaxed));
    });
    other.join();
    found += there;
    return found;
}

} // namespace

QStringList titleSearch(const QStringList &source, const QStringList &terms)
{
    return filter(source, [&](const QString &title) { return matchesAll(title, terms); }, {});
}

QStringList dataSearchWith(
    const QStringList &source, const QStringList &terms, const Fetch &fetch, const Progress &progress)
{
    const qsizetype count = source.size();
    std::function<void(qsizetype)> report;
    if (progress)
        report = [&](qsizetype done) { progress(done, count); };
    return filter(
        source, [&](const QString &title) { return matchesAll(fetch(title), terms); }, report);
}

QStringList filterWords(const QString &text)
{
    QStringList words;
    const QString mapped = codec::mapInputVariants(text);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= mapped.size(); ++i) {
        const bool space = i == mapped.size() || mapped[i].isSpace();
        if (space && start >= 0) {
            words << mapped.sliced(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

QList<qsizetype> matchingRows(const QStringList &source, const QStringList &words, const QList<qsizetype> *among)
{
    QList<qsizetype> rows;
    if (among) {
        for (qsizetype row : *among)
            if (row < source.size() && matchesAll(source.at(row), words))
                rows.append(row);
        return rows;
    }
    for (qsizetype row = 0; row < source.size(); ++row)
        if (matchesAll(source.at(row), words))
            rows.append(row);
    return rows;
}

} // namespace kurvel::search
