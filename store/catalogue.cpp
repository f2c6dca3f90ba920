#include "store/catalogue.h"

#include "core/codec.h"
#include "core/dataform.h"
#include "core/fileio.h"
#include "core/messages.h"
#include "store/import.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kurvel {
namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString CollectionFile = QStringLiteral("mojidata.txt");
const QString IndexFile = QStringLiteral("mojiname.txt");
const QString FavouritesFile = QStringLiteral("mydata.txt");

// The collection read, and indexed, away from the window's thread.
struct Collection {
    dataform::File file;
    records::MarkerIndex index;
};

Collection readCollection(const QString &path)
{
    Collection c;
    c.file = dataform::readWhole(path);
    if (c.file.error.isEmpty())
        c.index.rebuild(c.file.read.text);
    return c;
}

struct ReadAhead {
    QString path;
    std::future<Collection> collection;
};
ReadAhead &readAheadSlot()
{
    static ReadAhead slot;
    return slot;
}

void tell(const std::function<void(const QString &)> &status, const QString &text)
{
    if (status)
        status(text);
}

} // namespace

Catalogue::Load Catalogue::load(
    const QString &treeDir, const QString &dataFolder, const std::function<void(const QString &)> &status)
{
    Load result;
    QString treePath = catalog::joinPath(treeDir, QStringLiteral("tree.txt"));
    if (!catalog::FileExists(treePath)) {
        result.outcome = Load::Outcome::TreeMissing;
        return result;
    }

    // The indexes hold the texts too: let go of all of it before reading, so
    // a reload never holds the old collection beside the new one.
    m_mojieStore = {};
    m_favStore = {};
    m_mojieData = QString();
    m_favData = QString();
    m_titleIndexText = QString();
#ifdef __GLIBC__
    // What the window let go of before the reload (its lists, tree nodes) is
    // scattered in small blocks the allocator keeps: hand it back first.
    malloc_trim(0);
#endif

    m_mojieDataPath = catalog::joinPath(dataFolder, CollectionFile);
    if (!catalog::FileExists(m_mojieDataPath)) {
        result.outcome = Load::Outcome::DataMissing;
        result.missingLine = messages::dataMissing(CollectionFile);
        return result;
    }
    m_titleIndexPath = catalog::joinPath(dataFolder, IndexFile);
    if (!catalog::FileExists(m_titleIndexPath)) {
        result.outcome = Load::Outcome::DataMissing;
        result.missingLine = messages::dataMissing(IndexFile);
        return result;
    }

    tell(status, QStringLiteral("お気に入りを読み込みます..."));
    m_favDataPath = catalog::joinPath(dataFolder, FavouritesFile);
    // Without favourites the collection is still worth showing: a problem
    // with mydata.txt is said once and the load goes on.
    QString favProblem;
    if (!catalog::FileExists(m_favDataPath)) {
        if (fileio::nothingAt(m_favDataPath)) {
            tell(status, QStringLiteral("お気に入りは見つかりませんでした、新規生成します"));
            favProblem = fileio::rewrite(m_favDataPath, QString());
        } else {
            // Something the user did not choose to lose is there: never write over it.
            favProblem = fileio::unreadableMessage(m_favDataPath);
        }
    }

    tell(status, QStringLiteral("アイテムデータを読み込みます..."));
    m_treeItems.clear();
    {
        const fileio::ReadResult tree = fileio::readWhole(treePath);
        const catalog::TreeParse parsed = tree.ok() ? catalog::parseTree(tree.text) : catalog::TreeParse {};
        if (!tree.ok()) {
            result.problems << tree.error;
        } else if (!parsed.ok()) {
            // A broken tree.txt must not leave half a tree: file everything under "その他".
            result.problems << messages::treeUnreadable(parsed.error);
        } else {
            m_treeItems = parsed.items;
        }
    }

    fileio::forgetUnwritten();
    // The collection is by far the largest file: it is read and indexed on
    // the other core while this one reads and sorts the title index.
    std::future<Collection> collection;
    if (ReadAhead &ahead = readAheadSlot(); ahead.collection.valid() && ahead.path == m_mojieDataPath)
        collection = std::move(ahead.collection);
    else
        collection = std::async(std::launch::async, readCollection, m_mojieDataPath);
    readAheadSlot() = {};
    tell(status, QStringLiteral("タイトルインデックスを読み込みます..."));
    QString err = takeData(m_titleIndexPath, dataform::readWhole(m_titleIndexPath), m_titleIndexText, result);
    if (err.isEmpty()) {
        result.titles = catalog::indexTitles(m_titleIndexText);
        catalog::sortTitles(result.titles);
    }
    tell(status, QStringLiteral("文字絵データを読み込みます..."));
    Collection collected = collection.get();
    if (err.isEmpty())
        err = takeData(m_mojieDataPath, std::move(collected.file), m_mojieData, result);
    if (err.isEmpty())
        m_mojieStore.adopt(std::move(collected.index));
    if (!err.isEmpty()) {
        result.titles.clear();
        result.problems << err;
        result.outcome = Load::Outcome::ReadFailed;
        return result;
    }
    tell(status, QStringLiteral("お気に入りを読み込みます..."));
    if (favProblem.isEmpty())
        favProblem = takeData(m_favDataPath, dataform::readWhole(m_favDataPath), m_favData, result);
    if (!favProblem.isEmpty())
        result.problems << messages::withoutFavourites(favProblem);

    // The titles were listed and sorted while the collection was read.
    tell(status, QStringLiteral("タイトルインデックスを一覧に登録します..."));

    tell(status, QStringLiteral("お気に入りのデータを解析します..."));
    if (!m_favData.isEmpty()) {
        QList<qsizetype> bare;
        result.favouriteTitles = records::markerTitles(m_favData, &bare);
        if (!bare.isEmpty()) {
            QStringList lines;
            for (qsizetype n : bare)
                lines << QString::number(n);
            result.problems << messages::bareFavouriteHeaders(lines);
        }
        catalog::sortTitles(result.favouriteTitles);
    }

    // Index the texts now, so the first click is as quick as the rest and the
    // previous texts are let go.
    reindex();
    return result;
}

