#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The pictures the user copied lately, newest first, kept in recent.txt in
// the data folder so that tomorrow's session finds them again.
//
// The file is CP932 text with CR LF line ends, written whole and atomically:
// a first line naming the format, then one picture a line as
//   count TAB time (ISO 8601, local) TAB M or F (collection, favourites) TAB title
// The title comes last, so a tab in it is kept.
namespace kurvel::recent {

inline constexpr qsizetype MaxEntries = 200;

struct Entry {
    QString title;
    bool favourite = false;
    QDateTime last;
    int count = 0;
    bool operator==(const Entry &) const = default;
};

QString fileName(); // "recent.txt"
QString format(const QList<Entry> &entries);
// The entries of a file's text; badLine receives the 1-based number of the
// first line that is not one (0 when every line is).
QList<Entry> parse(QStringView text, qsizetype *badLine);

class RecentList
{
public:
    // Reads the list from the data folder. A damaged file is moved aside
    // under a free name (recent.txt.damaged, ...damaged2, ...) and the list
    // starts empty; a file that cannot be read or moved is never written
    // over. Returns what to tell the user, empty when all went well.
    QString load(const QString &dataFolder);

    // Counts a copy of the picture and puts it first.
    QString record(const QString &title, bool favourite, const QDateTime &when);
    // Drops the entries whose picture is gone.
    QString keepOnly(const std::function<bool(const Entry &)> &exists);

    const QList<Entry> &entries() const { return m_entries; }
    QString path() const { return m_path; }

private:
    QString save(QList<Entry> entries);

    QString m_path;
    bool m_writable = false;
    QList<Entry> m_entries;
};

} // namespace kurvel::recent
