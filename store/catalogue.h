#pragma once

#include "core/catalog.h"
#include "core/dataform.h"
#include "store/records.h"
#include "store/templates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kurvel {

// The catalogue: the three data files in memory, where they are, their lookup
// indexes and the categories of tree.txt. Every step that reads or changes a
// data file is here. A step changes memory only once the files hold the
// change, so memory and disk always agree, and returns what went wrong in
// words a user can act on (empty on success). Windows read controls, call a
// step and show what it returns.
class Catalogue
{
public:
    // ---- Loading --------------------------------------------------------

    struct Load {
        enum class Outcome {
            Loaded,
            TreeMissing, // tree.txt cannot be read: the program cannot go on
            DataMissing, // mojidata.txt or mojiname.txt missing; missingLine names it
            ReadFailed, // a data file could not be read; problems say why
        };
        Outcome outcome = Outcome::Loaded;
        QString missingLine;
        // To be shown in this order; the load went on past each of them.
        QStringList problems;
        // Data files in another form than CP932 with CR LF: read right, kept
        // unwritten until convert() is called for them.
        struct OtherForm {
            QString path;
            QString form; // "UTF-8" and the like
        };
        QList<OtherForm> otherForm;
        QStringList titles; // the index's titles, sorted as the lists show them
        QStringList favouriteTitles; // the favourites' titles, sorted
        bool ok() const { return outcome == Outcome::Loaded; }
    };

    // Reads tree.txt from treeDir (the program folder, or the user's copy)
    // and the three data files from the data folder. status hears each step
    // as it starts.
    Load load(
        const QString &treeDir, const QString &dataFolder, const std::function<void(const QString &)> &status = {});

    // Starts reading the collection of the data folder on another core, for
    // the load that follows (while the window is being built, say).
    static void readAhead(const QString &dataFolder);

    // Removes the copies killed writes of the data files left in the folder.
    static QStringList removeLeftovers(const QString &dataFolder);

    // Turns a data file of Load::otherForm into CP932 with CR LF, keeping the
    // original beside it; backup receives where.
    QString convert(const QString &path, QString *backup);

    // ---- Looking up -----------------------------------------------------

    // The picture of the title's record, by the lookup rule stored files rely on.
    std::optional<QString> mojie(QStringView title);
    std::optional<QString> favourite(QStringView title);
    // The same picture, not copied: a view that holds until the next change.
    // Only reads, so a search may call it from several threads at once.
    QStringView pictureView(QStringView title, bool fromFavourites) const;

    // ---- Changing -------------------------------------------------------

    // Removes the title's record (and identical copies) from the collection
    // and as many of its index lines; nothing to remove is no error.
    QString deleteMojie(const QString &title);
    QString deleteFavourite(const QString &title);

    // Why a new record could not be read back once written; empty when it can.
    static QString refusal(const QString &title, const QString &picture);
    // Appends a new record to the collection (with its index line) or to the
    // favourites. title and picture are as typed; refusal() must be empty.
    QString addRecord(const QString &title, const QString &picture, bool toFavourites);

    struct FavouriteAdd {
        enum class Outcome { Added, AlreadyThere, NoPicture, Failed };
        Outcome outcome = Outcome::NoPicture;
        QString title; // the favourite's title: the picture's own, or numbered
        QString error;
    };
    // Copies the record of a picture in the collection to the favourites as
    // it stands in mojidata.txt, character for character. A favourite of that
    // title and picture is there already: nothing is added. A favourite of
    // that title with another picture keeps its title; the copy is numbered
    // " (2)", " (3)" ... as an import numbers a title in use.
    FavouriteAdd addFavourite(const QString &title);

    // Rewrites the title index from the collection's marker lines. titles
    // receives them sorted as the lists show them, also when the index
    // cannot be written. An empty collection leaves everything as it is
    // (rebuilt false).
    QString rebuildIndex(QStringList *titles, bool *rebuilt);

    // Appends a file of pictures to the collection. appended is set when the
    // collection changed, so the caller rebuilds and reloads.
    QString importFile(const QString &path, bool *appended);

    // The pictures of the titles in a record text, in the titles' order, as
    // an MLT or AST file's text; AST pages are named by astNameOf(title).
    // missing receives each title that has no record; the text then lacks it.
    static QString templateOf(const QString &records, const QStringList &titles, bool ast, QStringList *missing);

    // A file to import and the name its pictures' titles start with (its
    // path below the chosen folder, without the extension).
    struct TemplateFile {
        QString path;
        QString label;
    };
    // The files of a path to import: the file itself, or below the folder
    // every MLT and AST file and every text file of records, in the order of
    // their paths.
    static QList<TemplateFile> templateFilesIn(const QString &path);

    struct TemplateImport {
        QStringList added; // the new titles, in order
        int skipped = 0; // pictures already there under their title
        bool cancelled = false;
        QString error;
    };
    // Appends every page of the MLT and AST files and every record of the
    // record files to the collection as a picture, with its index line, all
    // or nothing. A page's title is its label, then the AST page's name, or
    // the nearest heading above it and the page number; a record keeps its
    // title. Titles already in use get " (2)", " (3)" ... A picture already
    // in the collection under its title is skipped and counted. goOn hears
    // how many files are read before each next one and before the write;
    // when it answers false, nothing is written.
    TemplateImport importTemplates(
        const QList<TemplateFile> &files, const std::function<bool(qsizetype filesRead)> &goOn = {});

    // Writes the pictures of the titles, from the collection or the
    // favourites, to an MLT or AST file (by templateOf); all of them or,
    // when a title has no record, nothing.
    QString exportTemplate(const QStringList &titles, bool fromFavourites, bool ast, const QString &out);

    // ---- State ----------------------------------------------------------

    const QString &mojieData() const { return m_mojieData; }
    const QString &favData() const { return m_favData; }
    const QString &titleIndexText() const { return m_titleIndexText; }
    const QList<catalog::TreeItem> &treeItems() const { return m_treeItems; }
    const QString &mojieDataPath() const { return m_mojieDataPath; }
    const QString &titleIndexPath() const { return m_titleIndexPath; }
    const QString &favDataPath() const { return m_favDataPath; }

    // For tests and benchmarks that need a state no file gives.
    void setTexts(const QString &mojieData, const QString &titleIndexText, const QString &favData);

private:
    // Keeps a data file's text, and notes a form other than CP932 with CR LF.
    QString takeData(const QString &path, dataform::File &&file, QString &into, Load &load);
    void reindex();

    QString m_mojieData;
    QString m_favData;
    QString m_titleIndexText;
    QList<catalog::TreeItem> m_treeItems;
    QString m_mojieDataPath;
    QString m_titleIndexPath;
    QString m_favDataPath;
    records::RecordStore m_mojieStore;
    records::RecordStore m_favStore;
};

} // namespace kurvel