QString Catalogue::takeData(const QString &path, dataform::File &&file, QString &into, Load &load)
{
    if (!file.error.isEmpty())
        return file.error;
    into = std::move(file.read.text);
    if (file.read.form.isNative())
        return {};
    const QString found = file.read.form.describe();
    load.otherForm.append({path, found});
    // Shown as it is, never written in a form it is not in.
    fileio::keepUnwritten(path, messages::keptUnwritten(found));
    return {};
}

QString Catalogue::convert(const QString &path, QString *backup)
{
    const QString *text = path == m_mojieDataPath ? &m_mojieData
        : path == m_titleIndexPath                ? &m_titleIndexText
        : path == m_favDataPath                   ? &m_favData
                                                  : nullptr;
    if (!text)
        return {};
    // The text already is what the converted file will hold.
    fileio::forgetUnwritten(path);
    const QString err = dataform::convert(path, *text, backup);
    if (!err.isEmpty())
        fileio::keepUnwritten(path, messages::notConverted());
    return err;
}

void Catalogue::readAhead(const QString &dataFolder)
{
    const QString path = catalog::joinPath(dataFolder, CollectionFile);
    readAheadSlot() = {path, std::async(std::launch::async, readCollection, path)};
}

QStringList Catalogue::removeLeftovers(const QString &dataFolder)
{
    return fileio::removeLeftovers(dataFolder, {CollectionFile, IndexFile, FavouritesFile});
}

QStringView Catalogue::pictureView(QStringView title, bool fromFavourites) const
{
    const QString &text = fromFavourites ? m_favData : m_mojieData;
    return records::bodyView(text, (fromFavourites ? m_favStore : m_mojieStore).lookupBuilt(text, title));
}

void Catalogue::reindex()
{
    m_mojieStore.lookup(m_mojieData, QString());
    m_favStore.lookup(m_favData, QString());
}

void Catalogue::setTexts(const QString &mojieData, const QString &titleIndexText, const QString &favData)
{
    m_mojieData = mojieData;
    m_titleIndexText = titleIndexText;
    m_favData = favData;
    reindex();
}

