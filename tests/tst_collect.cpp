// Finding a picture again and reusing it, driven through the main window:
// the filter boxes, the recently used pictures, adding to the favourites
// from anywhere, the entries' own menu, and the status bar's counts and size.
#include "core/aplMain.h"
#include "core/codec.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/frmSetting.h"
#include "ui/layout.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace kurvel;
using namespace kurvel::test;
namespace script = kurvel::platform::script;
using platform::Answer;

namespace {

// The question each delete asks, with its CR LF line break; the tests build their expected message
// lists from it, e.g. "[|" + ConfirmText + "]" for one confirmation.
const QString ConfirmText = QStringLiteral("この操作は取り消せません\r\n続行してもよろしいですか？");

// Titles as CP932 holds them: "猫～まんま" has the wave dash 0x8160, which
// reads as U+FF5E; a Linux input method types U+301C for it.
const QString CatTitle = QStringLiteral("猫～まんま");
// Holds an ASCII space, so a typed space splits the query into words while the title keeps its
// space as text.
const QString DogTitle = QStringLiteral("犬 まんま");
const QString SleepTitle = QStringLiteral("猫 寝る");
const QString BirdTitle = QStringLiteral("鳥");
// Ends in CR LF; clipboard and preview checks compare it whole, and the export check drops that
// final CR LF.
const QString DogPicture = QStringLiteral("U・ｪ・U\r\n　ﾜﾝ\r\n");

// The sleeping cat's record as bytes: half-width katakana, a lead byte with
// no trail byte it pairs with, a byte that is no character, and "[END]"
// right after the last line's text. Adding it to the favourites must give
// these bytes back, not a re-encoding of what the window shows.
QByteArray sleepRecord()
{
    // The middle bytes are appended as a raw QByteArray, not passed through sjis, so they reach
    // the collection file exactly as written here.
    return sjis(QStringLiteral("[MojieName=猫 寝る]\r\n")) + QByteArray("\x81\x7F\xA0|")
        + sjis(QStringLiteral("ｽﾔｽﾔ\r\n（ -ω- ）[END]\r\n"));
}

// Records in file order cat, dog, sleeping cat, bird. The window's title list is in a different
// order (bird, sleeping cat, cat once the dog is deleted), so the checks on order test the
// window's sorting, not the file's.
QByteArray collection()
{
    return sjis(record(CatTitle, QStringLiteral("  ∧＿∧\r\n （ΦωΦ）\r\n"))) + sjis(record(DogTitle, DogPicture))
        + sleepRecord() + sjis(record(BirdTitle, QStringLiteral("ﾋﾟﾖ\r\n")));
}

// One title per CR LF line, in the same order as collection(); Sandbox::writeData takes it as its
// second argument.
QByteArray index()
{
    return sjis(CatTitle + QStringLiteral("\r\n") + DogTitle + QStringLiteral("\r\n") + SleepTitle
        + QStringLiteral("\r\n") + BirdTitle + QStringLiteral("\r\n"));
}

// One favourite shares its title with the dog, with another picture.
QByteArray favourites()
{
    // Both records are joined before encoding. The window lists 金魚 before the dog, and
    // addFavourite expects new records appended after these bytes.
    return sjis(record(DogTitle, QStringLiteral("∪＾ω＾∪\r\n"))
        + record(QStringLiteral("金魚"), QStringLiteral("<゜)))彡\r\n")));
}

// Reads the found lists through their model, as they are list views rather than list widgets; each
// row's column 0 display text.
QStringList shown(const QListView *view)
{
    QStringList out;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        out << view->model()->index(i, 0).data().toString();
    return out;
}

// The display texts, with the use count suffix such as "（2回）" and a "☆" prefix on favourites.
QStringList recentTitles(const frmMain *w)
{
    QStringList out;
    for (int i = 0; i < w->lstRecent->count(); ++i)
        out << w->lstRecent->item(i)->text();
    return out;
}

// Returns -1 when no item has the text; item(-1) then gives null, and setCurrentRow(-1) leaves
// nothing chosen.
int rowOf(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

// Types as an input method does, one committed character at a time.
void type(QWidget *box, const QString &text)
{
    // Each character is its own QInputMethodEvent, so the filter box sees one change per character
    // and the filter runs after each one.
    for (const QChar c : text) {
        QInputMethodEvent e;
        e.setCommitString(QString(c));
        QApplication::sendEvent(box, &e);
    }
}

// What the window system delivers for a double click.
void doubleClick(QWidget *viewport, QPoint at)
{
    // The single click first makes the item current, then the double click event follows and the
    // release ends the press.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

void doubleClickEntry(QListWidget *list, const QString &text)
{
    // When the text is absent, rowOf gives -1 and item is null; QVERIFY2 records the failure and
    // returns from this helper before the null is used.
    QListWidgetItem *item = list->item(rowOf(list, text));
    QVERIFY2(item, qPrintable(text));
    // Scrolled into view so the rectangle's centre lies inside the viewport.
    list->scrollToItem(item);
    doubleClick(list->viewport(), list->visualItemRect(item).center());
}

// Right-clicks the entry and picks the command from the menu that opens.
bool useEntryMenu(QAbstractItemView *view, const QModelIndex &index, const QString &command)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The event carries both the viewport position and its global position; sending it to the
    // viewport opens the view's own menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    // The opened menu is found as the active popup; no popup means the view offered no menu.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction *a = menu->findChild<QAction *>(command);
    if (!a) {
        // The menu holds the window's actions, found by their names.
        for (QAction *candidate : menu->actions())
            if (candidate->objectName() == command)
                a = candidate;
    }
    // A missing or disabled command closes the menu first, so no popup stays open for later steps,
    // and reports false.
    if (!a || !a->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    // True only if the click triggered the action and the menu closed.
    return !QApplication::activePopupWidget();
}

QModelIndex indexOf(const QAbstractItemView *list, const QString &text)
{
    // When the text is absent, indexOf gives -1 and the index for row -1 is invalid; entryMenu
    // checks this with isValid.
    return list->model()->index(int(itemTexts(list).indexOf(text)), 0);
}

} // namespace

// Each test gets a fresh sandbox with the three data files from init() and opens its own main
// window; cleanup() tears both down and restores the working directory.
class TestCollect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filter_data();
    void filter();
    void filterKeepsTheListWhole();
    void filterOnTheFavourites();
    void filterThatHidesTheChosenTitleKeepsItFromDelete();

    void recentAcrossRestart();
    void recentAfterDelete();
    void recentDamagedFileIsSetAside();

    void addFavourite_data();
    void addFavourite();
    void addFavouriteOnlyOnce();
    void addFavouriteTitleInUse();

    void entryMenu_data();
    void entryMenu();
    void showInTreeFromSearchAndRecent();

    void pictureSize_data();
    void pictureSize();
    void boardSettingsInTheDialog();
    void counts();
    void missingDataStopsTheNewKeys();

    void paneWidenedAndKept();

private:
    // The sandbox whose files the window reads and writes; made in init(), destroyed in cleanup()
    // after the window.
    std::unique_ptr<Sandbox> m_box;
    // The window under test; replaced by each open() or openMain() call, which is how the tests
    // model a restart.
    std::unique_ptr<frmMain> m_main;
    // The working directory before the test, put back in cleanup() so a test that moves it does
    // not affect the next.
    QString m_cwd;

    // The returned pointer is owned by m_main and is invalid after the next open() or cleanup().
    frmMain *open();
};

void TestCollect::init()
{
    // Taken before the sandbox exists, so it is the directory the test runner started in.
    m_cwd = QDir::currentPath();
    m_box = std::make_unique<Sandbox>();
    m_box->writeData(collection(), index(), favourites());
    // Cleared so clipboard checks see only what this test copied.
    QGuiApplication::clipboard()->clear();
}

void TestCollect::cleanup()
{
    // The window goes first, while the sandbox files it may still write are there.
    m_main.reset();
    m_box.reset();
    QDir::setCurrent(m_cwd);
}

frmMain *TestCollect::open()
{
    // The old window is destroyed before the new one is built, as when the program is closed and
    // started again.
    m_main.reset();
    m_main = m_box->openMain();
    m_main->activateWindow();
    // Only a warning: focus-dependent steps may still fail later, and that failure then shows
    // where.
    if (!QTest::qWaitForWindowActive(m_main.get()))
        qWarning("main window did not become active");
    // Messages from startup are dropped so each test checks only what its own steps caused.
    script::takeMessages();
    return m_main.get();
}

// ---- Type to filter -----------------------------------------------------------

void TestCollect::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");

