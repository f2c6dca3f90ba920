/*
 * Tests browsing in the main window: choosing titles in the collection list, the favourites list
 * and the category tree, either by setting the current item or by real mouse and key events, then
 * checking the caption, CurrentTitle, the preview text, the clipboard, the status bar and the
 * browser tab's page file. Each test makes a Sandbox and calls open(), which writes a small
 * catalogue of its own and drops the messages from start-up. The test then drives frmMain through
 * its public members and menu actions. init puts a known text on the clipboard, so a test can tell
 * whether anything was copied. choose, doubleClick and centreOf turn a found item into clicks at
 * its centre, after bringing its tab forward, expanding its parents and scrolling it into view.
 */
#include "core/aplMain.h"
#include "preview/page.h"
#include "testsupport.h"
#include "ui/WebPreview.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

using namespace kurvel::test;

namespace {

// A small catalogue of our own: the same title in both files with different
// bodies, an empty line and markup in a body. tree.txt is the sample's
// (猫, 犬, 鳥, ... categories).
const QString Neko = QStringLiteral("　∧＿∧\r\n（=・ω・）ﾆｬｰ\r\n");
// Its middle line is empty, so the blank line between two CR LF pairs must survive showing,
// copying and cutting; copyAndCut and paste count positions in this body.
const QString Inu = QStringLiteral("∪＾ェ＾∪\r\n\r\n　ﾜﾝ!\r\n");
// Markup and an entity in a body; the text pane is expected to hold them exactly as written.
const QString Su = QStringLiteral("<b>&amp;</b> ～\r\n");
// A body with leading spaces, held only in the collection; arrowKeysWalkThroughPictures expects it
// under NEKO beside 猫.
const QString Koneko = QStringLiteral("  ﾐｬｰ\r\n");
// The favourite body for 猫, different from Neko, so a test can tell which file a pane read.
const QString FavNeko = QStringLiteral("（＾ω＾）おきにいり\r\n");
// Held only in the favourites file, so choosing it replaces any collection picture.
const QString Kingyo = QStringLiteral(" ><> \r\n");

// Overwrites the three data files the Sandbox copied from the sample and leaves its tree.txt as it
// is. The index lists the four collection titles, and 金魚 goes to the favourites file only.
void writeCatalogue(const Sandbox &box)
{
    writeBytes(box.path(QStringLiteral("mojidata.txt")),
        sjis(record(QStringLiteral("猫"), Neko) + record(QStringLiteral("犬"), Inu)
            + record(QStringLiteral("鳥の巣"), Su) + record(QStringLiteral("子猫"), Koneko)));
    writeBytes(box.path(QStringLiteral("mojiname.txt")), sjis(QStringLiteral("猫\r\n犬\r\n鳥の巣\r\n子猫\r\n")));
    writeBytes(box.path(QStringLiteral("mydata.txt")),
        sjis(record(QStringLiteral("猫"), FavNeko) + record(QStringLiteral("金魚"), Kingyo)));
}

QString collectionBody(const QString &title)
{
    // Built once. An unknown title, such as a favourite-only one, gives an empty string.
    static const QHash<QString, QString> bodies = {{QStringLiteral("猫"), Neko}, {QStringLiteral("犬"), Inu},
        {QStringLiteral("鳥の巣"), Su}, {QStringLiteral("子猫"), Koneko}};
    return bodies.value(title);
}

QString favouriteBody(const QString &title)
{
    static const QHash<QString, QString> bodies = {{QStringLiteral("猫"), FavNeko}, {QStringLiteral("金魚"), Kingyo}};
    return bodies.value(title);
}

QString copiedStatus(const QString &title)
{
    return QStringLiteral("「") + title + QStringLiteral("」をクリップボードにコピーしました");
}

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

std::unique_ptr<frmMain> open(Sandbox &box)
{
    // The catalogue is written before openMain so the window loads it, and messages from loading
    // are dropped so that later takeMessages checks see only what the test caused.
    writeCatalogue(box);
    auto w = box.openMain();
    kurvel::platform::script::takeMessages();
    return w;
}

QListWidget *list(frmMain *w, const QString &pane)
{
    // Any name but lstDorsel gives the favourites list; callers handle tvwDorsel separately before
    // calling this.
    return pane == QLatin1String("lstDorsel") ? w->lstDorsel : w->lstDorselFav;
}

QListWidgetItem *entry(QListWidget *l, const QString &title)
{
    const QList<QListWidgetItem *> found = l->findItems(title, Qt::MatchExactly);
    // Null unless there is exactly one exact match, so a title listed twice fails the caller's
    // QVERIFY instead of picking one.
    return found.size() == 1 ? found.first() : nullptr;
}

// Brings the pane's tab to the front so that the mouse can reach it.
void showPane(frmMain *w, QWidget *pane)
{
    // Every page is tested, so the last page containing pane becomes current; a pane that is on no
    // page leaves the current tab unchanged.
    for (int i = 0; i < w->sstView->count(); ++i)
        if (w->sstView->widget(i)->isAncestorOf(pane))
            w->sstView->setCurrentIndex(i);
}

QPoint centreOf(QListWidget *l, QListWidgetItem *item)
{
    // Scrolling comes first because the rectangle is in viewport coordinates and would lie outside
    // the viewport for an item that is out of sight.
    l->scrollToItem(item);
    return l->visualItemRect(item).center();
}

QPoint centreOf(QTreeWidget *t, QTreeWidgetItem *item)
{
    // A child of a collapsed node has no visible rectangle, so each ancestor up to the top is
    // expanded before scrolling.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    t->scrollToItem(item);
    return t->visualItemRect(item).center();
}

enum class How { Current, Mouse };

void choose(frmMain *w, QListWidget *l, QListWidgetItem *item, How how)
{
    // Current changes the current item without any input event; Mouse brings the pane forward and
    // clicks the centre of the item.
    if (how == How::Current) {
        l->setCurrentItem(item);
        return;
    }
    showPane(w, l);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centreOf(l, item));
}

