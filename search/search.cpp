#include "search/search.h"

#include "core/codec.h"

#include <atomic>
#include <thread>
#include <vector>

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

namespace {
// No title typed or read from a file holds it.
constexpr char16_t Separator = u'\0';
} // namespace

JoinedTitles::JoinedTitles(const QStringList &titles)
    : m_titles(titles)
{
    qsizetype length = 0;
    for (const QString &t : titles) {
        if (t.contains(QChar(Separator)))
            return;
        length += t.size() + 1;
    }
    m_text.reserve(length);
    m_starts.reserve(titles.size() + 1);
    for (const QString &t : titles) {
        m_starts.append(m_text.size());
        m_text += t;
        m_text += QChar(Separator);
    }
    m_starts.append(m_text.size());
    m_joined = true;
}

QStringList JoinedTitles::search(const QStringList &terms) const
{
    QStringList words;
    for (const QString &term : terms) {
        if (term.contains(QChar(Separator)))
            return titleSearch(m_titles, terms);
        if (!term.isEmpty() && !words.contains(term))
            words << term;
    }
    if (!m_joined || words.size() >= 0xFFFF)
        return titleSearch(m_titles, terms);
    // How many of the words each title holds; a title counts a word once.
    std::vector<quint16> held(m_titles.size(), 0);
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString &word = words.at(w);
        qsizetype title = 0;
        for (qsizetype at = m_text.indexOf(word); at >= 0;) {
            while (m_starts.at(title + 1) <= at)
                ++title;
            // Only titles that held every word before this one can still match.
            if (held[title] == w)
                held[title] = quint16(w + 1);
            at = m_text.indexOf(word, m_starts.at(title + 1));
        }
    }
    QStringList found;
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        // An empty title matches nothing, not even with no words at all.
        if (held[i] == words.size() && m_starts.at(i + 1) - m_starts.at(i) > 1)
            found.append(m_titles.at(i));
    }
    return found;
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

} // namespace kurvel::search