    // The typed character differs from the stored one, yet the cat's title must be found.
    QTest::newRow("the input method's 〜 finds the stored ～") << QStringLiteral("〜") << QStringList {CatTitle};
    QTest::newRow("every word must occur") << QStringLiteral("猫 まんま") << QStringList {CatTitle};
    QTest::newRow("a full-width space separates words too") << QStringLiteral("まんま　犬") << QStringList {DogTitle};
    // The dog comes first because found titles keep the title list's order.
    QTest::newRow("one word, several titles") << QStringLiteral("まんま") << QStringList {DogTitle, CatTitle};
    QTest::newRow("a space inside a title is no word of it") << QStringLiteral("猫 寝") << QStringList {SleepTitle};
    // No title holds the word, so the found list is empty and the label reads "0件".
    QTest::newRow("nothing") << QStringLiteral("象") << QStringList {};
}

void TestCollect::filter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    frmMain *w = open();
    // Captured before any filtering, to check afterwards that the title list is untouched.
    const QStringList all = itemTexts(w->lstDorsel);
    // Tab 1 shows the title list; Ctrl+F on that list must move the focus into its filter box.
    w->sstView->setCurrentIndex(1);
    QTest::keyClick(w->lstDorsel, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtFilter);
    type(w->txtFilter, typed);

    QStringList expected = found;
    QCOMPARE(shown(w->lstDorselFound), expected);
    QVERIFY(w->lstDorselFound->isVisible());
    QVERIFY(!w->lstDorsel->isVisible());
    // The label counts the found titles, e.g. "1件" for a single match.
    QCOMPARE(w->lblFilter->text(), QStringLiteral("%1件").arg(found.size()));
    // The list itself holds every title still: Delete and the searches read it.
    QCOMPARE(itemTexts(w->lstDorsel), all);

    // Escape gives the whole list back.
    QTest::keyClick(w->txtFilter, Qt::Key_Escape);
    QVERIFY(w->txtFilter->text().isEmpty());
    QVERIFY(w->lstDorsel->isVisible());
    QVERIFY(!w->lstDorselFound->isVisible());
    // With the filter cleared, the label counts the whole list: "4件" here.
    QCOMPARE(w->lblFilter->text(), QStringLiteral("%1件").arg(all.size()));
}

