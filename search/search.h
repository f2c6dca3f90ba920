#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

namespace kurvel::search {

// The search text split at every CR LF, empty pieces kept; JIS-style
// characters typed on Linux are mapped to what CP932 text holds.
QStringList splitTerms(const QString &text);

// AND rule: every term occurs in the item as an exact substring. An empty term
// occurs in every non-empty item and in no empty one, so an empty item never
// matches; with no terms at all every non-empty item does.
bool matchesAll(QStringView item, const QStringList &terms);

// The words typed into a filter box: split at any white space, full-width
// too, and mapped as splitTerms maps its terms.
QStringList filterWords(const QString &text);

// Positions in source of the items that hold every word (matchesAll),
// ascending; with among, only those of its positions, which must ascend:
// typing on narrows what the last keystroke found.
QList<qsizetype> matchingRows(
    const QStringList &source, const QStringList &words, const QList<qsizetype> *among = nullptr);

// For each UTF-16 code unit, the rows of the titles that hold it: a word
// can only be in a title that holds each of its code units, so the rarest
// of them gives few titles to look at, where a scan would look at them all.
class TitleIndex
{
public:
    void build(const QStringList &titles);
    bool isBuilt() const { return m_built; }
    void clear();
    // What matchingRows gives, for the titles it was built from.
    QList<qsizetype> matchingRows(
        const QStringList &titles, const QStringList &words, const QList<qsizetype> *among = nullptr) const;

private:
    bool m_built = false;
    std::vector<std::vector<int>> m_rows; // by code unit
};

// A text's code units folded into 64 bits, a bit each. A term can only be in
// a text whose signature holds every bit of the term's: most titles that lack
// it are passed over without being read.
quint64 signatureOf(QStringView text);
// signatureOf each text, in order; a long list in two halves at once.
QList<quint64> signaturesOf(const QStringList &texts);

// Titles of the source that match, in source order, duplicates kept; a long
// list is searched in two halves at once. With signatures (signatureOf each
// title of source, in order), titles that cannot match are not read.
QStringList titleSearch(
    const QStringList &source, const QStringList &terms, const QList<quint64> *signatures = nullptr);

// Titles whose fetched body matches, in source order. fetch(title) returns
// the body (empty when there is none). From ParallelFrom titles on, the list
// is searched in two halves at once, so fetch is then called from two
// threads and must only read. progress(done, n) is called on the calling
// thread before the first entry and then every ProgressStep entries, with
// how many are examined.
inline constexpr qsizetype ParallelFrom = 8192;
inline constexpr qsizetype ProgressStep = 256;
using Fetch = std::function<QStringView(const QString &)>;
using Progress = std::function<void(qsizetype, qsizetype)>;
QStringList dataSearchWith(
    const QStringList &source, const QStringList &terms, const Fetch &fetch, const Progress &progress);
// Only a fetch that gives a view: one that returned a QString would hand
// back a view of a temporary.
template<class F>
requires std::same_as<std::invoke_result_t<const F &, const QString &>, QStringView> QStringList dataSearch(
    const QStringList &source, const QStringList &terms, const F &fetch, const Progress &progress = {})
{
    return dataSearchWith(source, terms, Fetch(fetch), progress);
}

} // namespace kurvel::search
