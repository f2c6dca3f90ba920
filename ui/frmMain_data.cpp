// The commands that write the user's files. Each leaves what it did not
// target byte for byte as it was, and says so when a file cannot be written.
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace kurvel;

void frmMain::mnuTitleIndex_Click()
{
    setBusy(true);
    QStringList titles;
    bool rebuilt = false;
    const QString err = m_catalogue.rebuildIndex(&titles, &rebuilt);
    if (rebuilt)
        fillTitleList(lstDorsel, titles);
    succeeded(err);
    setBusy(false);
}

void frmMain::removeSelectedEntry(QAbstractItemView *list, QString *title)
{
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    *title = current.data().toString();
    const QSignalBlocker block(list);
    list->model()->removeRow(current.row());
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
    case RecentTab:
        if (const QListWidgetItem *item = lstRecent->currentItem()) {
            const bool favourite = item->data(FavouriteRole).toBool();
            const QString title = item->data(TitleRole).toString();
            QString text;
            removeSelectedEntry(lstRecent, &text);
            (favourite ? favTitle : mojieTitle) = title;
        }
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
    pruneRecent();
}

void frmMain::DelMojie(const QString &title)
{
    succeeded(m_catalogue.deleteMojie(title));
}

void frmMain::DelFav(const QString &title)
{
    succeeded(m_catalogue.deleteFavourite(title));
}

void frmMain::mnuNewSave_Click()
{
    auto *dialog = new frmSave(this);
    dialog->show();
}