void choose(frmMain *w, QTreeWidgetItem *item, How how)
{
    if (how == How::Current) {
        w->tvwDorsel->setCurrentItem(item);
        return;
    }
    showPane(w, w->tvwDorsel);
    QTest::mouseClick(w->tvwDorsel->viewport(), Qt::LeftButton, {}, centreOf(w->tvwDorsel, item));
}

// What the window system delivers for a double click: press, release, double click, release.
void doubleClick(QWidget *viewport, QPoint at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

void trigger(frmMain *w, const char *name)
{
    // Commands are looked up by object name, and QVERIFY2 puts the missing name in the failure
    // message.
    QAction *a = w->action(QLatin1String(name));
    QVERIFY2(a, name);
    a->trigger();
}

} // namespace

// Lets How serve as a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(How)

class TestBrowse : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, once per data row, so each row starts with the
    // same clipboard.
    void init();

    void wholeTitleAsTip_data();
    void wholeTitleAsTip();

    void clickShowsRecordOfItsOwnFile_data();
    void clickShowsRecordOfItsOwnFile();
    void captionIsSetBeforeTheLookup();
    void arrowKeysWalkThroughPictures_data();
    void arrowKeysWalkThroughPictures();
    void tabbingIntoListChoosesNothing_data();
    void tabbingIntoListChoosesNothing();
    void structureNodesChangeNothing_data();
    void structureNodesChangeNothing();
    void titleWithoutRecord_data();
    void titleWithoutRecord();
    void doubleClickCopiesWholePicture_data();
    void doubleClickCopiesWholePicture();
    void doubleClickOnCurrentEntryShowsItAgain_data();
    void doubleClickOnCurrentEntryShowsItAgain();
    void doubleClickOnStructureNodeCopiesNothing();

    void browserTabFollowsTheShownPicture();
    void unwritableProgramFolder();
    void pageOutsideTheProgramFolder();

    void copyAll();
    void copyAllBeforeAnyPicture();
    void copyAndCut_data();
    void copyAndCut();
    void paste_data();
    void paste();
    void copyAllAfterEditingCopiesTheEdit();
    void editsOnBrowserTabWaitForTheNextSwitch();
};

void TestBrowse::init()
{
    // A clipboard text that no test copies, so comparing against it shows that nothing was
    // written.
    clipboard()->setText(QStringLiteral("before"));
}

void TestBrowse::clickShowsRecordOfItsOwnFile_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("title");
    QTest::addColumn<How>("how");
    QTest::addColumn<QString>("body");

    // Each case appears twice, once for each way of choosing, and the row name says which way, so
    // a failure shows which path broke.
    for (How how : {How::Current, How::Mouse}) {
        const char *by = how == How::Current ? "current entry changed" : "mouse click";
        QTest::addRow("collection list, title also a favourite, %s", by)
            << "lstDorsel" << QStringLiteral("猫") << how << Neko;
        QTest::addRow("favourites list, title also in the collection, %s", by)
            << "lstDorselFav" << QStringLiteral("猫") << how << FavNeko;
        QTest::addRow("tree, title also a favourite, %s", by) << "tvwDorsel" << QStringLiteral("猫") << how << Neko;
        QTest::addRow("collection list, empty line and markup, %s", by)
            << "lstDorsel" << QStringLiteral("犬") << how << Inu;
        QTest::addRow("favourites list, favourite only, %s", by)
            << "lstDorselFav" << QStringLiteral("金魚") << how << Kingyo;
        QTest::addRow("tree, %s", by) << "tvwDorsel" << QStringLiteral("鳥の巣") << how << Su;
    }
}

void TestBrowse::clickShowsRecordOfItsOwnFile()
{
    QFETCH(QString, pane);
    QFETCH(QString, title);
    QFETCH(How, how);
    QFETCH(QString, body);
    // box is declared before w, so the window is destroyed first, while the sandbox's folders and
    // scripting still exist.
    Sandbox box;
    auto w = open(box);
    // Another picture first, from the other file, so the pane must replace it.
    w->LoadFav(QStringLiteral("金魚"));
    // When 金魚 is itself the title under test, a collection record replaces it first, so that the
    // pane still has a picture to replace.
    if (title == QLatin1String("金魚"))
        w->LoadMojie(QStringLiteral("子猫"));

    if (pane == QLatin1String("tvwDorsel")) {
        QTreeWidgetItem *node = pictureNode(w->tvwDorsel, title);
        QVERIFY(node);
        choose(w.get(), node, how);
    } else {
        QListWidgetItem *item = entry(list(w.get(), pane), title);
        QVERIFY(item);
        choose(w.get(), list(w.get(), pane), item, how);
    }
    // The caption, CurrentTitle, the preview text and the text box must all follow the choice.
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + title);
    QCOMPARE(w->CurrentTitle, title);
    QCOMPARE(w->previewText(), body);
    QCOMPARE(frmMain::textOf(w->txtPreview), body);
    // Choosing a title that has a record shows no message box.
    QVERIFY(kurvel::platform::script::takeMessages().isEmpty());
}

