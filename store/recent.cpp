/*
 * Keeps the list of lately copied pictures in memory and in its file. format and parse turn
 * entries into the file's text and back. RecentList::load reads the file once; record and keepOnly
 * build a changed copy of the list, and save writes that copy before it replaces the list in
 * memory. m_writable stays false after a failed read or a failed move of a damaged file, so that
 * file is never written over and the list lives only in memory.
 */
#include "store/recent.h"

#include "core/catalog.h"
#include "core/fileio.h"
#include "core/messages.h"

#include <QFile>

namespace kurvel::recent {
namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Heading = QStringLiteral("Kurvel recent 1");
const QChar Tab = QLatin1Char('\t');

} // namespace

QString fileName()
{
    return QStringLiteral("recent.txt");
}

QString format(const QList<Entry> &entries)
{
    QString text = Heading + CrLf;
    for (const Entry &e : entries)
        text += QString::number(e.count) + Tab + e.last.toString(Qt::ISODate) + Tab
            + (e.favourite ? QLatin1Char('F') : QLatin1Char('M')) + Tab + e.title + CrLf;
    return text;
}

QList<Entry> parse(QStringView text, qsizetype *badLine)
{
    *badLine = 0;
    QList<Entry> entries;
    const QList<QStringView> lines = text.split(CrLf);
    if (lines.first() != Heading) {
        *badLine = 1;
        return {};
    }
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringView line = lines[n];
        // The line end after the last entry leaves one empty piece.
        if (line.isEmpty() && n == lines.size() - 1)
            break;
        const QList<QStringView> fields = line.split(Tab);
        Entry e;
        bool ok = fields.size() >= 4;
        if (ok) {
            e.count = fields[0].toInt(&ok);
            ok = ok && e.count > 0;
        }
        if (ok) {
            e.last = QDateTime::fromString(fields[1].toString(), Qt::ISODate);
            ok = e.last.isValid() && (fields[2] == u"M" || fields[2] == u"F");
            e.favourite = ok && fields[2] == u"F";
        }
        if (ok) {
            // The title starts after the first three fields and their three tabs, so tabs inside
            // it stay: with fields "12", a 19-character time and "M", it starts at 2+19+1+3 = 25.
            e.title = line.sliced(fields[0].size() + fields[1].size() + fields[2].size() + 3).toString();
            ok = !e.title.isEmpty() && !e.title.contains(QLatin1Char('\r')) && !e.title.contains(QLatin1Char('\n'));
        }
        if (!ok) {
            *badLine = n + 1;
            return {};
        }
        entries.append(e);
    }
    return entries;
}

QString RecentList::load(const QString &dataFolder)
{
    m_path = catalog::joinPath(dataFolder, fileName());
    m_entries.clear();
    m_writable = false;
    fileio::removeLeftovers(dataFolder, {fileName()});
    // No file yet: the list starts empty and the first save creates it.
    if (fileio::nothingAt(m_path)) {
        m_writable = true;
        return {};
    }
    const fileio::ReadResult read = fileio::readWhole(m_path);
    if (!read.ok())
        return messages::recentUnreadable(read.error);
    qsizetype badLine = 0;
    QList<Entry> entries = parse(read.text, &badLine);
    if (badLine == 0) {
        m_entries = std::move(entries);
        m_writable = true;
        return {};
    }
    // Whatever is in it stays the user's: set it aside, start a new list.
    QString aside = m_path + QStringLiteral(".damaged");
    // Tries recent.txt.damaged, then .damaged2, .damaged3 ... until a name is free.
    for (int k = 2; !fileio::nothingAt(aside); ++k)
        aside = m_path + QStringLiteral(".damaged%1").arg(k);
    QFile file(m_path);
    // On failure m_writable stays false, so no save this session replaces the unread file.
    if (!file.rename(aside))
        return messages::recentDamaged(m_path, int(badLine), QString(), file.errorString());
    m_writable = true;
    return messages::recentDamaged(m_path, int(badLine), aside, QString());
}

QString RecentList::record(const QString &title, bool favourite, const QDateTime &when)
{
    // Changes go to a copy; save alone replaces m_entries.
    QList<Entry> entries = m_entries;
    Entry e {title, favourite, when, 1};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A title in the collection and the same title in the favourites are separate entries. A
        // match keeps its count plus one and moves to the front; with no match the count starts at
        // 1.
        if (entries[i].title == title && entries[i].favourite == favourite) {
            e.count = entries[i].count + 1;
            entries.remove(i);
            break;
        }
    }
    entries.prepend(e);
    // Past MaxEntries the oldest, at the end, are dropped.
    if (entries.size() > MaxEntries)
        entries.resize(MaxEntries);
    return save(std::move(entries));
}

QString RecentList::keepOnly(const std::function<bool(const Entry &)> &exists)
{
    QList<Entry> entries = m_entries;
    entries.removeIf([&](const Entry &e) { return !exists(e); });
    // removeIf only drops entries, so an equal size means nothing changed and no write is needed.
    if (entries.size() == m_entries.size())
        return {};
    return save(std::move(entries));
}

QString RecentList::save(QList<Entry> entries)
{
    // A list that cannot be written still serves this session.
    if (m_writable && !m_path.isEmpty()) {
        if (const QString err = fileio::rewrite(m_path, format(entries)); !err.isEmpty()) {
            m_entries = std::move(entries);
            return err;
        }
    }
    m_entries = std::move(entries);
    return {};
}

} // namespace kurvel::recent
