// Template files (MLT, AST) and whole folders in, the pictures shown out.
#include "core/messages.h"
#include "ui/dialogs.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace kurvel;

namespace {

// QFileInfo::suffix gives the part after the last dot, so "a.mlt.txt" yields txt and is not a
// template; case is ignored.
bool isTemplateFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("mlt"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("ast"), Qt::CaseInsensitive) == 0;
}

// The pictures below a category node, in the order the tree shows them.
void picturesBelow(const QTreeWidgetItem *node, QStringList *titles)
{
    // A child with empty KeyRole data is a picture; any other child is a category, walked depth
    // first, so its pictures take its place among its siblings.
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        if (child->data(0, frmMain::KeyRole).toString().isEmpty())
            titles->append(child->text(0));
        else
            picturesBelow(child, titles);
    }
}

} // namespace

void frmMain::mnuAppend_Click()
{
    // The dialog shows the captions; the patterns after them make the text
    // filter take either case and let "all files" list files without a dot.
    const QStringList filters = {QStringLiteral("テキストファイル(*.TXT) (*.TXT *.txt)"),
        QStringLiteral("テンプレート(*.mlt;*.ast) (*.mlt *.ast *.MLT *.AST)"), QStringLiteral("全てのﾌｧｲﾙ(*.*) (*)")};
    const QString path = OpenFileDialog(this, filters, QDir::currentPath());
    if (path.isEmpty())
        return;
    // A chosen template goes through importTemplates, as a folder's files do; any other file goes
    // to importFile.
    if (isTemplateFile(path)) {
        importTemplates(Catalogue::templateFilesIn(path));
        return;
    }
    bool appended = false;
    succeeded(m_catalogue.importFile(path, &appended));
    // The title index and the lists are rebuilt only when importFile reports that something was
    // appended.
    if (!appended)
        return;
    mnuTitleIndex_Click();
    mnuReload_Click();
}

void frmMain::mnuAppendFolder_Click()
{
    const QString folder
        = CleanPath(platform::existingDirectory(this, QStringLiteral("取り込むフォルダを選んでください")));
    if (folder.isEmpty())
        return;
    const QList<Catalogue::TemplateFile> files = Catalogue::templateFilesIn(folder);
    // An empty folder gets a notice and starts no import and no progress window.
    if (files.isEmpty()) {
        platform::ask(this, messages::nothingToImport(folder), platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }
    importTemplates(files);
}

void frmMain::importTemplates(const QList<Catalogue::TemplateFile> &files)
{
    // The count from before is compared afterwards, so a reload happens whenever the collection
    // changed, even when the write failed.
    const qsizetype before = m_catalogue.mojieData().size();
    Catalogue::TemplateImport done;
    {
        // One step per file read plus one for writing: three files give a maximum of 4, and read 3
        // shows the writing label. The block ends the progress window before any message appears.
        platform::Progress progress(this, messages::importing(0, files.size()), files.size() + 1);
        done = m_catalogue.importTemplates(files, [&](qsizetype read) {
            progress.setLabel(read < files.size() ? messages::importing(read, files.size())
                                                  : QStringLiteral("文字絵データに書き込んでいます..."));
            return progress.step(read);
        });
    }
    if (done.cancelled) {
        platform::ask(this, messages::importCancelled(), platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    const bool ok = succeeded(done.error);
    // A failed write may still have left the pictures in the collection.
    if (m_catalogue.mojieData().size() != before)
        mnuReload_Click();
    // The summary of files, additions and skips appears only when no error was reported.
    if (ok)
        platform::ask(this, messages::imported(int(files.size()), int(done.added.size()), done.skipped),
            platform::Buttons::Ok, platform::Icon::Information);
}

void frmMain::mnuExport_Click()
{
    QStringList titles;
    bool favourites = false;
    switch (sstView->currentIndex()) {
    case 0:
        // The tree's chosen node: a picture, or a category's pictures.
        mnuEntryExport_Click();
        return;
    case 1:
        titles = views::entryTexts(lstDorsel);
        break;
    case 2:
        titles = views::entryTexts(lstDorselFav);
        favourites = true;
        break;
    case 3:
        titles = lstSeek->texts();
        // In the search tab the favourites flag follows the second option button, the one the
        // search results were taken from.
        favourites = optSeek[1]->isChecked();
        break;
    // Any other tab leaves the list empty, and exportPictures then reports that there is nothing
    // to export.
    default:
        break;
    }
    exportPictures(titles, favourites);
}

void frmMain::mnuEntryExport_Click()
{
    const Picked entry = picked();
    QStringList titles;
    // A category wins over a picture; a node that is neither leaves the list empty, which ends in
    // the nothing-to-export notice.
    if (entry.category)
        picturesBelow(entry.category, &titles);
    else if (entry.isPicture())
        titles << entry.title;
    exportPictures(titles, entry.favourite);
}

void frmMain::exportPictures(const QStringList &titles, bool favourites)
{
    if (titles.isEmpty()) {
        platform::ask(this, messages::nothingToExport());
        return;
    }
    const QString path = platform::saveFileName(
        this, {QStringLiteral("MLT(*.mlt)"), QStringLiteral("AST(*.ast)")}, QDir::currentPath());
    if (path.isEmpty())
        return;
    // The format comes from the typed name, not the chosen filter: "x.AST" writes AST, and any
    // other suffix, or none, writes MLT.
    const bool ast = QFileInfo(path).suffix().compare(QLatin1String("ast"), Qt::CaseInsensitive) == 0;
    // The count and the path are reported only when exportTemplate returns no error.
    if (succeeded(m_catalogue.exportTemplate(titles, favourites, ast, path)))
        platform::ask(
            this, messages::exported(titles.size(), path), platform::Buttons::Ok, platform::Icon::Information);
}