std::optional<QString> Catalogue::mojie(QStringView title)
{
    const records::Span span = m_mojieStore.lookup(m_mojieData, title);
    if (!span.found)
        return std::nullopt;
    return records::bodyOf(m_mojieData, span);
}

std::optional<QString> Catalogue::favourite(QStringView title)
{
    const records::Span span = m_favStore.lookup(m_favData, title);
    if (!span.found)
        return std::nullopt;
    return records::bodyOf(m_favData, span);
}

QString Catalogue::deleteMojie(const QString &title)
{
    const records::Span span = m_mojieStore.lookup(m_mojieData, title);
    if (!span.found)
        return {};
    QString data = m_mojieData;
    const int removed = records::removeRecord(data, span);
    QString index = m_titleIndexText;
    // One index line per record removed, so a second record with the same
    // title stays listed.
    records::removeIndexLines(index, title, removed);
    // Both files are written out in full before either is put in place. A
    // kill between the two renames leaves the index a step ahead: the record
    // stays in the collection, unlisted until the index is rebuilt, never lost.
    int committed = 0;
    const QString err = fileio::writeTogether(
        {{m_titleIndexPath, index, fileio::Change::Rewrite}, {m_mojieDataPath, data, fileio::Change::Rewrite}},
        &committed);
    if (!err.isEmpty()) {
        if (committed == 0)
            return err;
        // The record stays, so its index line must stay too: put the old index back.
        const QString undo = fileio::rewrite(m_titleIndexPath, m_titleIndexText);
        if (!undo.isEmpty())
            m_titleIndexText = index;
        return undo.isEmpty() ? err : err + CrLf + undo;
    }
    m_titleIndexText = std::move(index);
    m_mojieData = std::move(data);
    reindex();
    return {};
}

QString Catalogue::deleteFavourite(const QString &title)
{
    const records::Span span = m_favStore.lookup(m_favData, title);
    if (!span.found)
        return {};
    QString data = m_favData;
    records::removeRecord(data, span);
    if (const QString err = fileio::rewrite(m_favDataPath, data); !err.isEmpty())
        return err;
    m_favData = std::move(data);
    reindex();
    return {};
}

namespace {

// What in a picture would end its record early or start another one. One
// pass that copies nothing: an import asks it of every page.
QString recordBreaker(QStringView picture)
{
    if (picture.contains(records::EndMarker))
        return QStringLiteral("文字絵に「[END]」は使えません。そこで文字絵が終わってしまいます。");
    for (qsizetype at = picture.indexOf(records::MarkerPrefix); at >= 0;
         at = picture.indexOf(records::MarkerPrefix, at + 1)) {
        if (at == 0 || (at >= 2 && picture.sliced(at - 2, 2) == CrLf))
            return QStringLiteral(
                "文字絵の行を「[MojieName=」で始めることはできません。別の文字絵の始まりと見なされます。");
    }
    return {};
}

} // namespace

QString Catalogue::refusal(const QString &title, const QString &picture)
{
    if (title.contains(QLatin1Char('\r')) || title.contains(QLatin1Char('\n')))
        return QStringLiteral("タイトルに改行は使えません。");
    if (title.contains(records::EndMarker))
        return QStringLiteral("タイトルに「[END]」は使えません。");
    if (const QString why = recordBreaker(picture); !why.isEmpty())
        return why;
    if (const QString bad = import::unencodable(QString(title + picture)); !bad.isEmpty())
        return QStringLiteral("Shift-JISで保存できない文字があります。\r\n") + codec::describeCharacters(bad);
    return {};
}

QString Catalogue::addRecord(const QString &title, const QString &picture, bool toFavourites)
{
    const QString target = toFavourites ? m_favDataPath : m_mojieDataPath;
    const QString record = records::recordText(title, picture);
    // The record and its index line go in together: a record the index does
    // not list would be saved again on the next OK.
    QList<fileio::Change> changes = {{target, record, fileio::Change::Append}};
    if (!toFavourites)
        changes.append({m_titleIndexPath, title + CrLf, fileio::Change::Append});
    int committed = 0;
    if (const QString err = fileio::writeTogether(changes, &committed); !err.isEmpty()) {
        if (committed == 0)
            return err;
        // Only the index line failed to go in place; memory follows the files.
        import::appendText(m_mojieData, record);
        reindex();
        return err + CrLf + messages::recordLeftInFile(target);
    }
    // Deletion and the index rebuild rewrite the files from memory; they must
    // not drop this record when no reload follows.
    import::appendText(toFavourites ? m_favData : m_mojieData, record);
    if (!toFavourites)
        import::appendText(m_titleIndexText, title + CrLf);
    reindex();
    return {};
}