void TestBrowse::captionIsSetBeforeTheLookup()
{
    Sandbox box;
    auto w = open(box);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));

    QString previewAtCaption, titleAtCaption;
    // The slot runs during the caption change and records what the preview and CurrentTitle held
    // at that moment. Finding 犬's state there after the switch to favourite 猫 shows that the
    // caption is set before the favourite is looked up.
    connect(w.get(), &QWidget::windowTitleChanged, w.get(), [&] {
        previewAtCaption = w->previewText();
        titleAtCaption = w->CurrentTitle;
    });
    w->lstDorselFav->setCurrentItem(entry(w->lstDorselFav, QStringLiteral("猫")));
    QCOMPARE(previewAtCaption, Inu);
    QCOMPARE(titleAtCaption, QStringLiteral("犬"));
    QCOMPARE(w->previewText(), FavNeko);
}

void TestBrowse::arrowKeysWalkThroughPictures_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("key");
    QTest::newRow("collection list, down") << "lstDorsel" << int(Qt::Key_Down);
    QTest::newRow("favourites list, down") << "lstDorselFav" << int(Qt::Key_Down);
    QTest::newRow("tree, down to the next picture of the category") << "tvwDorsel" << int(Qt::Key_Down);
}

void TestBrowse::arrowKeysWalkThroughPictures()
{
    QFETCH(QString, pane);
    QFETCH(int, key);
    Sandbox box;
    auto w = open(box);

    QString title;
    if (pane == QLatin1String("tvwDorsel")) {
        QTreeWidgetItem *cat = categoryNode(w->tvwDorsel, QStringLiteral("NEKO"));
        QVERIFY(cat && cat->childCount() == 2); // 猫 and 子猫
        // Expanded so that Down from the first child reaches its sibling.
        cat->setExpanded(true);
        w->tvwDorsel->setCurrentItem(cat->child(0));
        QTest::keyClick(w->tvwDorsel, Qt::Key(key));
        QCOMPARE(w->tvwDorsel->currentItem(), cat->child(1));
        title = cat->child(1)->text(0);
    } else {
        QListWidget *l = list(w.get(), pane);
        // Row 0 is set directly, so only the key press can move to row 1.
        l->setCurrentRow(0);
        QTest::keyClick(l, Qt::Key(key));
        QCOMPARE(l->currentRow(), 1);
        title = l->item(1)->text();
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + title);
    QCOMPARE(w->CurrentTitle, title);
    // The favourites pane reads the favourites file and the other panes read the collection, so
    // the expected body comes from the matching table.
    QCOMPARE(w->previewText(), pane == QLatin1String("lstDorselFav") ? favouriteBody(title) : collectionBody(title));
}

void TestBrowse::tabbingIntoListChoosesNothing_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("tab");
    QTest::newRow("collection list") << "lstDorsel" << 1;
    QTest::newRow("favourites list") << "lstDorselFav" << 2;
}

void TestBrowse::tabbingIntoListChoosesNothing()
{
    QFETCH(QString, pane);
    QFETCH(int, tab);
    Sandbox box;
    auto w = open(box);
    // The tab number is used directly as sstView's page index.
    w->sstView->setCurrentIndex(tab);
    // hasFocus is true only in the active window, so the test waits for activation before setting
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QListWidget *l = list(w.get(), pane);

    // Arriving by Tab after a load must not pick a picture for the user.
    l->setFocus(Qt::TabFocusReason);
    QVERIFY(l->hasFocus());
    // The plain caption, the empty CurrentTitle and the empty preview show that the focus change
    // chose no title.
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel"));
    QCOMPARE(w->CurrentTitle, QString());
    QCOMPARE(w->previewText(), QString());

    // The user's own first key does.
    QTest::keyClick(l, Qt::Key_Home);
    QCOMPARE(l->currentRow(), 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + l->item(0)->text());
}

void TestBrowse::structureNodesChangeNothing_data()
{
    QTest::addColumn<QString>("node"); // its key
    QTest::addColumn<How>("how");
    QTest::newRow("root, current item changed") << "DORSEL" << How::Current;
    QTest::newRow("root, mouse click") << "DORSEL" << How::Mouse;
    QTest::newRow("category named like a picture, current item changed") << "NEKO" << How::Current;
    QTest::newRow("category named like a picture, mouse click") << "NEKO" << How::Mouse;
    QTest::newRow("catch-all category, mouse click") << "ETC" << How::Mouse;
}

