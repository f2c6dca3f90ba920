// Finding a picture again and reusing it: the filter boxes, the recently
// used pictures, adding to the favourites from anywhere, the entries' own
// menu, and the counts and size in the status bar.
#include "core/aplMain.h"
#include "core/catalog.h"
#include "core/codec.h"
#include "core/messages.h"
#include "core/postsize.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace kurvel;

// Returns which entry the current tab points at. A picture gets a title and a favourite flag; a
// tree category gets only the node.
frmMain::Picked frmMain::picked() const
{
    Picked p;
    const auto fromList = [&p](const QAbstractItemView *list, bool favourite) {
        if (const QModelIndex current = list->currentIndex(); current.isValid()) {
            // The list's display text is the title itself here, unlike the recent list, whose text
            // carries a star and a use count.
            p.title = current.data().toString();
            p.favourite = favourite;
        }
    };
    switch (sstView->currentIndex()) {
    case 0:
        if (QTreeWidgetItem *node = tvwDorsel->currentItem()) {
            if (node->data(0, KeyRole).toString().isEmpty())
                p.title = node->text(0);
            else
                p.category = node;
        }
        break;
    case 1:
        fromList(lstDorsel, false);
        break;
    case 2:
        fromList(lstDorselFav, true);
        break;
    case 3:
        // Search results come from whichever file the favourites option selects.
        fromList(lstSeek, optSeek[1]->isChecked());
        break;
    case RecentTab:
        if (const QListWidgetItem *item = lstRecent->currentItem()) {
            // The title and favourite flag are stored in their own roles, because the display text
            // is decorated.
            p.title = item->data(TitleRole).toString();
            p.favourite = item->data(FavouriteRole).toBool();
        }
        break;
    default:
        break;
    }
    return p;
}

void frmMain::showEntryMenu(QAbstractItemView *view, const QPoint &at)
{
    const QModelIndex index = view->indexAt(at);
    if (!index.isValid())
        return;
    // The entry becomes the chosen one first, as a left click would make it,
    // so the menu's commands and the preview speak of the same picture.
    if (view->currentIndex() != index)
        view->setCurrentIndex(index);
    const Picked entry = picked();
    // The entry is loaded only when it differs from the shown picture, so unsaved edits to that
    // same picture stay in the preview.
    if (entry.isPicture() && (entry.title != m_shownTitle || entry.favourite != m_shownFavourite))
        chooseTitle(entry.title, entry.favourite);
    else if (entry.category)
        tvwDorsel_Click();
    const bool inTree = view == tvwDorsel;
    // Each action's state follows the picked entry. Show-in-tree is off inside the tree and for
    // favourites, which mnuShowInTree_Click would refuse anyway.
    action(QStringLiteral("mnuEntryCopy"))->setEnabled(entry.isPicture());
    action(QStringLiteral("mnuAddFavourite"))->setEnabled(entry.isPicture());
    action(QStringLiteral("mnuEntryDelete"))->setEnabled(entry.isPicture());
    action(QStringLiteral("mnuShowInTree"))->setEnabled(entry.isPicture() && !inTree && !entry.favourite);
    action(QStringLiteral("mnuEntryExport"))->setEnabled(entry.isPicture() || entry.category);
    // Shown without waiting, so the window goes on handling events; the
    // actions come back on as the menu closes, for their keys.
    connect(
        mnuEntry, &QMenu::aboutToHide, this,
        [this] {
            // The connection fires once and then goes away, so connections do not pile up on
            // repeated right clicks.
            for (QAction *a : mnuEntry->actions())
                a->setEnabled(true);
        },
        Qt::SingleShotConnection);
    mnuEntry->popup(view->viewport()->mapToGlobal(at));
}

void frmMain::chooseFound(views::ListFilter *filter, QListWidget *list, const QModelIndex &index)
{
    // Maps the found view's row to the filtered list's row; a negative row means no match. Setting
    // the row fires currentRowChanged, which loads the picture, so an unchanged row is skipped.
    const int row = filter->listRow(index.row());
    if (row >= 0 && row != list->currentRow())
        list->setCurrentRow(row);
}

