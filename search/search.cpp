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

namespace {

// Whether term occurs in text. The library's search sets itself up again on
// every call, which costs more than the search in a short title; here its
// vector scan finds the first unit, and the rest is compared in place.
bool occursIn(QStringView text, QStringView term)
{
    const qsizetype n = term.size();
    if (n == 1)
        return text.contains(term.front());
    const QChar first = term.front();
    const QStringView rest = term.sliced(1);
    const qsizetype last = text.size() - n; // the last place term can start
    for (qsizetype from = 0; from <= last;) {
        const qsizetype at = text.first(last + 1).indexOf(first, from);
        if (at < 0)
            return false;
        if (text.sliced(at + 1, n - 1) == rest)
            return true;
        from = at + 1;
    }
    return false;
}

} // namespace

bool matchesAll(QStringView item, const QStringList &terms)
{
    // Nothing occurs in an empty item, not even the empty term.
    if (item.isEmpty())
        return false;
    // Every term must add one to the count, so the first miss settles it.
    for (const QString &term : terms) {
        if (!term.isEmpty() && !occursIn(item, term))
            return false;
    }
    return true;
}

namespace {

// range(from, to, tick) over [0, count), joined in order: a long one in two
// halves at once, the caller's thread reporting how far both have got.
template<class Range>
auto inTwoHalves(qsizetype count, const Range &range, const std::function<void(qsizetype)> &report)
{
    if (count < ParallelFrom || std::thread::hardware_concurrency() < 2)
        return range(0, count, report);
    const qsizetype half = count / 2;
    std::atomic<qsizetype> doneThere = 0;
    decltype(range(0, 0, report)) there;
    std::thread other(
        [&] { there = range(half, count, [&](qsizetype done) { doneThere.store(done, std::memory_order_relaxed); }); });
    auto found = range(0, half, [&](qsizetype done) {
        if (report)
            report(done + doneThere.load(std::memory_order_relaxed));
    });
    other.join();
    found += there;
    return found;
}

// The entries of source whose position keep() takes, in order.
template<class Keep>
QStringList filter(const QStringList &source, const Keep &keep, const std::function<void(qsizetype)> &report)
{
    return inTwoHalves(
        source.size(),
        [&](qsizetype from, qsizetype to, const std::function<void(qsizetype)> &tick) {
            QStringList found;
            for (qsizetype i = from; i < to; ++i) {
                if (tick && (i - from) % ProgressStep == 0)
                    tick(i - from);
                if (keep(i))
                    found.append(source.at(i));
            }
            return found;
        },
        report);
}

} // namespace

quint64 signatureOf(QStringView text)
{
    quint64 bits = 0;
    // Fibonacci hashing: neighbouring code points (a syllabary) spread out.
    for (const QChar c : text)
        bits |= quint64(1) << ((c.unicode() * 40503u & 0xffffu) >> 10);
    return bits;
}

QList<quint64> signaturesOf(const QStringList &texts)
{
    return inTwoHalves(texts.size(),
        [&](qsizetype from, qsizetype to, const std::function<void(qsizetype)> &) {
            QList<quint64> signatures;
            signatures.reserve(to - from);
            for (qsizetype i = from; i < to; ++i)
                signatures << signatureOf(texts.at(i));
            return signatures;
        },
        {});
}

QStringList titleSearch(const QStringList &source, const QStringList &terms, const QList<quint64> *signatures)
{
    if (!signatures || signatures->size() != source.size())
        return filter(source, [&](qsizetype i) { return matchesAll(source.at(i), terms); }, {});
    quint64 needed = 0;
    for (const QString &term : terms)
        needed |= signatureOf(term);
    return filter(source,
        [&](qsizetype i) { return (signatures->at(i) & needed) == needed && matchesAll(source.at(i), terms); }, {});
}

QStringList dataSearchWith(
    const QStringList &source, const QStringList &terms, const Fetch &fetch, const Progress &progress)
{
    const qsizetype count = source.size();
    std::function<void(qsizetype)> report;
    if (progress)
        report = [&](qsizetype done) { progress(done, count); };
    return filter(
        source, [&](qsizetype i) { return matchesAll(fetch(source.at(i)), terms); }, report);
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
    // Row numbers from..to of the list to look at: among's, or the source's own.
    const qsizetype count = among ? among->size() : source.size();
    const auto rowsIn = [&](qsizetype from, qsizetype to) {
        QList<qsizetype> rows;
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype row = among ? among->at(i) : i;
            if (row < source.size() && matchesAll(source.at(row), words))
                rows.append(row);
        }
        return rows;
    };
    // A keystroke has 16 ms: a long list is looked through in two halves at once.
    return inTwoHalves(count, [&](qsizetype from, qsizetype to, const auto &) { return rowsIn(from, to); }, {});
}

void TitleIndex::clear()
{
    m_rows = {};
    m_built = false;
}

void TitleIndex::build(const QStringList &titles)
{
    m_rows.assign(0x10000, {});
    // Each title once under each of its code units, however often it holds it.
    std::vector<int> lastRow(0x10000, -1);
    for (qsizetype row = 0; row < titles.size(); ++row) {
        for (const QChar c : titles.at(row)) {
            const char16_t u = c.unicode();
            if (lastRow[u] != int(row)) {
                lastRow[u] = int(row);
                m_rows[u].push_back(int(row));
            }
        }
    }
    m_built = true;
}

QList<qsizetype> TitleIndex::matchingRows(
    const QStringList &titles, const QStringList &words, const QList<qsizetype> *among) const
{
    const std::vector<int> *rarest = nullptr;
    for (const QString &word : words)
        for (const QChar c : word)
            if (!rarest || m_rows[c.unicode()].size() < rarest->size())
                rarest = &m_rows[c.unicode()];
    if (!rarest || (among && qsizetype(rarest->size()) > among->size()))
        return search::matchingRows(titles, words, among);
    QList<qsizetype> rows;
    // A word of one code unit is in exactly the titles listed under it.
    const bool exact = words.size() == 1 && words.first().size() == 1;
    if (exact && !among) {
        rows.reserve(qsizetype(rarest->size()));
        for (int row : *rarest)
            rows.append(row);
        return rows;
    }
    qsizetype a = 0;
    for (int row : *rarest) {
        if (among) {
            while (a < among->size() && among->at(a) < row)
                ++a;
            if (a == among->size())
                break;
            if (among->at(a) != row)
                continue;
        }
        if (row < titles.size() && (exact || matchesAll(titles.at(row), words)))
            rows.append(row);
    }
    return rows;
}

} // namespace kurvel::search