void TestBrowse::structureNodesChangeNothing()
{
    QFETCH(QString, node);
    QFETCH(How, how);
    Sandbox box;
    auto w = open(box);
    // A favourite is shown first, so any change a structure node made to the caption or the
    // preview would show.
    w->lstDorselFav->setCurrentItem(entry(w->lstDorselFav, QStringLiteral("金魚")));

    QTreeWidgetItem *item = categoryNode(w->tvwDorsel, node);
    QVERIFY(item);
    choose(w.get(), item, how);
    // The node does become current; only the picture stays the favourite.
    QCOMPARE(w->tvwDorsel->currentItem(), item);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - 金魚"));
    QCOMPARE(w->CurrentTitle, QStringLiteral("金魚"));
    QCOMPARE(w->previewText(), Kingyo);
}

void TestBrowse::titleWithoutRecord_data()
{
    QTest::addColumn<QString>("pane");
    QTest::newRow("collection list") << "lstDorsel";
    QTest::newRow("tree, under the catch-all category") << "tvwDorsel";
}

void TestBrowse::titleWithoutRecord()
{
    QFETCH(QString, pane);
    Sandbox box;
    auto w = open(box);
    // The index knows a title that the collection does not hold.
    QFile index(box.path(QStringLiteral("mojiname.txt")));
    QVERIFY(index.open(QIODevice::Append));
    index.write(sjis(QStringLiteral("幽霊\r\n")));
    index.close();
    // The reload makes the window read the changed index again, so 幽霊 appears in the list and in
    // the tree.
    w->mnuReload_Click();
    // 犬 is shown first, so the test can see what a choice without a record leaves in the preview.
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    QCOMPARE(w->previewText(), Inu);

    if (pane == QLatin1String("tvwDorsel")) {
        QTreeWidgetItem *node = pictureNode(w->tvwDorsel, QStringLiteral("幽霊"));
        QVERIFY(node);
        // A title that tree.txt does not file is expected under the catch-all category, whose text
        // is その他.
        QCOMPARE(node->parent()->text(0), QStringLiteral("その他"));
        choose(w.get(), node, How::Mouse);
    } else {
        QListWidgetItem *item = entry(w->lstDorsel, QStringLiteral("幽霊"));
        QVERIFY(item);
        choose(w.get(), w->lstDorsel, item, How::Mouse);
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - 幽霊"));
    QCOMPARE(w->CurrentTitle, QStringLiteral("幽霊"));
    // The caption and CurrentTitle move to 幽霊, but the preview keeps 犬's body and no message box
    // appears.
    QCOMPARE(w->previewText(), Inu);
    QVERIFY(kurvel::platform::script::takeMessages().isEmpty());

    // A double click copies the picture still shown and names the new title.
    if (pane == QLatin1String("tvwDorsel"))
        w->tvwDorsel_DblClick();
    else
        w->lstDorsel_DblClick();
    QCOMPARE(clipboard()->text(), Inu);
    QCOMPARE(w->stbStatusPanel->text(), copiedStatus(QStringLiteral("幽霊")));
}

void TestBrowse::doubleClickCopiesWholePicture_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::newRow("collection list") << "lstDorsel" << QStringLiteral("猫") << Neko;
    QTest::newRow("collection list, empty line kept") << "lstDorsel" << QStringLiteral("犬") << Inu;
    QTest::newRow("favourites list") << "lstDorselFav" << QStringLiteral("猫") << FavNeko;
    QTest::newRow("tree picture node") << "tvwDorsel" << QStringLiteral("鳥の巣") << Su;
}

void TestBrowse::doubleClickCopiesWholePicture()
{
    QFETCH(QString, pane);
    QFETCH(QString, title);
    QFETCH(QString, body);
    Sandbox box;
    auto w = open(box);
    // Waits until the window is shown, so the views have geometry and the clicks land on items.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    if (pane == QLatin1String("tvwDorsel")) {
        QTreeWidgetItem *node = pictureNode(w->tvwDorsel, title);
        showPane(w.get(), w->tvwDorsel);
        doubleClick(w->tvwDorsel->viewport(), centreOf(w->tvwDorsel, node));
    } else {
        QListWidget *l = list(w.get(), pane);
        showPane(w.get(), l);
        doubleClick(l->viewport(), centreOf(l, entry(l, title)));
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + title);
    // The whole record lands on the clipboard, line ends and the empty line included, and the
    // status names the title.
    QCOMPARE(clipboard()->text(), body);
    QCOMPARE(w->stbStatusPanel->text(), copiedStatus(title));
}

void TestBrowse::doubleClickOnCurrentEntryShowsItAgain_data()
{
    QTest::addColumn<QString>("pane");
    QTest::newRow("collection list") << "lstDorsel";
    QTest::newRow("favourites list") << "lstDorselFav";
    QTest::newRow("tree") << "tvwDorsel";
}