Catalogue::FavouriteAdd Catalogue::addFavourite(const QString &title)
{
    FavouriteAdd result;
    const records::Span span = m_mojieStore.lookup(m_mojieData, title);
    if (!span.found)
        return result;
    const QString picture = records::bodyOf(m_mojieData, span);
    // Everything after the marker's "]" up to and with "[END]", exactly as
    // the collection holds it: whatever the line ends or bytes inside.
    const qsizetype afterMarker = span.markerPos + records::MarkerPrefix.size() + title.size() + 1;
    const QString rest = m_mojieData.mid(afterMarker, span.endPos + records::EndMarker.size() - afterMarker) + CrLf;
    result.title = title;
    for (int k = 2;; ++k) {
        const std::optional<QString> there = favourite(result.title);
        if (!there)
            break;
        if (*there == picture) {
            result.outcome = FavouriteAdd::Outcome::AlreadyThere;
            return result;
        }
        result.title = title + QStringLiteral(" (%1)").arg(k);
    }
    const QString record = records::MarkerPrefix + result.title + QLatin1Char(']') + rest;
    if (const QString err = fileio::append(m_favDataPath, record, true); !err.isEmpty()) {
        result.outcome = FavouriteAdd::Outcome::Failed;
        result.error = err;
        return result;
    }
    import::appendText(m_favData, record);
    reindex();
    result.outcome = FavouriteAdd::Outcome::Added;
    return result;
}

QString Catalogue::rebuildIndex(QStringList *titles, bool *rebuilt)
{
    titles->clear();
    *rebuilt = !m_mojieData.isEmpty();
    if (!*rebuilt)
        return {};
    *titles = records::markerTitles(m_mojieData);
    catalog::sortTitles(*titles);
    QString text;
    for (const QString &t : std::as_const(*titles))
        text += t + CrLf;
    if (const QString err = fileio::rewrite(m_titleIndexPath, text); !err.isEmpty())
        return err;
    const fileio::ReadResult back = fileio::readWhole(m_titleIndexPath);
    if (!back.ok())
        return back.error;
    m_titleIndexText = back.text;
    return {};
}

QString Catalogue::importFile(const QString &path, bool *appended)
{
    *appended = false;
    // The collection appended to itself would double every picture.
    const QFileInfo chosen(path);
    for (const QString &own : {m_mojieDataPath, m_titleIndexPath, m_favDataPath}) {
        const QFileInfo file(own);
        const bool same
            = !chosen.canonicalFilePath().isEmpty() && chosen.canonicalFilePath() == file.canonicalFilePath();
        const bool leftover
            = chosen.absolutePath() == file.absolutePath() && fileio::isLeftoverOf(path, {file.fileName()});
        if (same || leftover)
            return messages::ownFileImport(path);
    }
    const import::Prepared prepared = import::prepare(path);
    if (!prepared.ok())
        return prepared.error;
    // An empty file adds nothing, not even the line end before it.
    if (!prepared.text.isEmpty()) {
        if (const QString err = fileio::append(m_mojieDataPath, prepared.text, true); !err.isEmpty())
            return err;
    }
    fileio::ReadResult back = fileio::readWhole(m_mojieDataPath);
    if (!back.ok()) {
        // The text is in the file; memory must hold it too, or the next
        // deletion, which rewrites the file from memory, would drop it.
        if (!prepared.text.isEmpty())
            import::appendText(m_mojieData, prepared.text);
        reindex();
        return back.error;
    }
    m_mojieData = std::move(back.text);
    reindex();
    *appended = true;
    return {};
}