void TestCollect::filterKeepsTheListWhole()
{
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    w->txtFilter->setFocus();
    type(w->txtFilter, QStringLiteral("まんま"));
    // In the list's order, which is the CP932 order of the titles.
    QCOMPARE(shown(w->lstDorselFound), (QStringList {DogTitle, CatTitle}));

    // A click on a found title shows its picture, as a click on the list does.
    const QRect dog = w->lstDorselFound->visualRect(w->lstDorselFound->model()->index(0, 0));
    // Row 0 of the found list is the dog, as the previous check showed.
    QTest::mouseClick(w->lstDorselFound->viewport(), Qt::LeftButton, {}, dog.center());
    QCOMPARE(w->previewText(), DogPicture);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + DogTitle);
    // Choosing in the found list also makes the title current in the full list, which is what
    // Delete reads.
    QCOMPARE(w->lstDorsel->currentItem()->text(), DogTitle);

    // Delete removes that picture and only that entry, from the list and the view.
    script::answer(Answer::Ok);
    QTest::keyClick(w->lstDorselFound, Qt::Key_Delete);
    QCOMPARE(messageList(script::takeMessages()), QStringLiteral("[|%1]").arg(ConfirmText));
    QVERIFY(!w->MojieData.contains(DogTitle));
    // The full list loses the dog only and keeps its order.
    QCOMPARE(itemTexts(w->lstDorsel), (QStringList {BirdTitle, SleepTitle, CatTitle}));
    QCOMPARE(shown(w->lstDorselFound), QStringList {CatTitle});
    // The label follows the delete: one title left matching "まんま".
    QCOMPARE(w->lblFilter->text(), QStringLiteral("1件"));

    // Typing on narrows; taking a letter back widens again.
    type(w->txtFilter, QStringLiteral(" 犬"));
    QCOMPARE(shown(w->lstDorselFound), QStringList {});
    // Two backspaces take off "犬" and the space before it.
    QTest::keyClick(w->txtFilter, Qt::Key_Backspace);
    QTest::keyClick(w->txtFilter, Qt::Key_Backspace);
    QCOMPARE(w->txtFilter->text(), QStringLiteral("まんま"));
    QCOMPARE(shown(w->lstDorselFound), QStringList {CatTitle});
    // Setting the text directly refilters too; "猫" matches the sleeping cat and the cat, in list
    // order.
    w->txtFilter->setText(QStringLiteral("猫"));
    QCOMPARE(shown(w->lstDorselFound), (QStringList {SleepTitle, CatTitle}));
}

void TestCollect::filterOnTheFavourites()
{
    frmMain *w = open();
    // Tab 2 shows the favourites, with their own filter box and label.
    w->sstView->setCurrentIndex(2);
    QTest::keyClick(w->lstDorselFav, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), w->txtFilterFav);
    type(w->txtFilterFav, QStringLiteral("金"));
    QCOMPARE(shown(w->lstDorselFavFound), QStringList {QStringLiteral("金魚")});
    QCOMPARE(w->lblFilterFav->text(), QStringLiteral("1件"));
    // Down goes on to the first found title, which shows its own picture.
    QTest::keyClick(w->txtFilterFav, Qt::Key_Down);
    QCOMPARE(w->previewText(), QStringLiteral("<゜)))彡\r\n"));
    // The title list is not filtered by the favourites' box.
    QCOMPARE(w->lstDorsel->count(), 4);
    QVERIFY(w->txtFilter->text().isEmpty());
}

void TestCollect::filterThatHidesTheChosenTitleKeepsItFromDelete()
{
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    // The dog is chosen before any filter is typed.
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, DogTitle));
    w->txtFilter->setFocus();
    // Still shown: still chosen, in the view too.
    type(w->txtFilter, QStringLiteral("まんま"));
    QCOMPARE(w->lstDorselFound->currentIndex().data().toString(), DogTitle);
    QCOMPARE(w->lstDorsel->currentItem()->text(), DogTitle);
    // Hidden: nothing is chosen, so Delete removes nothing.
    type(w->txtFilter, QStringLiteral(" 猫"));
    QCOMPARE(shown(w->lstDorselFound), QStringList {CatTitle});
    script::answer(Answer::Ok);
    w->mnuDelete_Click();
    // The confirmation is asked first, then the second message says nothing is chosen.
    QCOMPARE(messageList(script::takeMessages()), QStringLiteral("[|%1] [|何も選ばれていません]").arg(ConfirmText));
    // Records are looked up by their header line, so the dog's record is still in the data.
    QVERIFY(w->MojieData.contains(QStringLiteral("[MojieName=犬 まんま]")));
    QCOMPARE(w->lstDorsel->count(), 4);
}

// ---- Recently used ----------------------------------------------------------------

void TestCollect::recentAcrossRestart()
{
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    // A double click copies the picture and records the use.
    doubleClickEntry(w->lstDorsel, BirdTitle);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ﾋﾟﾖ\r\n"));
    // The favourite of the dog's title is another picture: it counts apart.
    w->sstView->setCurrentIndex(2);
    w->lstDorselFav->setCurrentRow(rowOf(w->lstDorselFav, DogTitle));
    // The copy is started through the window's action, with the favourite chosen on tab 2.
    w->action(QStringLiteral("mnuAllCopy"))->trigger();
    w->sstView->setCurrentIndex(1);
    doubleClickEntry(w->lstDorsel, DogTitle);
    doubleClickEntry(w->lstDorsel, BirdTitle);

    // Most recent first: the bird, used last and twice, then the dog, then the dog's favourite,
    // which counts apart from the dog.
    const QStringList expected = {BirdTitle + QStringLiteral("（2回）"), DogTitle + QStringLiteral("（1回）"),
        QStringLiteral("☆") + DogTitle + QStringLiteral("（1回）")};
    QCOMPARE(recentTitles(w), expected);
    // The file exists before the window closes, so each use is written when it happens.
    QVERIFY(QFile::exists(m_box->path(QStringLiteral("recent.txt"))));

    // Tomorrow: the same list, and it still works as a list.
    w = open();
    QCOMPARE(recentTitles(w), expected);
    w->sstView->setCurrentIndex(frmMain::RecentTab);
    // Row 2 is the favourite of the dog's title; a click shows the favourite's picture, not the
    // collection's.
    QTest::mouseClick(
        w->lstRecent->viewport(), Qt::LeftButton, {}, w->lstRecent->visualItemRect(w->lstRecent->item(2)).center());
    QCOMPARE(w->previewText(), QStringLiteral("∪＾ω＾∪\r\n"));
    // Row 1 is the collection's dog; copying it again raises its count to 2 and moves it to the
    // top.
    doubleClick(w->lstRecent->viewport(), w->lstRecent->visualItemRect(w->lstRecent->item(1)).center());
    QCOMPARE(QGuiApplication::clipboard()->text(), DogPicture);
    QCOMPARE(recentTitles(w).first(), DogTitle + QStringLiteral("（2回）"));
    // The copied entry stays chosen where it moved to.
    QCOMPARE(w->lstRecent->currentRow(), 0);
    QVERIFY(script::takeMessages().isEmpty());
}