// The entry stays current while another pane shows a picture; coming back
// and double-clicking it must copy it, not what the other pane showed.
void TestBrowse::doubleClickOnCurrentEntryShowsItAgain()
{
    QFETCH(QString, pane);
    Sandbox box;
    auto w = open(box);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QString title = QStringLiteral("猫");
    // The favourites pane holds the favourite body for 猫; the list and the tree hold the
    // collection body.
    const QString body = pane == QLatin1String("lstDorselFav") ? FavNeko : Neko;

    QWidget *view = nullptr;
    std::function<QPoint()> at;
    if (pane == QLatin1String("tvwDorsel")) {
        QTreeWidgetItem *node = pictureNode(w->tvwDorsel, title);
        w->tvwDorsel->setCurrentItem(node);
        view = w->tvwDorsel->viewport();
        // The position is worked out at click time, after another pane has shown a picture, rather
        // than now.
        at = [&w, node] { return centreOf(w->tvwDorsel, node); };
    } else {
        QListWidget *l = list(w.get(), pane);
        l->setCurrentItem(entry(l, title));
        view = l->viewport();
        at = [l, title] { return centreOf(l, entry(l, title)); };
    }
    QCOMPARE(w->previewText(), body);
    // Elsewhere: the search results of another file, here a favourite or a collection record.
    if (pane == QLatin1String("lstDorselFav"))
        w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("子猫")));
    else
        w->lstDorselFav->setCurrentItem(entry(w->lstDorselFav, QStringLiteral("金魚")));
    // Confirms that the other pane really replaced the preview; otherwise the final compares would
    // pass without anything being shown again.
    QVERIFY(w->previewText() != body);

    showPane(w.get(), view);
    // The item is already current, so the click changes no current item, and only the double click
    // can bring its picture back.
    doubleClick(view, at());
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + title);
    QCOMPARE(w->previewText(), body);
    QCOMPARE(clipboard()->text(), body);
    QCOMPARE(w->stbStatusPanel->text(), copiedStatus(title));
}

void TestBrowse::doubleClickOnStructureNodeCopiesNothing()
{
    Sandbox box;
    auto w = open(box);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    // The status after showing 犬, which the double clicks must leave unchanged.
    const QString status = w->stbStatusPanel->text();

    // The NEKO category and the root are each checked in turn, with the same expectations.
    for (QTreeWidgetItem *node :
        {categoryNode(w->tvwDorsel, QStringLiteral("NEKO")), categoryNode(w->tvwDorsel, QStringLiteral("DORSEL"))}) {
        QVERIFY(node);
        showPane(w.get(), w->tvwDorsel);
        doubleClick(w->tvwDorsel->viewport(), centreOf(w->tvwDorsel, node));
        QCOMPARE(w->tvwDorsel->currentItem(), node);
        // The clipboard still holds the text init put there, so nothing was copied.
        QCOMPARE(clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(w->stbStatusPanel->text(), status);
        QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - 犬"));
    }
}

void TestBrowse::browserTabFollowsTheShownPicture()
{
    Sandbox box;
    auto w = open(box);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The same path that openMain gave PreviewPage.
    const QString page = box.appDir() + QStringLiteral("temp.htm");
    QTabBar *tabs = w->sstPreview->tabBar();

    // Tab 0: showing pictures leaves the page alone.
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    QVERIFY(!QFile::exists(page));
    // Before any switch, the browser holds a blank page and no file has been written.
    QCOMPARE(w->wbrPreview->location(), QStringLiteral("about:blank"));

    // Switching to the browser writes the page and shows it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(w->sstPreview->currentIndex(), 1);
    // The file holds what pageBytes makes of the shown body and title.
    QCOMPARE(readBytes(page), kurvel::preview::pageBytes(Inu, QStringLiteral("犬")));
    QCOMPARE(w->wbrPreview->location(), page);
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("ﾜﾝ!")));

    // A picture chosen while the browser is current rewrites the page at once.
    w->lstDorselFav->setCurrentItem(entry(w->lstDorselFav, QStringLiteral("猫")));
    QCOMPARE(readBytes(page), kurvel::preview::pageBytes(FavNeko, QStringLiteral("猫")));
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("おきにいり")));
    w->tvwDorsel->setCurrentItem(pictureNode(w->tvwDorsel, QStringLiteral("鳥の巣")));
    QCOMPARE(readBytes(page), kurvel::preview::pageBytes(Su, QStringLiteral("鳥の巣")));

    // Back to the text: page and browser stay as they are, also while pictures change.
    const QString rendered = w->wbrPreview->toPlainText();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(w->sstPreview->currentIndex(), 0);
    // The page is removed, so any write made while the text tab is current would bring it back.
    QFile::remove(page);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("子猫")));
    QVERIFY(!QFile::exists(page));
    QCOMPARE(w->wbrPreview->toPlainText(), rendered);
    // The browser still points at the page, even though its file is gone.
    QCOMPARE(w->wbrPreview->location(), page);

    // The next switch catches up; a title without a record on the browser tab
    // leaves the page, the switch after it shows the old picture under the new title.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(readBytes(page), kurvel::preview::pageBytes(Koneko, QStringLiteral("子猫")));
    // 幽霊 has no record in this catalogue, so choosing it while the browser tab is current leaves
    // the page as it was.
    w->LoadMojie(QStringLiteral("幽霊"));
    QCOMPARE(readBytes(page), kurvel::preview::pageBytes(Koneko, QStringLiteral("子猫")));
    w->sstPreview->setCurrentIndex(0);
    // Switching away and back again is the switch that rewrites the page.
    w->sstPreview->setCurrentIndex(1);
    // 子猫's body under 幽霊's title: the shown picture stays while the title moves on.
    QCOMPARE(readBytes(page), kurvel::preview::pageBytes(Koneko, QStringLiteral("幽霊")));
}