QList<Catalogue::TemplateFile> Catalogue::templateFilesIn(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {{path, info.completeBaseName()}};
    QList<TemplateFile> files;
    const QDir root(path);
    QDirIterator it(path, {QStringLiteral("*.mlt"), QStringLiteral("*.ast"), QStringLiteral("*.txt")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString suffix = QFileInfo(file).suffix();
        // Notes beside the templates are no pictures; only records are.
        if (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly) || !f.read(records::MarkerPrefix.size()).startsWith("[MojieName="))
                continue;
        }
        QString label = root.relativeFilePath(file);
        label.chop(suffix.size() + 1);
        files.append({file, label});
    }
    std::sort(
        files.begin(), files.end(), [](const TemplateFile &a, const TemplateFile &b) { return a.label < b.label; });
    return files;
}

namespace {

// The pictures of one file with the titles they would get, before any is
// checked against the collection.
struct Picture {
    QString title;
    QString text;
    bool noLines = false;
    QString record() const { return noLines ? records::noLinesRecordText(title) : records::recordText(title, text); }
    // What a lookup of its title gives once it is stored.
    QString stored() const { return noLines ? QString() : text + CrLf; }
};

QString picturesOfFile(const Catalogue::TemplateFile &file, QList<Picture> *into)
{
    const import::Prepared prepared = import::prepare(file.path);
    if (!prepared.ok())
        return prepared.error;
    // A NUL is no character of any text file, whatever its encoding.
    if (prepared.text.contains(QChar(u'\0')))
        return messages::notText(file.path);
    if (prepared.text.startsWith(records::MarkerPrefix)) {
        qsizetype badLine = 0;
        const QList<records::Record> found = records::splitRecords(prepared.text, &badLine);
        if (badLine > 0)
            return messages::recordsBroken(file.path, int(badLine));
        for (const records::Record &r : found)
            into->append({r.title, r.picture, r.noLines});
        return {};
    }
    const templates::Parsed parsed = templates::parse(prepared.text);
    QString heading;
    for (qsizetype n = 0; n < parsed.pages.size(); ++n) {
        const templates::Page &page = parsed.pages[n];
        QString picture = page.text;
        // The line end after the last page is the last line of its picture,
        // so that the page goes out again as it came in.
        if (n == parsed.pages.size() - 1 && parsed.finalLineEnd)
            picture += parsed.lineEnd;
        if (parsed.lineEnd != CrLf)
            picture.replace(parsed.lineEnd, CrLf);
        if (const QString why = recordBreaker(picture); !why.isEmpty())
            return messages::pageRefused(file.path, int(n + 1), why);
        QString title;
        if (parsed.ast) {
            title = templates::astTitle(file.label, page.name, n + 1);
        } else {
            title = file.label;
            if (templates::isHeading(page))
                heading = page.text.section(parsed.lineEnd, 0, 0).trimmed();
            if (!heading.isEmpty())
                title += QLatin1Char(' ') + heading;
            title += QStringLiteral(" #%1").arg(n + 1);
        }
        title.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (title.contains(records::EndMarker))
            title.replace(records::EndMarker.toString(), QStringLiteral("[END ]"));
        into->append({title, picture, parsed.bare.contains(n)});
    }
    return {};
}

} // namespace