void TestCollect::recentAfterDelete()
{
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    doubleClickEntry(w->lstDorsel, CatTitle);
    doubleClickEntry(w->lstDorsel, BirdTitle);
    // One entry per copied title.
    QCOMPARE(w->lstRecent->count(), 2);

    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, CatTitle));
    script::answer(Answer::Ok);
    // Deleting the cat from the title list also drops its recent entry, leaving only the bird.
    w->mnuDelete_Click();
    QCOMPARE(recentTitles(w), QStringList {BirdTitle + QStringLiteral("（1回）")});

    // Deleting from the recent list itself deletes the picture.
    w->sstView->setCurrentIndex(frmMain::RecentTab);
    // Row 0 is the bird, now the only entry.
    w->lstRecent->setCurrentRow(0);
    script::answer(Answer::Ok);
    w->mnuDelete_Click();
    // One confirmation per delete, two in all.
    QCOMPARE(messageList(script::takeMessages()), QStringLiteral("[|%1] [|%1]").arg(ConfirmText));
    QVERIFY(!w->MojieData.contains(QStringLiteral("[MojieName=鳥]")));
    QCOMPARE(w->lstRecent->count(), 0);

    w = open();
    QCOMPARE(w->lstRecent->count(), 0);
    // After the restart the file no longer holds the bird's title in its encoded bytes.
    QVERIFY(!readBytes(m_box->path(QStringLiteral("recent.txt"))).contains(sjis(BirdTitle)));
}

void TestCollect::recentDamagedFileIsSetAside()
{
    // Content the loader must reject as damaged.
    const QByteArray damaged = sjis(QStringLiteral("Kurvel recent 1\r\n3\t昨日\tM\t鳥\r\n"));
    writeBytes(m_box->path(QStringLiteral("recent.txt")), damaged);
    // The name ".damaged" is already taken, so the damaged file must be moved to ".damaged2"
    // without touching the older one.
    writeBytes(m_box->path(QStringLiteral("recent.txt.damaged")), "an older one");
    // Opened with openMain directly, not open(), so the startup messages are kept to be checked.
    m_main = m_box->openMain();
    // An empty result means exactly the expected error was shown; otherwise it is the failure
    // text.
    const QString said = oneErrorNaming(script::takeMessages(), QStringLiteral("recent.txt.damaged2"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
    // Nothing is lost: both damaged files are there as they were.
    QCOMPARE(readBytes(m_box->path(QStringLiteral("recent.txt.damaged2"))), damaged);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("recent.txt.damaged"))), QByteArray("an older one"));
    QCOMPARE(m_main->lstRecent->count(), 0);

    // And a new list starts.
    m_main->sstView->setCurrentIndex(1);
    // After one use, a new recent.txt is written in place of the damaged one.
    doubleClickEntry(m_main->lstDorsel, BirdTitle);
    m_main = m_box->openMain();
    // The new file loads without any message.
    QVERIFY(script::takeMessages().isEmpty());
    QCOMPARE(recentTitles(m_main.get()), QStringList {BirdTitle + QStringLiteral("（1回）")});
}

// ---- Favourites from anywhere ----------------------------------------------------

void TestCollect::addFavourite_data()
{
    QTest::addColumn<QString>("from");
    // Each row names the place the add command is started from; addFavourite picks its steps by
    // this name.
    QTest::newRow("title list") << QStringLiteral("lstDorsel");
    QTest::newRow("filtered title list") << QStringLiteral("lstDorselFound");
    QTest::newRow("tree") << QStringLiteral("tvwDorsel");
    QTest::newRow("search results") << QStringLiteral("lstSeek");
    QTest::newRow("recently used") << QStringLiteral("lstRecent");
    QTest::newRow("preview") << QStringLiteral("txtPreview");
}