void TestBrowse::unwritableProgramFolder()
{
    Sandbox box;
    auto w = open(box);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    // The page for 犬 is written and shown before the path becomes unwritable.
    w->sstPreview->setCurrentIndex(1);
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("ﾜﾝ!")));

    // A folder below a plain file cannot exist, whoever runs the test.
    PreviewPage = box.appDir() + QStringLiteral("tree.txt/temp.htm");
    w->lstDorselFav->setCurrentItem(entry(w->lstDorselFav, QStringLiteral("金魚")));
    // The text pane and the caption still follow the choice.
    QCOMPARE(w->previewText(), Kingyo);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - 金魚"));
    // Neither the new page nor the old one, which would show another picture.
    QVERIFY(!w->wbrPreview->toPlainText().contains(QStringLiteral("ﾜﾝ!")));
    QVERIFY(!w->wbrPreview->toPlainText().contains(QStringLiteral("金魚")));
    // The failure is reported in the status bar, naming the page file, and not in a message box.
    const QString status = w->stbStatusPanel->text();
    QVERIFY2(
        status.contains(QStringLiteral("temp.htm")) && status.contains(QStringLiteral("書き込め")), qPrintable(status));
    QVERIFY(kurvel::platform::script::takeMessages().isEmpty());

    // A switch to the browser says so again; everything else goes on working.
    w->SetStatus(QString());
    w->sstPreview->setCurrentIndex(0);
    w->sstPreview->setCurrentIndex(1);
    QCOMPARE(w->stbStatusPanel->text(), status);
    w->tvwDorsel->setCurrentItem(pictureNode(w->tvwDorsel, QStringLiteral("猫")));
    QCOMPARE(w->previewText(), Neko);
    // All copy still works while the page cannot be written, and it sets its own status.
    trigger(w.get(), "mnuAllCopy");
    QCOMPARE(clipboard()->text(), Neko);
    QCOMPARE(w->stbStatusPanel->text(), copiedStatus(QStringLiteral("猫")));
    QVERIFY(kurvel::platform::script::takeMessages().isEmpty());

    // Once the folder can be written again, the page comes back and the warning goes.
    w->sstPreview->setCurrentIndex(0);
    w->sstPreview->setCurrentIndex(1);
    // The path is still unwritable at this point, so the switch repeats the warning.
    QCOMPARE(w->stbStatusPanel->text(), status);
    // With the writable path back, the next picture chosen while the browser tab is current writes
    // the page and clears the status.
    PreviewPage = box.appDir() + QStringLiteral("temp.htm");
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("子猫")));
    QCOMPARE(readBytes(box.appDir() + QStringLiteral("temp.htm")),
        kurvel::preview::pageBytes(Koneko, QStringLiteral("子猫")));
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("ﾐｬｰ")));
    QCOMPARE(w->stbStatusPanel->text(), QString());
}

// Installed for every user, the page goes to the user's runtime folder: the
// browser view shows it from there, and the program folder stays as it was.
void TestBrowse::pageOutsideTheProgramFolder()
{
    Sandbox box;
    auto w = open(box);
    QTemporaryDir runtime;
    // The kurvel subfolder is created before PreviewPage points into it.
    QVERIFY(QDir().mkpath(runtime.filePath(QStringLiteral("kurvel"))));
    PreviewPage = runtime.filePath(QStringLiteral("kurvel/temp.htm"));
    // A listing of the program folder's files, taken before the page is written, to compare with
    // afterwards.
    const QStringList programFiles = QDir(box.appDir()).entryList(QDir::Files);

    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    w->sstPreview->setCurrentIndex(1);
    QCOMPARE(readBytes(PreviewPage), kurvel::preview::pageBytes(Inu, QStringLiteral("犬")));
    QCOMPARE(w->wbrPreview->location(), PreviewPage);
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("ﾜﾝ!")));
    // Writing the page added no file, temp.htm included, to the program folder.
    QCOMPARE(QDir(box.appDir()).entryList(QDir::Files), programFiles);
    QVERIFY(kurvel::platform::script::takeMessages().isEmpty());
}

void TestBrowse::copyAll()
{
    Sandbox box;
    auto w = open(box);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    selectText(w->txtPreview, 0, 3); // a selection does not matter
    trigger(w.get(), "mnuAllCopy");
    // The whole record is copied, not the three selected characters.
    QCOMPARE(clipboard()->text(), Inu);
    QCOMPARE(w->stbStatusPanel->text(), copiedStatus(QStringLiteral("犬")));
    QCOMPARE(w->previewText(), Inu);

    // The toolbar's key reaches the same command.
    clipboard()->clear();
    w->lstDorselFav->setCurrentItem(entry(w->lstDorselFav, QStringLiteral("猫")));
    // ALLCOPY is the toolbar key that reaches the same command as mnuAllCopy.
    w->tlbSystem_ButtonClick(QStringLiteral("ALLCOPY"));
    QCOMPARE(clipboard()->text(), FavNeko);
}