void frmMain::mnuFilter_Click()
{
    // Tab 1 is the list and tab 2 the favourites; from any other tab the list tab opens.
    if (sstView->currentIndex() != 1 && sstView->currentIndex() != 2)
        sstView->setCurrentIndex(1);
    QLineEdit *box = sstView->currentIndex() == 2 ? txtFilterFav : txtFilter;
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
}

void frmMain::mnuEntryCopy_Click()
{
    const Picked entry = picked();
    if (!entry.isPicture())
        return;
    // The picture itself, also when the preview shows another one.
    if (entry.title != m_shownTitle || entry.favourite != m_shownFavourite || m_previewEdited)
        chooseTitle(entry.title, entry.favourite);
    mnuAllCopy_Click();
}

void frmMain::mnuAddFavourite_Click()
{
    const Picked entry = picked();
    // With no picture picked, the picture in the preview is added instead.
    if (entry.isPicture())
        addToFavourites(entry.title, entry.favourite);
    else if (!m_shownTitle.isEmpty())
        addToFavourites(m_shownTitle, m_shownFavourite);
    else
        platform::ask(this, QStringLiteral("何も選ばれていません"));
}

void frmMain::mnuPreviewAddFavourite_Click()
{
    if (m_shownTitle.isEmpty())
        return;
    addToFavourites(m_shownTitle, m_shownFavourite);
}