void TestCollect::addFavourite()
{
    QFETCH(QString, from);
    frmMain *w = open();
    // The favourites file before the add; the add must append exactly one record to these bytes.
    const QByteArray before = readBytes(m_box->path(QStringLiteral("mydata.txt")));
    if (from == QLatin1String("lstDorsel")) {
        w->sstView->setCurrentIndex(1);
        QVERIFY(useEntryMenu(w->lstDorsel, indexOf(w->lstDorsel, SleepTitle), QStringLiteral("mnuAddFavourite")));
    } else if (from == QLatin1String("lstDorselFound")) {
        w->sstView->setCurrentIndex(1);
        // Setting the text filters at once; only the sleeping cat holds "寝る".
        w->txtFilter->setText(QStringLiteral("寝る"));
        QVERIFY(useEntryMenu(
            w->lstDorselFound, w->lstDorselFound->model()->index(0, 0), QStringLiteral("mnuAddFavourite")));
    } else if (from == QLatin1String("tvwDorsel")) {
        w->sstView->setCurrentIndex(0);
        // The picture's node sits inside a category; expanding the parent makes it visible so its
        // rectangle can be clicked.
        QTreeWidgetItem *node = pictureNode(w->tvwDorsel, SleepTitle);
        node->parent()->setExpanded(true);
        QVERIFY(useEntryMenu(w->tvwDorsel, w->tvwDorsel->indexFromItem(node), QStringLiteral("mnuAddFavourite")));
    } else if (from == QLatin1String("lstSeek")) {
        // Tab 3 holds the search box and its results.
        w->sstView->setCurrentIndex(3);
        frmMain::setTextOf(w->txtSeek, QStringLiteral("寝"));
        w->cmdSeek_Click();
        QVERIFY(useEntryMenu(w->lstSeek, indexOf(w->lstSeek, SleepTitle), QStringLiteral("mnuAddFavourite")));
    } else if (from == QLatin1String("lstRecent")) {
        w->sstView->setCurrentIndex(1);
        // A double click puts the sleeping cat into the recent list as its only entry, row 0.
        doubleClickEntry(w->lstDorsel, SleepTitle);
        w->sstView->setCurrentIndex(frmMain::RecentTab);
        QVERIFY(useEntryMenu(w->lstRecent, w->lstRecent->model()->index(0, 0), QStringLiteral("mnuAddFavourite")));
    } else {
        w->sstView->setCurrentIndex(1);
        w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, SleepTitle));
        // The tab in front no longer has it chosen; the preview still shows it.
        w->sstView->setCurrentIndex(3);
        // Any point inside the preview's viewport opens its menu; the command acts on what the
        // preview shows.
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->txtPreview->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w->txtPreview->viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *add = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("mnuPreviewAddFavourite"))
                add = a;
        QVERIFY(add);
        // The caption keeps its "&A" accelerator marker.
        QCOMPARE(add->text(), QStringLiteral("お気に入りに追加(&A)"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
    }
    // The record goes in byte for byte, as the collection holds it.
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), before + sleepRecord());
    // Exactly one favourite entry holds the title, whichever place the add came from.
    QVERIFY(w->lstDorselFav->findItems(SleepTitle, Qt::MatchExactly).size() == 1);
    QCOMPARE(itemTexts(w->lstDorselFav), (QStringList {QStringLiteral("金魚"), DogTitle, SleepTitle}));
    // Success is told in the status bar, not in a message box, as the empty message list confirms.
    QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("「猫 寝る」をお気に入りに追加しました"));
    QVERIFY(script::takeMessages().isEmpty());
    // And it is a favourite like any other.
    w->sstView->setCurrentIndex(2);
    w->lstDorselFav->setCurrentRow(2);
    // The preview decodes the raw bytes with the codec and stops before "[END]", so the record's
    // closing "[END]\r\n" is not shown.
    QCOMPARE(w->previewText(), codec::decode(QByteArray("\x81\x7F\xA0|")) + QStringLiteral("ｽﾔｽﾔ\r\n（ -ω- ）"));
}

void TestCollect::addFavouriteOnlyOnce()
{
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, BirdTitle));
    w->lstDorsel->setFocus();
    // Ctrl+D on the title list adds the chosen picture to the favourites.
    QTest::keyClick(w->lstDorsel, Qt::Key_D, Qt::ControlModifier);
    const QByteArray once = readBytes(m_box->path(QStringLiteral("mydata.txt")));
    // The bird's record is appended at the end of the file.
    QVERIFY(once.endsWith(sjis(record(BirdTitle, QStringLiteral("ﾋﾟﾖ\r\n")))));
    QVERIFY(script::takeMessages().isEmpty());

    // A second Ctrl+D finds the same picture already there: an information message, and the file
    // keeps the bytes it had after the first add.
    QTest::keyClick(w->lstDorsel, Qt::Key_D, Qt::ControlModifier);
    const QList<platform::Message> said = script::takeMessages();
    QCOMPARE(messageList(said), QStringLiteral("[|「鳥」は同じ文字絵がすでにお気に入りにあります。]"));
    QCOMPARE(said.first().icon, platform::Icon::Information);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), once);
    QCOMPARE(w->lstDorselFav->findItems(BirdTitle, Qt::MatchExactly).size(), 1);
}

void TestCollect::addFavouriteTitleInUse()
{
    // The favourites hold the dog's title with another picture: that one stays
    // found by its title, the copy is numbered, and a second add finds the copy.
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, DogTitle));
    w->mnuAddFavourite_Click();
    const QByteArray after = readBytes(m_box->path(QStringLiteral("mydata.txt")));
    // The dog's title is taken by another favourite picture, so the copy is stored as "犬 まんま (2)"
    // after the existing records.
    QCOMPARE(after, favourites() + sjis(record(DogTitle + QStringLiteral(" (2)"), DogPicture)));
    QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("「犬 まんま (2)」をお気に入りに追加しました"));
    // Adding the same picture again matches the numbered copy by its picture, not by its title.
    w->mnuAddFavourite_Click();
    QCOMPARE(messageList(script::takeMessages()),
        QStringLiteral("[|「犬 まんま (2)」は同じ文字絵がすでにお気に入りにあります。]"));
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), after);
    // Each title gives back its own picture: the older favourite keeps the bare title.
    QCOMPARE(w->GetFav(DogTitle), QStringLiteral("∪＾ω＾∪\r\n"));
    QCOMPARE(w->GetFav(DogTitle + QStringLiteral(" (2)")), DogPicture);
}

// ---- The entries' menu ---------------------------------------------------------------