void TestBrowse::copyAllBeforeAnyPicture()
{
    Sandbox box;
    auto w = open(box);
    trigger(w.get(), "mnuAllCopy");
    // With no picture shown, the clipboard is set to empty text, replacing init's text, and the
    // status names an empty title.
    QCOMPARE(clipboard()->text(), QString());
    QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("「」をクリップボードにコピーしました"));
}

void TestBrowse::copyAndCut_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("left");

    // Inu is "∪＾ェ＾∪", "", "　ﾜﾝ!", each line with CR LF.
    QTest::newRow("copy across the empty line")
        << QByteArray("mnuCopy") << 2 << 9 << QStringLiteral("ェ＾∪\r\n\r\n　ﾜ") << Inu;
    // An empty selection empties the clipboard instead of leaving init's text there.
    QTest::newRow("copy with nothing selected empties the clipboard")
        << QByteArray("mnuCopy") << 4 << 4 << QString() << Inu;
    // Cutting 2..9 joins ∪＾ to what is left of the last line, ﾝ! and its break.
    QTest::newRow("cut across the empty line")
        << QByteArray("mnuCut") << 2 << 9 << QStringLiteral("ェ＾∪\r\n\r\n　ﾜ") << QStringLiteral("∪＾ﾝ!\r\n");
    QTest::newRow("cut with nothing selected: as copy, text kept")
        << QByteArray("mnuCut") << 4 << 4 << QString() << Inu;
    QTest::newRow("cut everything") << QByteArray("mnuCut") << 0 << 12 << Inu << QString();
}

void TestBrowse::copyAndCut()
{
    QFETCH(QByteArray, command);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    QFETCH(QString, left);
    Sandbox box;
    auto w = open(box);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    const QString status = w->stbStatusPanel->text();

    selectText(w->txtPreview, from, to);
    trigger(w.get(), command.constData());
    QCOMPARE(clipboard()->text(), copied);
    QCOMPARE(w->previewText(), left);
    // Copy and cut leave the status as it was, unlike all copy.
    QCOMPARE(w->stbStatusPanel->text(), status);
    // The record itself is untouched: showing it again brings it back.
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("猫")));
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    QCOMPARE(w->previewText(), Inu);
}

void TestBrowse::paste_data()
{
    QTest::addColumn<QString>("clip"); // "(image)": only a picture on the clipboard; "(none)": cleared
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");

    // 1..4 is ＾ェ＾, which ﾆｬ replaces between the two ∪.
    QTest::newRow("replaces the selection")
        << QStringLiteral("ﾆｬ") << 1 << 4 << QStringLiteral("∪ﾆｬ∪\r\n\r\n　ﾜﾝ!\r\n");
    // Position 6 is the start of the empty line, so a fills that line and b gets a new line before
    // the last one.
    QTest::newRow("at the caret, lines kept with CR LF")
        << QStringLiteral("a\r\nb") << 6 << 6 << QStringLiteral("∪＾ェ＾∪\r\na\r\nb\r\n　ﾜﾝ!\r\n");
    // 0..7 is the first line and the empty line, both breaks included.
    QTest::newRow("clipboard without anything deletes the selection")
        << QStringLiteral("(none)") << 0 << 7 << QStringLiteral("　ﾜﾝ!\r\n");
    QTest::newRow("clipboard with a picture only deletes the selection")
        << QStringLiteral("(image)") << 0 << 7 << QStringLiteral("　ﾜﾝ!\r\n");
}

void TestBrowse::paste()
{
    QFETCH(QString, clip);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    Sandbox box;
    auto w = open(box);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));

    if (clip == QLatin1String("(none)")) {
        clipboard()->clear();
    } else if (clip == QLatin1String("(image)")) {
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        auto *data = new QMimeData;
        // Only image/png data and no text format, so paste finds no text.
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
        clipboard()->setMimeData(data);
    } else {
        clipboard()->setText(clip);
    }
    // Paste must leave the clipboard as it found it; in the image and cleared cases this is empty
    // text.
    const QString clipBefore = clipboard()->text();
    selectText(w->txtPreview, from, to);
    trigger(w.get(), "mnuPaste");
    QCOMPARE(w->previewText(), result);
    QCOMPARE(frmMain::textOf(w->txtPreview), result);
    QCOMPARE(clipboard()->text(), clipBefore);
}

void TestBrowse::copyAllAfterEditingCopiesTheEdit()
{
    Sandbox box;
    auto w = open(box);
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    selectText(w->txtPreview, 0, 7);
    trigger(w.get(), "mnuCut");
    // All copy takes the edited text in the pane, not the record from the file.
    trigger(w.get(), "mnuAllCopy");
    QCOMPARE(clipboard()->text(), QStringLiteral("　ﾜﾝ!\r\n"));

    clipboard()->setText(QStringLiteral("ﾜﾝﾜﾝ\r\n"));
    // The caret is at the start with nothing selected, so the paste only inserts.
    selectText(w->txtPreview, 0, 0);
    trigger(w.get(), "mnuPaste");
    trigger(w.get(), "mnuAllCopy");
    QCOMPARE(clipboard()->text(), QStringLiteral("ﾜﾝﾜﾝ\r\n　ﾜﾝ!\r\n"));
    // The status still names 犬, the title being shown.
    QCOMPARE(w->stbStatusPanel->text(), copiedStatus(QStringLiteral("犬")));
}

