// The commands that write the user's files. Each leaves what it did not
// target byte for byte as it was, and says so when a file cannot be written.
#include "core/aplMain.h"
#include "core/codec.h"
#include "core/fileio.h"
#include "store/import.h"
#include "ui/dialogs.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace kurvel;

void frmMain::mnuTitleIndex_Click()
{
    setBusy(true);
    if (MojieData.isEmpty()) {
        setBusy(false);
        return;
    }
    QStringList titles = records::markerTitles(MojieData);
    fillTitleList(lstDorsel, titles);
    QString text;
    for (const QString &t : std::as_const(titles))
        text += t + QStringLiteral("\r\n");
    if (rewriteFile(TitleIndexPath, text)) {
        const fileio::ReadResult back = fileio::readWhole(TitleIndexPath);
        if (back.ok())
            TitleIndexText = back.text;
        else
            reportError(back.error);
    }
    setBusy(false);
}

void frmMain::removeSelectedEntry(QListWidget *list, QString *title)
{
    const int row = list->currentRow();
    if (row < 0)
        return;
    *title = list->item(row)->text();
    const QSignalBlocker block(list);
    delete list->takeItem(row);
    // The view moves the selection to the next entry without showing it; a
    // second Delete would then remove a picture the user never saw.
    list->setCurrentIndex(QModelIndex());
    list->clearSelection();
}

void frmMain::mnuDelete_Click()
{
    const QString question = QStringLiteral("この操作は取り消せません\r\n続行してもよろしいですか？");
    if (platform::ask(this, question, platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;

    QString mojieTitle;
    QString favTitle;
    switch (sstView->currentIndex()) {
    case 0:
        if (const QTreeWidgetItem *node = tvwDorsel->currentItem();
            node && node->data(0, Qt::UserRole).toString().isEmpty())
            mojieTitle = node->text(0);
        break;
    case 1:
        removeSelectedEntry(lstDorsel, &mojieTitle);
        break;
    case 2:
        removeSelectedEntry(lstDorselFav, &favTitle);
        break;
    case 3:
        removeSelectedEntry(lstSeek, optSeek[0]->isChecked() ? &mojieTitle : &favTitle);
        break;
    default:
        break;
    }
    // An empty title counts as "nothing selected", as it always has.
    if (mojieTitle.isEmpty() && favTitle.isEmpty()) {
        platform::ask(this, QStringLiteral("何も選ばれていません"));
        return;
    }
    if (!mojieTitle.isEmpty())
        DelMojie(mojieTitle);
    else
        DelFav(favTitle);
}

void frmMain::DelMojie(const QString &title)
{
    const records::Span span = m_mojieStore.lookup(MojieData, title);
    if (!span.found)
        return;
    QString data = MojieData;
    const int removed = records::removeRecord(data, span);
    QString index = TitleIndexText;
    // One index line per record removed, so a second record with the same
    // title stays listed.
    records::removeIndexLines(index, title, removed);
    // Memory follows the disk: a text is replaced only once its file holds it.
    // Both files are written out in full before either is put in place, so a
    // kill cannot leave the index a step ahead of the collection.
    int committed = 0;
    const QString err = fileio::writeTogether(
        {{TitleIndexPath, index, fileio::Change::Rewrite}, {MojieDataPath, data, fileio::Change::Rewrite}}, &committed);
    if (!err.isEmpty()) {
        if (committed == 1) {
            // The record stays, so its index line must stay too: put the old index back.
            const QString undo = fileio::rewrite(TitleIndexPath, TitleIndexText);
            if (!undo.isEmpty())
                TitleIndexText = index;
            reportError(undo.isEmpty() ? err : err + QStringLiteral("\r\n") + undo);
        } else {
            reportError(err);
        }
        return;
    }
    TitleIndexText = index;
    MojieData = data;
}

void frmMain::DelFav(const QString &title)
{
    const records::Span span = m_favStore.lookup(FavData, title);
    if (!span.found)
        return;
    QString data = FavData;
    records::removeRecord(data, span);
    if (rewriteFile(FavDataPath, data))
        FavData = data;
}

void frmMain::mnuNewSave_Click()
{
    auto *dialog = new frmSave(this);
    dialog->show();
}

void frmMain::mnuAppend_Click()
{
    // The dialog shows the captions; the patterns after them make the text
    // filter take either case and let "all files" list files without a dot.
    const QStringList filters
        = {QStringLiteral("テキストファイル(*.TXT) (*.TXT *.txt)"), QStringLiteral("全てのﾌｧｲﾙ(*.*) (*)")};
    const QString path = OpenFileDialog(this, filters, QDir::currentPath());
    if (path.isEmpty())
        return;

    // The collection appended to itself would double every picture.
    const QString chosen = QFileInfo(path).canonicalFilePath();
    for (const QString &own : {MojieDataPath, TitleIndexPath, FavDataPath}) {
        const bool same = !chosen.isEmpty() && chosen == QFileInfo(own).canonicalFilePath();
        const bool leftover = QFileInfo(path).absolutePath() == QFileInfo(own).absolutePath()
            && fileio::isLeftoverOf(path, {QFileInfo(own).fileName()});
        if (same || leftover) {
            reportError(QStringLiteral("ファイル「%1」は文字絵データ自身のファイルのため、追加できません。").arg(path));
            return;
        }
    }
    const import::Prepared prepared = import::prepare(path);
    if (!prepared.ok()) {
        reportError(prepared.error);
        return;
    }
    // An empty file adds nothing, not even the line end before it.
    if (!prepared.text.isEmpty()) {
        if (const QString err = fileio::append(MojieDataPath, prepared.text, true); !err.isEmpty()) {
            reportError(err);
            return;
        }
    }
    fileio::ReadResult back = fileio::readWhole(MojieDataPath);
    if (!back.ok()) {
        // The text is in the file; memory must hold it too, or the next
        // deletion, which rewrites the file from memory, would drop it.
        if (!prepared.text.isEmpty())
            import::appendText(MojieData, prepared.text);
        reportError(back.error);
        return;
    }
    MojieData = std::move(back.text);
    mnuTitleIndex_Click();
    mnuReload_Click();
}