void TestCollect::entryMenu_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("command");
    // Five views, each to be right-clicked on one entry.
    const QStringList views = {QStringLiteral("lstDorsel"), QStringLiteral("tvwDorsel"), QStringLiteral("lstSeek"),
        QStringLiteral("lstDorselFav"), QStringLiteral("lstRecent")};
    // Four commands of the entries' menu, found by their action names.
    const QStringList commands = {QStringLiteral("mnuEntryCopy"), QStringLiteral("mnuEntryDelete"),
        QStringLiteral("mnuShowInTree"), QStringLiteral("mnuEntryExport")};
    for (const QString &v : views)
        for (const QString &c : commands) {
            // The tree is where the command would go; a favourite is in no tree.
            if (c == QLatin1String("mnuShowInTree")
                && (v == QLatin1String("tvwDorsel") || v == QLatin1String("lstDorselFav")))
                continue;
            // Rows are named "view command"; 5 × 4 pairs minus the 2 skipped give 18 rows.
            QTest::addRow("%s %s", qPrintable(v), qPrintable(c)) << v << c;
        }
}

void TestCollect::entryMenu()
{
    QFETCH(QString, view);
    QFETCH(QString, command);
    frmMain *w = open();
    // The picture shown before the right click is another one: the command
    // must act on the entry clicked.
    w->sstView->setCurrentIndex(1);
    // The bird is chosen and previewed first, so a command acting on the shown picture instead of
    // the clicked entry would be caught.
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, BirdTitle));

    const bool favourite = view == QLatin1String("lstDorselFav");
    // The favourites hold no plain dog entry to test on, so 金魚 is used there; every other view
    // uses the dog.
    const QString title = favourite ? QStringLiteral("金魚") : DogTitle;
    const QString picture = favourite ? QStringLiteral("<゜)))彡\r\n") : DogPicture;
    QAbstractItemView *target = nullptr;
    QModelIndex entry;
    if (view == QLatin1String("lstDorsel")) {
        target = w->lstDorsel;
        entry = indexOf(w->lstDorsel, title);
    } else if (view == QLatin1String("tvwDorsel")) {
        w->sstView->setCurrentIndex(0);
        QTreeWidgetItem *node = pictureNode(w->tvwDorsel, title);
        node->parent()->setExpanded(true);
        target = w->tvwDorsel;
        entry = w->tvwDorsel->indexFromItem(node);
    } else if (view == QLatin1String("lstSeek")) {
        w->sstView->setCurrentIndex(3);
        // Searching "犬" puts the dog into the results.
        frmMain::setTextOf(w->txtSeek, QStringLiteral("犬"));
        w->cmdSeek_Click();
        target = w->lstSeek;
        entry = indexOf(w->lstSeek, title);
    } else if (view == QLatin1String("lstDorselFav")) {
        w->sstView->setCurrentIndex(2);
        target = w->lstDorselFav;
        entry = indexOf(w->lstDorselFav, title);
    } else {
        // Copying the dog, then the bird, leaves the bird at row 0 of the recent list and the dog
        // at row 1.
        w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, title));
        w->mnuAllCopy_Click();
        w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, BirdTitle));
        w->mnuAllCopy_Click();
        w->sstView->setCurrentIndex(frmMain::RecentTab);
        target = w->lstRecent;
        // Row 1 is the dog, which is not the picture currently shown.
        entry = w->lstRecent->model()->index(1, 0);
    }
    QVERIFY(entry.isValid());
    // The setup copies filled the clipboard; clearing it makes the copy check see only the menu's
    // copy.
    QGuiApplication::clipboard()->clear();
    const QString exportPath = m_box->path(QStringLiteral("out.mlt"));
    // The answer and the file name are scripted before the menu opens, since the command asks for
    // them while it runs.
    if (command == QLatin1String("mnuEntryDelete"))
        script::answer(Answer::Ok);
    if (command == QLatin1String("mnuEntryExport"))
        script::fileName(exportPath);
    // Messages from the setup are dropped so only the command's own are counted.
    script::takeMessages();

    QVERIFY(useEntryMenu(target, entry, command));

    const QList<platform::Message> said = script::takeMessages();
    if (command == QLatin1String("mnuEntryCopy")) {
        QCOMPARE(QGuiApplication::clipboard()->text(), picture);
        QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("「%1」をクリップボードにコピーしました").arg(title));
        QVERIFY(said.isEmpty());
        // A copy like any other: it is the most recently used now.
        QCOMPARE(w->lstRecent->item(0)->data(frmMain::TitleRole).toString(), title);
        QCOMPARE(w->lstRecent->item(0)->data(frmMain::FavouriteRole).toBool(), favourite);
    } else if (command == QLatin1String("mnuEntryDelete")) {
        // The menu's delete: the same question, then the picture is gone.
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().text, ConfirmText);
        QCOMPARE(said.first().buttons, platform::Buttons::OkCancel);
        if (favourite)
            QVERIFY(!w->FavData.contains(QStringLiteral("[MojieName=金魚]")));
        else
            QVERIFY(!w->MojieData.contains(QStringLiteral("[MojieName=犬 まんま]")));
        // The bird, chosen before the click, is never the one removed.
        QVERIFY(w->MojieData.contains(QStringLiteral("[MojieName=鳥]")));
    } else if (command == QLatin1String("mnuShowInTree")) {
        QVERIFY(said.isEmpty());
        QCOMPARE(w->sstView->currentIndex(), 0);
        QTreeWidgetItem *node = w->tvwDorsel->currentItem();
        QVERIFY(node);
        QCOMPARE(node->text(0), title);
        // The picture's parent node is the category whose key is "INU".
        QCOMPARE(node->parent()->data(0, frmMain::KeyRole).toString(), QStringLiteral("INU"));
        // The way to the node is opened so it can be seen.
        QVERIFY(node->parent()->isExpanded());
        QCOMPARE(w->previewText(), picture);
    } else {
        QCOMPARE(said.size(), 1);
        // The export reports the number of pages written, one here.
        QVERIFY2(said.first().text.contains(QStringLiteral("1枚")), qPrintable(said.first().text));
        // One page, the picture without the line end before "[END]".
        QString page = picture;
        page.chop(2);
        QCOMPARE(readBytes(exportPath), sjis(page));
    }
}