void TestBrowse::editsOnBrowserTabWaitForTheNextSwitch()
{
    Sandbox box;
    auto w = open(box);
    const QString page = box.appDir() + QStringLiteral("temp.htm");
    w->lstDorsel->setCurrentItem(entry(w->lstDorsel, QStringLiteral("犬")));
    w->sstPreview->setCurrentIndex(1);
    const QByteArray shown = kurvel::preview::pageBytes(Inu, QStringLiteral("犬"));
    // The switch wrote the page for the unedited 犬.
    QCOMPARE(readBytes(page), shown);
    const QString rendered = w->wbrPreview->toPlainText();

    selectText(w->txtPreview, 0, 7);
    trigger(w.get(), "mnuCut");
    QCOMPARE(clipboard()->text(), QStringLiteral("∪＾ェ＾∪\r\n\r\n"));
    clipboard()->setText(QStringLiteral("<i>ｷｬﾝ</i>\r\n"));
    trigger(w.get(), "mnuPaste");
    QCOMPARE(w->previewText(), QStringLiteral("<i>ｷｬﾝ</i>\r\n　ﾜﾝ!\r\n"));
    // Edits made while the browser tab is current leave the page file and the rendered view as
    // they were.
    QCOMPARE(readBytes(page), shown);
    QCOMPARE(w->wbrPreview->toPlainText(), rendered);

    w->sstPreview->setCurrentIndex(0);
    // Switching away and back writes the edited text, markup included, under 犬's title.
    w->sstPreview->setCurrentIndex(1);
    QCOMPARE(
        readBytes(page), kurvel::preview::pageBytes(QStringLiteral("<i>ｷｬﾝ</i>\r\n　ﾜﾝ!\r\n"), QStringLiteral("犬")));
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("ｷｬﾝ")));
}

// Creates the application and runs TestBrowse's slots; wholeTitleAsTip and its data function below
// are member definitions, so their place after the macro makes no difference.
QTEST_MAIN(TestBrowse)
// A title too long for its pane keeps both ends in sight and shows whole as
// the entry's tooltip, in every view that lists titles.
void TestBrowse::wholeTitleAsTip_data()
{
    // Each value is an object name, looked up with findChild.
    QTest::addColumn<QString>("view");
    QTest::newRow("tree") << "tvwDorsel";
    QTest::newRow("title list") << "lstDorsel";
    QTest::newRow("favourites") << "lstDorselFav";
    QTest::newRow("search results") << "lstSeek";
}

void TestBrowse::wholeTitleAsTip()
{
    QFETCH(QString, view);
    Sandbox box;
    // openMain is called without open, so this test works on the sample catalogue plus one added
    // record.
    auto w = box.openMain();
    // A long title that contains 001-83, so the search lists it too.
    const QString title = QStringLiteral("（＿＾ω＾）ブーン　とても長い題のうち違うのは末尾だけ　猫 001-83 #2");
    // The record goes into the favourites when the view under test is the favourites list; an
    // empty result means it was added.
    QVERIFY(w->catalogue()
                .addRecord(title, QStringLiteral("⊂二二二（＾ω＾）二⊃"), view == QLatin1String("lstDorselFav"))
                .isEmpty());
    // Reload and then search, so the views, the search results included, can list the new title.
    w->mnuReload_Click();
    frmMain::setTextOf(w->txtSeek, QStringLiteral("001-83"));
    w->cmdSeek_Click();
    // Messages from the reload and the search are dropped; this test does not check them.
    kurvel::platform::script::takeMessages();

    auto *v = w->findChild<QAbstractItemView *>(view);
    QVERIFY(v);
    QModelIndex index;
    // A tree node is found by title and made visible by expanding its ancestors; a list row is
    // found by its single matching text.
    if (auto *tree = qobject_cast<QTreeWidget *>(v)) {
        QTreeWidgetItem *node = pictureNode(tree, title);
        QVERIFY(node);
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        index = tree->indexFromItem(node);
    } else {
        const QStringList texts = itemTexts(v);
        QCOMPARE(texts.count(title), 1);
        index = v->model()->index(int(texts.indexOf(title)), 0);
    }
    // The view's tab page is brought forward, so the view has a size and the row has a visible
    // rectangle.
    w->sstView->setCurrentWidget(v->parentWidget());
    v->scrollTo(index);
    // Middle eliding keeps both ends of the title in sight.
    QCOMPARE(v->textElideMode(), Qt::ElideMiddle);
    const QRect rect = v->visualRect(index);
    QVERIFY(rect.isValid());
    // Guards the check itself: a title that fits would need no tooltip.
    QVERIFY2(
        v->fontMetrics().horizontalAdvance(title) > v->viewport()->width(), "the title fits: the test shows nothing");
    // A tooltip event at the centre of the row, carrying its global position as the window system
    // would.
    QHelpEvent help(QEvent::ToolTip, rect.center(), v->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(v->viewport(), &help);
    // QTRY keeps retrying, since the tip may appear after the event has returned.
    QTRY_COMPARE(QToolTip::text(), title);
    // Hidden so that the next data row starts without a tip showing.
    QToolTip::hideText();
}

#include "tst_browse.moc"