void frmMain::addToFavourites(const QString &title, bool favourite)
{
    // A picture from the favourites file is already a favourite.
    if (favourite) {
        platform::ask(this, messages::alreadyFavourite(title), platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    const Catalogue::FavouriteAdd added = m_catalogue.addFavourite(title);
    switch (added.outcome) {
    case Catalogue::FavouriteAdd::Outcome::AlreadyThere:
        platform::ask(
            this, messages::alreadyFavourite(added.title), platform::Buttons::Ok, platform::Icon::Information);
        return;
    case Catalogue::FavouriteAdd::Outcome::NoPicture:
        platform::ask(this, QStringLiteral("何も選ばれていません"));
        return;
    case Catalogue::FavouriteAdd::Outcome::Failed:
        reportError(added.error);
        return;
    case Catalogue::FavouriteAdd::Outcome::Added:
        break;
    }
    // The new title goes where sorting puts it: titles "a" and "c" plus "b" give index 1.
    QStringList titles = views::entryTexts(lstDorselFav);
    titles << added.title;
    catalog::sortTitles(titles);
    const qsizetype at = titles.indexOf(added.title);
    {
        // Listed where a reload would list it, choosing nothing.
        const QSignalBlocker block(lstDorselFav);
        lstDorselFav->insertItem(int(at), added.title);
    }
    SetStatus(messages::addedFavourite(added.title));
}

void frmMain::mnuShowInTree_Click()
{
    const Picked entry = picked();
    if (!entry.isPicture()) {
        platform::ask(this, QStringLiteral("何も選ばれていません"));
        return;
    }
    // Where a reload files the title first: categories in tree order.
    QTreeWidgetItem *found = nullptr;
    // The first match in category order is taken; the outer loop stops as soon as one is found.
    if (QTreeWidgetItem *root = findNode(QStringLiteral("DORSEL"))) {
        for (int c = 0; c < root->childCount() && !found; ++c) {
            QTreeWidgetItem *category = root->child(c);
            for (int i = 0; i < category->childCount(); ++i) {
                if (category->child(i)->text(0) == entry.title) {
                    found = category->child(i);
                    break;
                }
            }
        }
    }
    if (!found || entry.favourite) {
        platform::ask(this, messages::notInTree(entry.title), platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    sstView->setCurrentIndex(0);
    // Every ancestor is expanded so the node can be shown. Making it current fires
    // currentItemChanged, which loads the picture through tvwDorsel_Click.
    for (QTreeWidgetItem *up = found->parent(); up; up = up->parent())
        up->setExpanded(true);
    tvwDorsel->setCurrentItem(found);
    tvwDorsel->scrollToItem(found);
    tvwDorsel->setFocus(Qt::OtherFocusReason);
}

void frmMain::ShowSize()
{
    // Returns early if the size panel has not been built yet.
    if (!stbSizePanel)
        return;
    const QString text = previewText();
    if (text.isEmpty()) {
        stbSizePanel->clear();
        stbSizePanel->setProperty("overLimit", false);
        stbSizePanel->setStyleSheet(QString());
        return;
    }
    // BoardKind 1 measures for Shitaraba; any other value measures for 2channel.
    const auto board = BoardKind == 1 ? postsize::Board::Shitaraba : postsize::Board::TwoChannel;
    const postsize::Size size = postsize::measure(text, board);
    // The limit is strict: a post exactly SizeLimit bytes long is not over it.
    const bool over = size.bytes > SizeLimit;
    QString shown = QStringLiteral("%1バイト %2行").arg(size.bytes).arg(size.lines);
    if (over)
        shown = QStringLiteral("⚠ ") + shown + QStringLiteral("（上限%1バイトを超えています）").arg(SizeLimit);
    stbSizePanel->setText(shown);
    stbSizePanel->setProperty("overLimit", over);
    stbSizePanel->setStyleSheet(over ? QStringLiteral("QLabel { color: #c00000; font-weight: bold; }") : QString());
    stbSizePanel->setToolTip(size.unencodable.isEmpty()
            ? QString()
            : QStringLiteral("Shift-JISにない文字は文字参照として数えています: ")
                + codec::describeCharacters(size.unencodable));
}

// ---- Recently used -------------------------------------------------------------

void frmMain::loadRecent()
{
    // The recent list is stored in the folder that holds the picture data file. A non-empty result
    // is an error message.
    const QString problem = m_recent.load(QFileInfo(m_catalogue.mojieDataPath()).absolutePath());
    if (!problem.isEmpty())
        reportError(problem);
    pruneRecent();
}

void frmMain::recordCopy()
{
    // The picture the preview shows, which is what went to the clipboard;
    // one of another file's picture that is no longer there is not kept.
    const std::optional<QString> there
        = m_shownFavourite ? m_catalogue.favourite(m_shownTitle) : m_catalogue.mojie(m_shownTitle);
    // Nothing is recorded when no picture is shown.
    if (m_shownTitle.isEmpty() || !there)
        return;
    succeeded(m_recent.record(m_shownTitle, m_shownFavourite, QDateTime::currentDateTime()));
    fillRecent();
}

void frmMain::pruneRecent()
{
    // Keeps only entries whose picture still exists in the file it came from, favourites or
    // picture data.
    const QString err = m_recent.keepOnly([this](const recent::Entry &e) {
        return (e.favourite ? m_catalogue.favourite(e.title) : m_catalogue.mojie(e.title)).has_value();
    });
    succeeded(err);
    fillRecent();
}

void frmMain::fillRecent()
{
    // Blocking signals keeps clearing and re-choosing the list from running lstRecent_Click and
    // reloading the preview.
    const QSignalBlocker block(lstRecent);
    // The entry chosen stays chosen where it moved to.
    QString chosenTitle;
    bool chosenFavourite = false;
    if (const QListWidgetItem *item = lstRecent->currentItem()) {
        chosenTitle = item->data(TitleRole).toString();
        chosenFavourite = item->data(FavouriteRole).toBool();
    }
    lstRecent->clear();
    for (const recent::Entry &e : m_recent.entries()) {
        auto *item = new QListWidgetItem(
            (e.favourite ? QStringLiteral("☆") : QString()) + e.title + QStringLiteral("（%1回）").arg(e.count));
        item->setData(TitleRole, e.title);
        item->setData(FavouriteRole, e.favourite);
        item->setToolTip(QStringLiteral("最後に使った日時: ") + e.last.toString(QStringLiteral("yyyy/MM/dd HH:mm")));
        lstRecent->addItem(item);
        // An entry is matched on both title and file, so a picture that is in both the favourites
        // and the picture data keeps the right one chosen.
        if (!chosenTitle.isEmpty() && e.title == chosenTitle && e.favourite == chosenFavourite)
            lstRecent->setCurrentItem(item);
    }
}

void frmMain::lstRecent_Click()
{
    // Loads from the file the entry came from, read from its roles and not from its decorated
    // text.
    if (const QListWidgetItem *item = lstRecent->currentItem())
        chooseTitle(item->data(TitleRole).toString(), item->data(FavouriteRole).toBool());
}

void frmMain::lstRecent_DblClick()
{
    mnuAllCopy_Click();
}
