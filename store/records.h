#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The record format shared by mojidata.txt and mydata.txt:
//   "[MojieName=" title "]" CR LF, the picture's lines, "[END]" CR LF.
namespace kurvel::records {

inline constexpr QStringView MarkerPrefix = u"[MojieName=";
inline constexpr QStringView EndMarker = u"[END]";

// Where a title's record lies in a buffer, by the lookup rule stored files
// rely on: the first occurrence of "[MojieName=" title "]" anywhere in the
// buffer, the first "[END]" at or after it, the body starting two characters
// after the "]". Positions are 0-based.
struct Span {
    bool found = false;
    qsizetype markerPos = -1; // where the marker text starts
    qsizetype endPos = -1; // where the "[END]" starts
    qsizetype bodyStart = 0;
    qsizetype bodyLength = 0;
};

// The plain algorithm: two linear scans of the buffer. Kept as the reference
// the index is checked against.
Span lookupReference(QStringView buffer, QStringView title);

QString bodyOf(QStringView buffer, const Span &span);
QStringView bodyView(QStringView buffer, const Span &span);

// Positions of every "[MojieName=" and "[END]" in one buffer, so that a
// lookup costs a hash probe instead of a scan. Gives exactly the reference
// result for every title. Holds a shared copy of the buffer; call
// isFor() to see whether it still describes a given text.
class MarkerIndex
{
public:
    void rebuild(const QString &buffer);
    bool isFor(const QString &buffer) const
    {
        return m_built && buffer.constData() == m_buffer.constData() && buffer.size() == m_buffer.size();
    }
    Span lookup(QStringView title) const;
    const QString &buffer() const { return m_buffer; }

    // Names longer than this are not hashed; their markers are kept in
    // m_unclosed and compared directly.
    static constexpr qsizetype MaxHashedName = 4096;

private:
    // Markers that share one name, as indexes into m_markers.
    struct NameChain {
        qsizetype first = -1;
        qsizetype last = -1;
    };

    bool matchesAt(qsizetype markerPos, QStringView title) const;

    bool m_built = false;
    QString m_buffer;
    QList<qsizetype> m_markers; // every "[MojieName=", ascending
    QList<qsizetype> m_nextSame; // per marker: the next marker with the same name, or -1
    QList<qsizetype> m_ends; // every "[END]", ascending
    QHash<QStringView, NameChain> m_firstByName; // text up to the next "]" -> its markers
    QList<qsizetype> m_unclosed; // markers with no "]" within reach of the hash
};

// A buffer with its index, rebuilt lazily whenever the text has changed.
class RecordStore
{
public:
    Span lookup(const QString &buffer, QStringView title);
    QString get(const QString &buffer, QStringView title);
    // Without building: by the index when it is for this buffer, else by the
    // plain scan. Only reads, so several threads may call it at once.
    Span lookupBuilt(const QString &buffer, QStringView title) const;
    // An index built elsewhere (on another thread, say) for the buffer.
    void adopt(MarkerIndex &&index) { m_index = std::move(index); }

private:
    MarkerIndex m_index;
};

// The title of a marker line: the line without its first 11 characters and
// without its last one.
QString titleOfMarkerLine(QStringView line);

// Titles of every line (split at CR LF) that begins with "[MojieName=", in
// file order. A line that is exactly "[MojieName=" has no title; it is
// skipped and its 1-based line number reported in bareMarkerLines.
QStringList markerTitles(QStringView text, QList<qsizetype> *bareMarkerLines = nullptr);

// Removes the record of the title (as located by the lookup rule) and every
// identical copy of it from the buffer. Returns how many copies went; 0 when
// the title has no record. When "[END]" is not followed by CR LF, only the
// "[END]" itself goes with the record, so no character of the next record is lost.
int removeRecord(QString &buffer, const Span &span);

// Removes the first count lines that are exactly the title (with their CR LF).
void removeIndexLines(QString &indexText, QStringView title, int count);

// A file of records as this program writes them: each marker line, the
// picture's lines (joined by CR LF) and a line "[END]", with nothing but
// empty lines between records.
struct Record {
    QString title;
    QString picture;
    bool noLines = false; // "[END]" right after the marker line: not even an empty line
};
// The records in file order; badLine receives the 1-based number of the
// first line that is not part of one (or where the text ends inside one),
// 0 when all of it is.
QList<Record> splitRecords(QStringView text, qsizetype *badLine);

// The text one new record appends: marker line, picture, "[END]", each with CR LF.
QString recordText(const QString &title, const QString &picture);
// A record of no lines at all, the marker line followed by "[END]": how a
// template page without even an empty line is kept apart from a page of one.
QString noLinesRecordText(const QString &title);

} // namespace kurvel::records