Catalogue::TemplateImport Catalogue::importTemplates(
    const QList<TemplateFile> &files, const std::function<bool(qsizetype filesRead)> &goOn)
{
    TemplateImport result;
    const auto cancelled = [&](qsizetype read) {
        if (!goOn || goOn(read))
            return false;
        result = {};
        result.cancelled = true;
        return true;
    };
    QSet<QString> taken;
    // A lookup of "a" would stop at the marker of an earlier "a]b": such a
    // title is taken too, or its picture could never be found.
    QSet<QString> shadowed;
    const auto take = [&](const QString &title) {
        taken.insert(title);
        for (qsizetype i = title.indexOf(QLatin1Char(']')); i >= 0; i = title.indexOf(QLatin1Char(']'), i + 1))
            shadowed.insert(title.left(i));
    };
    for (const QString &t : catalog::indexTitles(m_titleIndexText))
        take(t);
    const auto found = [&](const QString &title) { return m_mojieStore.lookup(m_mojieData, title); };
    // Also a record the index does not list, or marker text inside a picture.
    const auto isFree = [&](const QString &title) {
        return !taken.contains(title) && !shadowed.contains(title) && !found(title).found;
    };
    // The new records go straight onto a copy of the collection's text, which
    // becomes the collection once the files hold them, and to the file as a
    // view of its end: a 100 MB import is not held twice to be appended.
    QString grown = m_mojieData;
    import::appendText(grown, QString());
    const qsizetype recordsStart = grown.size();
    QString indexLines;
    QList<Picture> pictures;
    for (qsizetype f = 0; f < files.size(); ++f) {
        if (cancelled(f))
            return result;
        pictures.clear();
        if (QString err = picturesOfFile(files[f], &pictures); !err.isEmpty()) {
            result = {};
            result.error = std::move(err);
            return result;
        }
        for (Picture &p : pictures) {
            // The same picture under the same title is there already: an
            // import run twice adds nothing the second time.
            if (taken.contains(p.title) && !shadowed.contains(p.title)) {
                if (const records::Span span = found(p.title);
                    span.found && records::bodyView(m_mojieData, span) == p.stored()) {
                    ++result.skipped;
                    continue;
                }
            }
            const QString base = p.title;
            for (int k = 2; !isFree(p.title); ++k)
                p.title = base + QStringLiteral(" (%1)").arg(k);
            take(p.title);
            grown += p.record();
            indexLines += p.title + CrLf;
            result.added << p.title;
        }
    }
    if (cancelled(files.size()))
        return result;
    if (result.added.isEmpty())
        return result;
    int committed = 0;
    const QString records = QString::fromRawData(grown.constData() + recordsStart, grown.size() - recordsStart);
    const QString err = fileio::writeTogether(
        {{m_mojieDataPath, records, fileio::Change::Append}, {m_titleIndexPath, indexLines, fileio::Change::Append}},
        &committed);
    if (!err.isEmpty()) {
        result.added.clear();
        result.error = err;
        if (committed > 0) {
            m_mojieData = std::move(grown);
            reindex();
            result.error += CrLf + messages::recordLeftInFile(m_mojieDataPath);
        }
        return result;
    }
    m_mojieData = std::move(grown);
    import::appendText(m_titleIndexText, indexLines);
    reindex();
    return result;
}

namespace {

// The pictures of the titles in a record text as a template file's text;
// lookup finds each title's record.
QString templateText(const QString &records, const QStringList &titles, bool ast, QStringList *missing,
    const std::function<records::Span(const QString &)> &lookup)
{
    templates::Parsed out;
    out.ast = ast;
    out.pages.reserve(titles.size());
    for (const QString &title : titles) {
        const records::Span span = lookup(title);
        if (!span.found) {
            missing->append(title);
            continue;
        }
        // A record's picture ends with the line end before "[END]"; a page
        // holds its lines without one after the last. A record of no lines
        // is a page of none.
        QString text = records::bodyOf(records, span);
        if (text.isEmpty())
            out.bare << out.pages.size();
        else if (text.endsWith(CrLf))
            text.chop(2);
        out.pages.append({ast ? templates::astNameOf(title) : QString(), text});
    }
    return templates::write(out);
}

} // namespace

QString Catalogue::exportTemplate(const QStringList &titles, bool fromFavourites, bool ast, const QString &out)
{
    // Through the index the catalogue keeps: no second one for the export.
    const QString &text = fromFavourites ? m_favData : m_mojieData;
    records::RecordStore &store = fromFavourites ? m_favStore : m_mojieStore;
    QStringList missing;
    const QString file
        = templateText(text, titles, ast, &missing, [&](const QString &title) { return store.lookup(text, title); });
    if (!missing.isEmpty())
        return messages::titlesMissing(missing);
    return fileio::rewrite(out, file);
}

QString Catalogue::templateOf(const QString &records, const QStringList &titles, bool ast, QStringList *missing)
{
    records::MarkerIndex index;
    index.rebuild(records);
    return templateText(records, titles, ast, missing, [&](const QString &title) { return index.lookup(title); });
}

} // namespace kurvel