void TestCollect::showInTreeFromSearchAndRecent()
{
    frmMain *w = open();
    // Collapsed, scrolled away, and another node chosen: the command opens its way.
    w->tvwDorsel->collapseAll();
    w->sstView->setCurrentIndex(3);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("寝"));
    w->cmdSeek_Click();
    w->lstSeek->setCurrentRow(0);
    w->lstSeek->setFocus();
    // Ctrl+T on the results runs the show-in-tree command on the chosen result.
    QTest::keyClick(w->lstSeek, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(w->sstView->currentIndex(), 0);
    QCOMPARE(w->tvwDorsel->currentItem(), pictureNode(w->tvwDorsel, SleepTitle));
    QVERIFY(w->tvwDorsel->currentItem()->parent()->isExpanded());
    // Both levels above the picture are expanded: its category and that category's parent.
    QVERIFY(w->tvwDorsel->currentItem()->parent()->parent()->isExpanded());

    // A favourite is in no tree: say so, change nothing.
    w->sstView->setCurrentIndex(2);
    w->lstDorselFav->setCurrentRow(rowOf(w->lstDorselFav, QStringLiteral("金魚")));
    // Called directly on the chosen favourite, without the menu.
    w->mnuShowInTree_Click();
    QCOMPARE(messageList(script::takeMessages()), QStringLiteral("[|「金魚」はツリーにありません。]"));
    // The tab stays on the favourites: nothing changes.
    QCOMPARE(w->sstView->currentIndex(), 2);
}

// ---- Counts and size ---------------------------------------------------------------

void TestCollect::pictureSize_data()
{
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("over");
    // The cat: "  ∧＿∧" (2 + 6 bytes) CR LF " （ΦωΦ）" (1 + 10 bytes) CR LF: 19
    // bytes and two breaks.
    QTest::newRow("2ch-style board: 6 bytes a break") << 0 << 4096 << QStringLiteral("31バイト 2行") << false;
    // Board 1 counts each break as 4 bytes: 19 + 2 × 4 = 27.
    QTest::newRow("したらば: 4 bytes a break") << 1 << 4096 << QStringLiteral("27バイト 2行") << false;
    // 31 bytes against a limit of 31 is not over it.
    QTest::newRow("at the limit is no warning") << 0 << 31 << QStringLiteral("31バイト 2行") << false;
    // 31 bytes against a limit of 30 warns and names the limit.
    QTest::newRow("over the limit warns")
        << 0 << 30 << QStringLiteral("⚠ 31バイト 2行（上限30バイトを超えています）") << true;
}

void TestCollect::pictureSize()
{
    QFETCH(int, board);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QFETCH(bool, over);
    // Set before openMain and again in its callback, so the values hold once the window starts.
    BoardKind = qint16(board);
    SizeLimit = limit;
    // Sandbox::openMain resets the settings: set them as the store would.
    m_main = m_box->openMain([&] {
        BoardKind = qint16(board);
        SizeLimit = limit;
    });
    frmMain *w = m_main.get();
    // The size panel is found by its object name and must be the same label the window exposes.
    auto *panel = w->findChild<QLabel *>(QStringLiteral("SIZE"));
    QCOMPARE(panel, w->stbSizePanel);
    w->sstView->setCurrentIndex(1);
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, CatTitle));
    QCOMPARE(panel->text(), shown);
    // The over-limit state is also a property of the label.
    QCOMPARE(panel->property("overLimit").toBool(), over);
    // The panel's text colour differs from the status panel's only when the size is over the
    // limit.
    QCOMPARE(
        panel->palette().color(QPalette::WindowText) != w->stbStatusPanel->palette().color(QPalette::WindowText), over);
    // The loader's and the copy's messages keep their own panel.
    w->mnuAllCopy_Click();
    // The copy's message goes to the status panel while the size panel keeps its text.
    QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("「猫～まんま」をクリップボードにコピーしました"));
    QCOMPARE(panel->text(), shown);
}

void TestCollect::boardSettingsInTheDialog()
{
    frmMain *w = open();
    w->sstView->setCurrentIndex(1);
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, CatTitle));
    // With the default board 0 and limit 4096, the cat measures 31 bytes.
    QCOMPARE(w->stbSizePanel->text(), QStringLiteral("31バイト 2行"));
    w->mnuOption_Click();
    frmSetting *d = shownDialog<frmSetting>();
    QVERIFY(d);
    // The dialog opens showing the current settings.
    QCOMPARE(d->cboBoard->currentIndex(), 0);
    QCOMPARE(d->txtSizeLimit->value(), 4096);
    d->cboBoard->setCurrentIndex(1);
    d->txtSizeLimit->setValue(20);
    // OK applies at once: board 1 gives 27 bytes, over the new limit of 20.
    d->cmdOk_Click();
    QCOMPARE(w->stbSizePanel->text(), QStringLiteral("⚠ 27バイト 2行（上限20バイトを超えています）"));
    // Kept for the next start.
    w->Form_Unload();
    QCOMPARE(m_box->storedValue(QStringLiteral("Setting/BoardKind")), QStringLiteral("1"));
    QCOMPARE(m_box->storedValue(QStringLiteral("Setting/SizeLimit")), QStringLiteral("20"));
    // The globals are reset so that LoadSettings has to read the stored values back.
    BoardKind = 0;
    SizeLimit = 4096;
    aplMain::LoadSettings();
    QCOMPARE(BoardKind, qint16(1));
    QCOMPARE(SizeLimit, 20);
}

