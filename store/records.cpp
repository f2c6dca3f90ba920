#include "store/records.h"

#include <QStringMatcher>
#include <algorithm>

namespace kurvel::records {
namespace {

constexpr QStringView CrLf = u"\r\n";

// "[MojieName=" (11), "]" (1) and the marker line's CR LF (2).
constexpr qsizetype MarkerOverhead = 14;

// The body follows from where the marker and the "[END]" were found.
Span spanFor(qsizetype markerPos, qsizetype endPos, qsizetype titleLength, qsizetype bufferSize)
{
    const qsizetype bodyStart = markerPos + titleLength + MarkerOverhead;
    const qsizetype bodyLength = endPos - bodyStart;
    if (bodyLength < 0)
        return {}; // the "[END]" lies inside the marker itself
    Span span;
    span.found = true;
    span.markerPos = markerPos;
    span.endPos = endPos;
    span.bodyStart = bodyStart;
    span.bodyLength = bodyStart < bufferSize ? bodyLength : 0;
    return span;
}

} // namespace

Span lookupReference(QStringView buffer, QStringView title)
{
    QString marker;
    marker.reserve(title.size() + MarkerPrefix.size() + 1);
    marker += MarkerPrefix;
    marker += title;
    marker += u']';
    const qsizetype markerPos = buffer.indexOf(marker);
    if (markerPos < 0)
        return {};
    const qsizetype endPos = buffer.indexOf(EndMarker, markerPos);
    if (endPos < 0)
        return {};
    return spanFor(markerPos, endPos, title.size(), buffer.size());
}

QStringView bodyView(QStringView buffer, const Span &span)
{
    if (!span.found || span.bodyLength <= 0 || span.bodyStart >= buffer.size())
        return {};
    return buffer.mid(span.bodyStart, span.bodyLength);
}

QString bodyOf(QStringView buffer, const Span &span)
{
    return bodyView(buffer, span).toString();
}

void MarkerIndex::rebuild(const QString &buffer)
{
    // The names are views into m_buffer: drop them before it changes.
    m_firstByName.clear();
    m_markers.clear();
    m_nextSame.clear();
    m_ends.clear();
    m_unclosed.clear();
    m_buffer = buffer;

    const QStringView text(m_buffer);
    // The first "]" after the latest name start, found once and reused by
    // every marker before it, so a long stretch without "]" is scanned only
    // once (-1: none left in the buffer, -2: not searched yet).
    qsizetype close = -2;

    for (qsizetype p = text.indexOf(u'['); p >= 0; p = text.indexOf(u'[', p + 1)) {
        const QStringView rest = text.sliced(p);
        if (rest.startsWith(EndMarker)) {
            m_ends.append(p);
            continue;
        }
        if (!rest.startsWith(MarkerPrefix))
            continue;

        const qsizetype nameStart = p + MarkerPrefix.size();
        if (close != -1 && close < nameStart)
            close = text.indexOf(u']', nameStart);
        const qsizetype index = m_markers.size();
        m_markers.append(p);
        m_nextSame.append(-1);
        if (close < 0 || close - nameStart > MaxHashedName) {
            m_unclosed.append(p);
        } else {
            NameChain &chain = m_firstByName[text.sliced(nameStart, close - nameStart)];
            if (chain.first < 0)
                chain.first = index;
            else
                m_nextSame[chain.last] = index;
            chain.last = index;
        }
        // Markers never overlap one another, so the next one starts after this prefix.
        p = nameStart - 1;
    }
    m_built = true;
}

bool MarkerIndex::matchesAt(qsizetype markerPos, QStringView title) const
{
    const qsizetype nameStart = markerPos + MarkerPrefix.size();
    const qsizetype closePos = nameStart + title.size();
    return closePos < m_buffer.size() && m_buffer.at(closePos) == u']'
        && QStringView(m_buffer).sliced(nameStart, title.size()) == title;
}

Span MarkerIndex::lookup(QStringView title) const
{
    if (!m_built)
        return {};
    // A marker is named by the text up to the first "]" after it, so only
    // markers bearing the title's own text before its first "]" can match;
    // when the title has a "]" in it, the rest must be checked at each of them.
    const qsizetype firstClose = title.indexOf(u']');
    const QStringView name = firstClose < 0 ? title : title.first(firstClose);

    qsizetype markerPos = -1;
    if (name.size() > MaxHashedName) {
        for (const qsizetype p : m_unclosed) {
            if (matchesAt(p, title)) {
                markerPos = p;
                break;
            }
        }
    } else {
        const auto it = m_firstByName.constFind(name);
        if (it == m_firstByName.cend())
            return {};
        for (qsizetype i = it->first; i >= 0; i = m_nextSame.at(i)) {
            if (matchesAt(m_markers.at(i), title)) {
                markerPos = m_markers.at(i);
                break;
            }
        }
    }
    if (markerPos < 0)
        return {};

    const auto end = std::lower_bound(m_ends.cbegin(), m_ends.cend(), markerPos);
    if (end == m_ends.cend())
        return {};
    return spanFor(markerPos, *end, title.size(), m_buffer.size());
}

Span RecordStore::lookup(const QString &buffer, QStringView title)
{
    if (!m_index.isFor(buffer))
        m_index.rebuild(buffer);
    return m_index.lookup(title);
}

Span RecordStore::lookupBuilt(const QString &buffer, QStringView title) const
{
    return m_index.isFor(buffer) ? m_index.lookup(title) : lookupReference(buffer, title);
}

QString RecordStore::get(const QString &buffer, QStringView title)
{
    return bodyOf(buffer, lookup(buffer, title));
}

QString titleOfMarkerLine(QStringView line)
{
    const qsizetype length = line.size() - MarkerPrefix.size() - 1;
    if (length <= 0)
        return {};
    return line.sliced(MarkerPrefix.size(), length).toString();
}

QStringList markerTitles(QStringView text, QList<qsizetype> *bareMarkerLines)
{
    QStringList titles;
    qsizetype lineNumber = 0;
    qsizetype from = 0;
    while (true) {
        ++lineNumber;
        const qsizetype lineEnd = text.indexOf(CrLf, from);
        const QStringView line = text.sliced(from, (lineEnd < 0 ? text.size() : lineEnd) - from);
        if (line.startsWith(MarkerPrefix)) {
            if (line.size() == MarkerPrefix.size()) {
                if (bareMarkerLines)
                    bareMarkerLines->append(lineNumber);
            } else {
                titles.append(titleOfMarkerLine(line));
            }
        }
        if (lineEnd < 0)
            break;
        from = lineEnd + CrLf.size();
    }
    return titles;
}

int removeRecord(QString &buffer, const Span &span)
{
    if (!span.found || span.markerPos < 0 || span.endPos < span.markerPos || span.endPos >= buffer.size())
        return 0;
    const qsizetype afterEnd = span.endPos + EndMarker.size();
    // Without a CR LF after "[END]" what follows may already be the next
    // record, so the record stops at its "[END]".
    const bool endLine = QStringView(buffer).sliced(std::min(afterEnd, buffer.size())).startsWith(CrLf);
    const qsizetype recordEnd = endLine ? afterEnd + CrLf.size() : std::min(afterEnd, buffer.size());
    const QString record = buffer.sliced(span.markerPos, recordEnd - span.markerPos);

    const QStringMatcher matcher(record);
    QString kept;
    int removed = 0;
    qsizetype from = 0;
    for (qsizetype at = matcher.indexIn(buffer, 0); at >= 0; at = matcher.indexIn(buffer, from)) {
        if (removed == 0)
            kept.reserve(buffer.size() - record.size());
        kept.append(QStringView(buffer).sliced(from, at - from));
        from = at + record.size();
        ++removed;
    }
    if (removed == 0)
        return 0;
    kept.append(QStringView(buffer).sliced(from));
    buffer = std::move(kept);
    return removed;
}

void removeIndexLines(QString &indexText, QStringView title, int count)
{
    const QStringView text(indexText);
    QString kept;
    qsizetype keptUpTo = 0; // text before this point is settled
    qsizetype from = 0;
    // A text ending in CR LF has no line after it; any other text has one more.
    while (count > 0 && from < text.size()) {
        const qsizetype lineEnd = text.indexOf(CrLf, from);
        const qsizetype lineStop = lineEnd < 0 ? text.size() : lineEnd;
        const qsizetype next = lineEnd < 0 ? text.size() : lineEnd + CrLf.size();
        if (text.sliced(from, lineStop - from) == title) {
            kept.append(text.sliced(keptUpTo, from - keptUpTo));
            keptUpTo = next;
            --count;
        }
        from = next;
    }
    if (keptUpTo == 0)
        return;
    kept.append(text.sliced(keptUpTo));
    indexText = std::move(kept);
}

QString recordText(const QString &title, const QString &picture)
{
    QString text;
    text.reserve(title.size() + picture.size() + MarkerPrefix.size() + 10);
    text += MarkerPrefix;
    text += title;
    text += u"]\r\n";
    text += picture;
    text += u"\r\n";
    text += EndMarker;
    text += u"\r\n";
    return text;
}

QString noLinesRecordText(const QString &title)
{
    return MarkerPrefix + title + u"]\r\n" + EndMarker + u"\r\n";
}

QList<Record> splitRecords(QStringView text, qsizetype *badLine)
{
    *badLine = 0;
    QList<Record> found;
    bool inside = false;
    QStringList lines;
    qsizetype number = 0;
    for (const QStringView line : text.split(u"\r\n")) {
        ++number;
        if (!inside) {
            if (line.isEmpty())
                continue;
            if (!line.startsWith(MarkerPrefix) || !line.endsWith(u']') || line.size() <= MarkerPrefix.size() + 1) {
                *badLine = number;
                return found;
            }
            found.append({titleOfMarkerLine(line), {}});
            inside = true;
            continue;
        }
        if (line == EndMarker) {
            found.last().picture = lines.join(QStringLiteral("\r\n"));
            found.last().noLines = lines.isEmpty();
            lines.clear();
            inside = false;
            continue;
        }
        // The lookup rule would end or start a record here.
        if (line.contains(EndMarker) || line.startsWith(MarkerPrefix)) {
            *badLine = number;
            return found;
        }
        lines.append(line.toString());
    }
    if (inside)
        *badLine = number;
    return found;
}

} // namespace kurvel::records