void TestCollect::counts()
{
    frmMain *w = open();
    auto *panel = w->findChild<QLabel *>(QStringLiteral("COUNT"));
    QCOMPARE(panel, w->stbCountPanel);
    w->sstView->setCurrentIndex(0);
    // The category node with key "NEKO" holds the cat and the sleeping cat.
    w->tvwDorsel->setCurrentItem(categoryNode(w->tvwDorsel, QStringLiteral("NEKO")));
    QCOMPARE(panel->text(), QStringLiteral("「猫」: 2枚"));
    // The top node counts all four pictures.
    w->tvwDorsel->setCurrentItem(categoryNode(w->tvwDorsel, QStringLiteral("DORSEL")));
    QCOMPARE(panel->text(), QStringLiteral("「文字絵データ」: 4枚"));

    w->sstView->setCurrentIndex(3);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("まんま"));
    w->cmdSeek_Click();
    // Two titles hold "まんま", so the search reports two results.
    QCOMPARE(panel->text(), QStringLiteral("検索結果: 2件"));
    // The extended search asks a question first; it is answered Yes beforehand.
    script::answer(Answer::Yes);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("ﾋﾟﾖ"));
    w->cmdSeekEx_Click();
    // Only the bird's picture holds "ﾋﾟﾖ".
    QCOMPARE(panel->text(), QStringLiteral("検索結果: 1件"));
    // The status panel stays the loader's and the copy's.
    QVERIFY(w->stbStatusPanel->text().isEmpty());
}

void TestCollect::missingDataStopsTheNewKeys()
{
    // The collection file written by init() is removed, so the window starts with no data.
    QVERIFY(QFile::remove(m_box->path(QStringLiteral("mojidata.txt"))));
    m_main = m_box->openMain();
    // The start-up messages about the missing file are dropped; only the actions are checked.
    script::takeMessages();
    // Each of these seven commands needs data, so each must be disabled.
    for (const char *name : {"mnuEntryCopy", "mnuAddFavourite", "mnuEntryDelete", "mnuShowInTree", "mnuEntryExport",
             "mnuFilter", "mnuPreviewAddFavourite"}) {
        QAction *a = m_main->action(QLatin1String(name));
        QVERIFY2(a, name);
        QVERIFY2(!a->isEnabled(), name);
    }
}

// The slot after this macro is still part of the class, which declares it above.
QTEST_MAIN(TestCollect)
#include "tst_collect.moc"

// ---- A wider browsing pane ---------------------------------------------------------

void TestCollect::paneWidenedAndKept()
{
    frmMain *w = open();
    // A known window size, so the pane and preview widths can be compared afterwards.
    w->resize(900, 500);
    QWidget *bar = w->splView;
    QVERIFY(bar);
    QCOMPARE(bar->cursor().shape(), Qt::SplitHCursor);
    // The pane's width before any drag, which the double click must restore at the end.
    const int designed = w->sstView->width();
    const int listWidth = w->lstDorsel->width();
    const int previewRight = w->sstPreview->geometry().right();
    // The bar sits right after the pane's right edge.
    QCOMPARE(bar->x(), w->sstView->geometry().right() + 1);

    // The bar moves under the mouse: each step is where the mouse is in the
    // window, not on the bar.
    const auto drag = [](QWidget *bar, int by) {
        const QPoint grip(bar->width() / 2, bar->height() / 2);
        const QPoint start = bar->mapToParent(grip);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        // Two moves, half of the distance and then all of it, so the bar follows more than one
        // mouse event.
        for (const int step : {by / 2, by})
            QTest::mouseMove(bar, bar->mapFromParent(start + QPoint(step, 0)));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(start + QPoint(by, 0)));
    };
    drag(bar, 150);
    // Within a pixel: the width is kept in twips.
    QVERIFY2(qAbs(w->sstView->width() - (designed + 150)) <= 1, qPrintable(QString::number(w->sstView->width())));
    QVERIFY(qAbs(w->lstDorsel->width() - (listWidth + 150)) <= 1);
    QCOMPARE(bar->x(), w->sstView->geometry().right() + 1);
    QCOMPARE(w->sstPreview->x(), bar->geometry().right() + 1);
    // The preview keeps its right edge: only the boundary between pane and preview moves.
    QCOMPARE(w->sstPreview->geometry().right(), previewRight);
    // Kept to check the width after the restart.
    const int widened = w->sstView->width();

    // Dragged too far either way, it stops.
    drag(bar, -1000);
    QCOMPARE(w->sstView->width(), designed);
    drag(bar, 1000);
    // The preview's narrowest width is MinPreviewWidth twips converted at the window's DPI and
    // rounded to whole pixels.
    const int narrowest = qRound(layout::twipsToPixels(layout::MinPreviewWidth, w->logicalDpiX()));
    QVERIFY2(qAbs(w->sstPreview->width() - narrowest) <= 1, qPrintable(QString::number(w->sstPreview->width())));
    QCOMPARE(w->sstPreview->geometry().right(), previewRight);
    // Dragging back by the difference returns the pane to the widened width.
    drag(bar, widened - w->sstView->width());
    QVERIFY(qAbs(w->sstView->width() - widened) <= 1);

    // The window grows on the right, as designed, and keeps the pane's width.
    w->resize(1000, 500);
    QVERIFY(qAbs(w->sstView->width() - widened) <= 1);
    QCOMPARE(w->sstPreview->geometry().right(), previewRight + 100);

    // Tomorrow: the same width.
    w->close();
    QVERIFY(!m_box->storedValue(QStringLiteral("Pos/ViewW")).isEmpty());
    w = open();
    QVERIFY2(qAbs(w->sstView->width() - widened) <= 1, qPrintable(QString::number(w->sstView->width())));
    // After the restart the bar again sits right after the pane.
    QCOMPARE(w->splView->x(), w->sstView->geometry().right() + 1);

    // A double click puts the designed layout back.
    QTest::mouseDClick(w->splView, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(w->sstView->width(), designed);
}
