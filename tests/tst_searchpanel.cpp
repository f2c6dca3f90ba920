// The search panel driven as a user drives it: buttons, keys, clicks on
// results and tabs, on a shown and active main window.
#include "core/aplMain.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace kurvel;
using platform::Answer;
using test::itemTexts;

namespace {

// The caption cmdSeekEx must show whenever no data search is running; tests compare against it
// after finished, refused and declined searches, so a progress caption such as "0/300" left on the
// button fails them.
const QString DataCaption = QStringLiteral("データ検索(&T)");

// Titles sort by their first letter; no picture holds a word of any title.
// "E 消えた" is in the index but has no record, "D 空" has an empty picture,
// and "A 猫" is in the index twice and in both stores with different pictures.
const QString CatA = QStringLiteral("　∧＿∧\r\n（　´∀｀）\r\n");
// The picture of "B 犬". Several tests load this entry first and expect the preview to still show
// it after a data search, since the search's fetches change CurrentTitle but not the preview.
const QString DogB = QStringLiteral("∪・ω・∪\r\n　ﾜﾝ\r\n");
// Holds "ﾟω" and "∪・" on different lines. The two-line data search row matches only here: DogB has
// "∪・" but no "ﾟω".
const QString BothC = QStringLiteral("（=ﾟωﾟ）\r\n∪・ω・∪\r\n");
// Differs from CatA: CatA has "∧＿∧" and no "∧∧". So a data search for "∧∧" finds "A 猫" under
// option 1 and nothing under option 0.
const QString FavCatA = QStringLiteral("　∧∧\r\n（*゜ー゜）\r\n");

// Writes the three catalogue files through test::sjis: records, the index, and the favourites
// (mydata.txt). Each record is a [MojieName=title] line, then its picture lines, then [END].
void writeSmallCatalogue(const test::Sandbox &box)
{
    // "D 空" has nothing between its header and [END], so its picture is empty. A data search for a
    // lone line break passes over it.
    const QString records = QStringLiteral("[MojieName=A 猫]\r\n") + CatA + QStringLiteral("[END]\r\n")
        + QStringLiteral("[MojieName=B 犬]\r\n") + DogB + QStringLiteral("[END]\r\n")
        + QStringLiteral("[MojieName=C 猫と犬]\r\n") + BothC + QStringLiteral("[END]\r\n")
        + QStringLiteral("[MojieName=D 空]\r\n[END]\r\n");
    test::writeBytes(box.path(QStringLiteral("mojidata.txt")), test::sjis(records));
    // The index is out of order and names "A 猫" twice. titleSearch checks that lstDorsel shows it
    // sorted with both copies kept.
    test::writeBytes(box.path(QStringLiteral("mojiname.txt")),
        test::sjis(QStringLiteral("C 猫と犬\r\nA 猫\r\nE 消えた\r\nB 犬\r\nD 空\r\nA 猫\r\n")));
    // Gives the favourites a second "A 猫" with another picture, and "G 金魚", which is in no other
    // store.
    test::writeBytes(box.path(QStringLiteral("mydata.txt")),
        test::sjis(QStringLiteral("[MojieName=A 猫]\r\n") + FavCatA + QStringLiteral("[END]\r\n")
            + QStringLiteral("[MojieName=G 金魚]\r\nｺﾎﾟｺﾎﾟ\r\n<゜)))彡\r\n[END]\r\n")));
}

// The main window on the small catalogue, active, with the search tab showing.
std::unique_ptr<frmMain> openSearchTab(test::Sandbox &box)
{
    // Must run before openMain so the window loads this catalogue and not the sandbox's default
    // one.
    writeSmallCatalogue(box);
    auto w = box.openMain();
    // Index 3 is the search tab, as enteringSearchTab checks after each way of reaching it.
    w->sstView->setCurrentIndex(3);
    w->activateWindow();
    // Only warns, so tests that never look at focus still run. Focus checks later in a test fail
    // if activation did not happen.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("main window did not become active");
    // Drops messages queued during startup, so each test's takeMessages sees only what its own
    // steps produced.
    platform::script::takeMessages();
    return w;
}

// The centre of the row's rectangle, in viewport coordinates, which is the frame mouse events on
// the viewport use.
QPoint entryCentre(const QAbstractItemView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

void clickEntry(QAbstractItemView *list, int row)
{
    // Clicks go to the viewport, because item views take their mouse input there and not on the
    // view widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entryCentre(list, row));
}

// Types the way an input method does: the text arrives committed, not as keys.
void typeCommitted(QWidget *box, const QString &text)
{
    // A commit string with no preedit inserts the text at the caret in one step, with no key
    // events. Characters such as U+301C therefore arrive exactly as typed.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

void putCaret(QPlainTextEdit *box, int position)
{
    // Works on a copy of the cursor and sets it back. setPosition without KeepAnchor also clears
    // any selection.
    QTextCursor c = box->textCursor();
    c.setPosition(position);
    box->setTextCursor(c);
}

// What cmdSeekEx showed each time it was painted, and whether the search was
// running at that moment.
class PaintLog : public QObject
{
public:
    // One paint of the button: the caption it drew and whether the window reported itself busy at
    // that moment.
    struct Shot {
        QString caption;
        bool busy;
    };
    // Watches paints of cmdSeekEx only. Caption changes that are never painted are not recorded.
    explicit PaintLog(frmMain *w)
        : m_w(w)
    {
        w->cmdSeekEx->installEventFilter(this);
    }
    // Keeps only the paints made while busy, so idle repaints showing DataCaption before and after
    // the search are ignored.
    QList<Shot> busyShots() const
    {
        QList<Shot> out;
        for (const Shot &s : m_shots)
            if (s.busy)
                out << s;
        return out;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reads the caption at paint time, so the log holds what was on screen, not every setText.
        if (event->type() == QEvent::Paint)
            m_shots.append({m_w->cmdSeekEx->text(), m_w->isBusy()});
        // Returns the base result, false, so the paint still reaches the button.
        return QObject::eventFilter(watched, event);
    }

private:
    frmMain *m_w;
    QList<Shot> m_shots;
};

// The current title at the moment each caption change reaches the window.
class CaptionLog : public QObject
{
public:
    explicit CaptionLog(frmMain *w)
        : m_w(w)
    {
        // The filter sits on the window itself, because WindowTitleChange is delivered to the
        // window whose title changed.
        w->installEventFilter(this);
    }
    QStringList currentTitleAtChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Records CurrentTitle as it stands when the title changes. resultClick uses this to tell
        // whether the caption was set before or after the entry was looked up.
        if (event->type() == QEvent::WindowTitleChange)
            currentTitleAtChange << m_w->CurrentTitle;
        return QObject::eventFilter(watched, event);
    }

private:
    frmMain *m_w;
};

// The three ways a user can start a search, used as a data column by several tests.
enum class Trigger { TitleButton, DataButton, ShiftEnter };

// Starts a search the way the user would, with no confirmation scripted. Callers that may hit the
// data search script the answer before calling.
void runSearch(frmMain *w, Trigger how)
{
    switch (how) {
    case Trigger::TitleButton:
        QTest::mouseClick(w->cmdSeek, Qt::LeftButton);
        break;
    case Trigger::DataButton:
        QTest::mouseClick(w->cmdSeekEx, Qt::LeftButton);
        break;
    case Trigger::ShiftEnter:
        // Focus is given first, so the box is the focus widget when Shift+Return arrives, as when
        // typing in it.
        w->txtSeek->setFocus();
        QTest::keyClick(w->txtSeek, Qt::Key_Return, Qt::ShiftModifier);
        break;
    }
}

} // namespace

// Lets Trigger be used with QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Trigger)

class TestSearchPanel : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs each test slot once per row that its _data slot of the same name adds.
    void titleSearch_data();
    void titleSearch();
    void searchFollowsTheList_data();
    void searchFollowsTheList();
    void signaturesFollowTheList_data();
    void signaturesFollowTheList();
    void emptySearchTextIsRefused_data();
    void emptySearchTextIsRefused();
    void tabbingIntoResultsChoosesNothing();
    void dataSearchAsksFirst();
    void dataSearch_data();
    void dataSearch();
    void dataSearchPaintsItsProgress();
    void emptySourceList_data();
    void emptySourceList();
    void enterInSearchBox_data();
    void enterInSearchBox();
    void holdingShiftSearchesOnEveryEnter();
    void shiftReleasedElsewhereDoesNotStick();
    void typedVariantsFindStoredCharacters_data();
    void typedVariantsFindStoredCharacters();
    void optionClickClearsResults_data();
    void optionClickClearsResults();
    void resultClick_data();
    void resultClick();
    void resultDoubleClickCopiesSilently();
    void enteringSearchTab_data();
    void enteringSearchTab();
    void otherTabsLeaveFocusAlone();
    void contextMenuPasteGoesToCaret();
    void returningFromAnotherWindowKeepsCaret();
    void startupTipFindsNothing_data();
    void startupTipFindsNothing();
};

void TestSearchPanel::titleSearch_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Results follow lstDorsel's sorted order, not the index file's, where "C 猫と犬" came first.
    QTest::newRow("one word: list order, duplicates kept")
        << 0 << QStringLiteral("猫")
        << QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫"), QStringLiteral("C 猫と犬")};
    // Each line is a term and every term must be in the title: only "C 猫と犬" has both "犬" and "猫".
    QTest::newRow("two words on two lines")
        << 0 << QStringLiteral("犬\r\n猫") << QStringList {QStringLiteral("C 猫と犬")};
    // Option 1 searches lstDorselFav, the favourites list.
    QTest::newRow("option 1 searches the favourites")
        << 1 << QStringLiteral("金魚") << QStringList {QStringLiteral("G 金魚")};
    QTest::newRow("option 0 does not search the favourites") << 0 << QStringLiteral("金魚") << QStringList {};
    QTest::newRow("option 1 does not search the collection") << 1 << QStringLiteral("犬") << QStringList {};
}

void TestSearchPanel::titleSearch()
{
    QFETCH(int, option);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    test::Sandbox box;
    auto w = openSearchTab(box);
    // The fixture's source lists, in the order the results must follow.
    QCOMPARE(itemTexts(w->lstDorsel),
        (QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫"), QStringLiteral("B 犬"),
            QStringLiteral("C 猫と犬"), QStringLiteral("D 空"), QStringLiteral("E 消えた")}));
    QCOMPARE(itemTexts(w->lstDorselFav), (QStringList {QStringLiteral("A 猫"), QStringLiteral("G 金魚")}));

    // Clicks the option's radio button as a user would, rather than setting it checked.
    QTest::mouseClick(w->optSeek[option], Qt::LeftButton);
    QVERIFY(w->optSeek[option]->isChecked());
    frmMain::setTextOf(w->txtSeek, text);
    // A non-default cursor before the search, so the check afterwards proves the search sets the
    // arrow back.
    w->setCursor(Qt::PointingHandCursor);
    QTest::mouseClick(w->cmdSeek, Qt::LeftButton);

    QCOMPARE(itemTexts(w->lstSeek), expected);
    // SeekTip is a global that reads 1 after a search has run. Tests set it to 0 first to detect
    // whether a search happened at all.
    QCOMPARE(SeekTip, qint16(1));
    // Nothing is chosen for the user: no current row and no selection, so no entry is shown.
    QCOMPARE(w->lstSeek->currentRow(), -1);
    QVERIFY(w->lstSeek->selectionModel()->selectedIndexes().isEmpty());
    // Focus stays on the button that was clicked.
    QCOMPARE(QApplication::focusWidget(), w->cmdSeek);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor); // back to the default pointer
    // The title carries no entry name, because the search loaded nothing.
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel"));
}

// A search after the list has changed looks at the list as it is now.
void TestSearchPanel::searchFollowsTheList_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("data"); // data search, else title search
    QTest::addColumn<QStringList>("expected");
    // Both searches give this list on the small catalogue. "猫" is in those titles, and "（" is in
    // CatA and BothC but not in DogB.
    const QStringList cats {QStringLiteral("A 猫"), QStringLiteral("A 猫"), QStringLiteral("C 猫と犬")};
    for (const bool data : {false, true}) {
        const QString kind = data ? QStringLiteral("data search: ") : QStringLiteral("title search: ");
        // Deleting "C 猫と犬" leaves the two "A 猫" entries.
        QTest::newRow(qPrintable(kind + QStringLiteral("after a delete")))
            << "delete" << data << QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫")};
        // The reload adds "Z 猫" with the picture "（・∀・）", which matches both the title search and
        // the data search.
        QTest::newRow(qPrintable(kind + QStringLiteral("after a reload with a new picture")))
            << "reload" << data << QStringList {cats + QStringList {QStringLiteral("Z 猫")}};
        // Renamed "C 犬", the entry loses "猫" from its title, and the new title has no record for a
        // data search to read.
        QTest::newRow(qPrintable(kind + QStringLiteral("after an entry's text changed")))
            << "rename" << data << QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫")};
    }
}

void TestSearchPanel::searchFollowsTheList()
{
    QFETCH(QString, change);
    QFETCH(bool, data);
    QFETCH(QStringList, expected);
    test::Sandbox box;
    auto w = openSearchTab(box);
    // Calls the click slots directly and returns lstSeek's texts. Yes is scripted first because
    // the data search asks before it starts.
    const auto search = [&] {
        frmMain::setTextOf(w->txtSeek, data ? QStringLiteral("（") : QStringLiteral("猫"));
        if (data) {
            platform::script::answer(platform::Answer::Yes);
            w->cmdSeekEx_Click();
        } else {
            w->cmdSeek_Click();
        }
        return itemTexts(w->lstSeek);
    };
    // The entry to be changed is found once before the change, so its absence afterwards is due to
    // the change.
    QVERIFY(search().contains(QStringLiteral("C 猫と犬")));
    const int row = itemTexts(w->lstDorsel).indexOf(QStringLiteral("C 猫と犬"));
    if (change == QLatin1String("delete")) {
        // The delete is made from tab 1 with the row chosen there; then the search tab is shown
        // again.
        w->sstView->setCurrentIndex(1);
        w->lstDorsel->setCurrentRow(row);
        // Scripts the answer to the delete's confirmation.
        platform::script::answer(platform::Answer::Ok);
        w->mnuDelete_Click();
        w->sstView->setCurrentIndex(3);
    } else if (change == QLatin1String("reload")) {
        // addRecord returns an empty string when the record was added. The reload then rebuilds
        // the list from the files.
        QVERIFY(w->catalogue().addRecord(QStringLiteral("Z 猫"), QStringLiteral("（・∀・）"), false).isEmpty());
        w->mnuReload_Click();
    } else {
        // Changes only the widget's text, with no reload, so a search that read a copy made
        // earlier would still find "猫".
        w->lstDorsel->item(row)->setText(QStringLiteral("C 犬"));
    }
    // Clears the messages the change produced, so they cannot be taken as answers or shown
    // messages of the second search.
    platform::script::takeMessages();
    QCOMPARE(search(), expected);
}

// The titles' signatures are kept beside the list's texts and must stay row
// for row with them, or a title search would pass over titles it should find.
void TestSearchPanel::signaturesFollowTheList_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("signedBefore"); // the signatures made before the change
    for (const bool signedBefore : {true, false}) {
        for (const char *change : {"insert", "remove", "rename", "clear and fill"})
            QTest::addRow("%s%s", change, signedBefore ? ", signed before" : "")
                << QString::fromLatin1(change) << signedBefore;
    }
}

void TestSearchPanel::signaturesFollowTheList()
{
    QFETCH(QString, change);
    QFETCH(bool, signedBefore);
    // A bare QListWidget, with no window, so only the views helpers are exercised.
    QListWidget list;
    list.addItems({QStringLiteral("モナー"), QStringLiteral("ギコ"), QStringLiteral("しぃ")});
    // Either makes signatures now or reads only the texts, so each change is tried with and
    // without signatures existing beforehand.
    if (signedBefore)
        views::entrySignatures(&list);
    else
        views::entryTexts(&list);

    if (change == QLatin1String("insert")) {
        // "𠮷" lies outside the Basic Multilingual Plane and takes two UTF-16 units, so the
        // inserted title's length differs from its character count.
        list.insertItem(1, QStringLiteral("𠮷野家"));
    } else if (change == QLatin1String("remove")) {
        // takeItem hands the item back without deleting it; the delete frees it.
        delete list.takeItem(0);
    } else if (change == QLatin1String("rename")) {
        list.item(2)->setText(QStringLiteral("ぞぬ"));
    } else {
        list.clear();
        list.addItems({QStringLiteral("A"), QStringLiteral("B")});
    }

    // Expected signatures are computed fresh from the current texts with search::signatureOf,
    // independent of anything stored beforehand.
    QList<quint64> expected;
    for (const QString &title : itemTexts(&list))
        expected << search::signatureOf(title);
    QCOMPARE(views::entryTexts(&list), itemTexts(&list));
    QCOMPARE(views::entrySignatures(&list), expected);
    // And a search over them finds what is there now.
    QCOMPARE(
        search::titleSearch(views::entryTexts(&list), {list.item(0)->text()}, &views::entrySignatures(&list)).value(0),
        list.item(0)->text());
}

void TestSearchPanel::emptySearchTextIsRefused_data()
{
    QTest::addColumn<Trigger>("how");
    QTest::newRow("title search button") << Trigger::TitleButton;
    QTest::newRow("data search button") << Trigger::DataButton;
    QTest::newRow("Shift+Enter") << Trigger::ShiftEnter;
}

void TestSearchPanel::emptySearchTextIsRefused()
{
    QFETCH(Trigger, how);
    test::Sandbox box;
    auto w = openSearchTab(box);
    // A first search for "犬" finds "B 犬" and "C 猫と犬", giving results that the refused search must
    // leave in place.
    frmMain::setTextOf(w->txtSeek, QStringLiteral("犬"));
    w->cmdSeek->click();
    const QStringList before = itemTexts(w->lstSeek);
    QCOMPARE(before.size(), 2);

    // SeekTip is reset and the cursor changed so that a search that ran, even without results,
    // would show in either.
    frmMain::setTextOf(w->txtSeek, QString());
    SeekTip = 0;
    w->setCursor(Qt::PointingHandCursor);
    runSearch(w.get(), how);

    QCOMPARE(itemTexts(w->lstSeek), before);
    QCOMPARE(SeekTip, qint16(0));
    QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
    // No message at all: with the data button, even the confirmation is not asked for empty text.
    QVERIFY(platform::script::takeMessages().isEmpty());
    QCOMPARE(w->cmdSeekEx->text(), DataCaption);
    // With Shift+Enter the box stays empty, so no line break was added either.
    QCOMPARE(frmMain::textOf(w->txtSeek), QString());
}

void TestSearchPanel::tabbingIntoResultsChoosesNothing()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("猫"));
    QTest::mouseClick(w->cmdSeek, Qt::LeftButton);
    QCOMPARE(w->lstSeek->count(), 3);
    const QString shownBefore = w->CurrentTitle;

    // Tab from the search button moves focus into lstSeek, as the next check confirms.
    QTest::keyClick(w->cmdSeek, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->lstSeek);
    // Taking focus must not select the first row, or the entry would load and the title change.
    QVERIFY(w->lstSeek->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel"));
    QCOMPARE(w->CurrentTitle, shownBefore);

    // The user's own choice still shows the entry.
    QTest::keyClick(w->lstSeek, Qt::Key_Down);
    QCOMPARE(w->lstSeek->currentRow(), 0);
    // The title is "Kurvel - " followed by the current title.
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - A 猫"));
    QCOMPARE(w->previewText(), CatA);
}

void TestSearchPanel::dataSearchAsksFirst()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("犬"));
    // A title search for "犬" first, so the declined data search has results it must leave as they
    // are.
    w->cmdSeek->click();
    const QStringList before = itemTexts(w->lstSeek);
    SeekTip = 0;
    // Loading an entry before the declined data search lets the later check prove that no entry
    // was fetched.
    w->LoadMojie(QStringLiteral("B 犬"));

    frmMain::setTextOf(w->txtSeek, QStringLiteral("∧＿∧"));
    // Scripts No for the confirmation the data button asks.
    platform::script::answer(Answer::No);
    QTest::mouseClick(w->cmdSeekEx, Qt::LeftButton);

    const QList<platform::Message> asked = platform::script::takeMessages();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text,
        QStringLiteral("この処理はベラヴォーに時間がかかります\r\n"
                       "すべての文字絵をロードし、その中をand検索するためです\r\n"
                       "検索を開始してもよろしいですか？"));
    // An empty caption, which the existing comment takes as the application's own title.
    QVERIFY(asked[0].caption.isEmpty()); // the application's own title
    QCOMPARE(asked[0].buttons, platform::Buttons::YesNo);
    QCOMPARE(asked[0].icon, platform::Icon::None);
    QCOMPARE(asked[0].defaultAnswer, Answer::Yes);

    // Declining leaves results, button caption, SeekTip and current entry unchanged.
    QCOMPARE(itemTexts(w->lstSeek), before);
    QCOMPARE(w->cmdSeekEx->text(), DataCaption);
    QCOMPARE(SeekTip, qint16(0));
    QCOMPARE(w->CurrentTitle, QStringLiteral("B 犬"));
}

void TestSearchPanel::dataSearch_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("lastTitle");
    // "E 消えた" is last in the collection. CurrentTitle still ends there though it has no record,
    // since the search steps through the list's titles in order.
    const QString lastOfCollection = QStringLiteral("E 消えた"); // has no record, still examined last
    // "猫" appears in titles but in no picture, so a data search finds nothing.
    QTest::newRow("a word only in titles is not found")
        << 0 << QStringLiteral("猫") << QStringList {} << lastOfCollection;
    QTest::newRow("words on different lines of one picture")
        << 0 << QStringLiteral("ﾟω\r\n∪・") << QStringList {QStringLiteral("C 猫と犬")} << lastOfCollection;
    QTest::newRow("both entries of a doubled title")
        << 0 << QStringLiteral("∧＿∧") << QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫")}
        << lastOfCollection;
    // Each picture with at least one line break matches; "D 空" is empty, and "E 消えた" has no
    // record.
    QTest::newRow("a lone line break: every picture that has lines")
        << 0 << QStringLiteral("\r\n")
        << QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫"), QStringLiteral("B 犬"),
               QStringLiteral("C 猫と犬")}
        << lastOfCollection;
    // For option 1 the last title examined is "G 金魚", the last favourite.
    QTest::newRow("option 1 reads the favourites' pictures")
        << 1 << QStringLiteral("∧∧") << QStringList {QStringLiteral("A 猫")} << QStringLiteral("G 金魚");
    QTest::newRow("option 0 reads the collection's") << 0 << QStringLiteral("∧∧") << QStringList {} << lastOfCollection;
}

void TestSearchPanel::dataSearch()
{
    QFETCH(int, option);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QString, lastTitle);
    test::Sandbox box;
    auto w = openSearchTab(box);
    QTest::mouseClick(w->optSeek[option], Qt::LeftButton);
    // "B 犬" is loaded first, so the preview check proves the search's fetches leave the preview
    // alone.
    w->LoadMojie(QStringLiteral("B 犬"));
    frmMain::setTextOf(w->txtSeek, text);

    platform::script::answer(Answer::Yes);
    QTest::mouseClick(w->cmdSeekEx, Qt::LeftButton);

    // The one message is the confirmation that Yes answered.
    QCOMPARE(platform::script::takeMessages().size(), 1);
    QCOMPARE(itemTexts(w->lstSeek), expected);
    // The search leaves CurrentTitle on the last title it examined, not on the entry loaded before
    // it.
    QCOMPARE(w->CurrentTitle, lastTitle);
    QCOMPARE(w->previewText(), DogB); // the fetches show nothing
    QCOMPARE(w->cmdSeekEx->text(), DataCaption);
    QCOMPARE(SeekTip, qint16(1));
    // The busy state must be off again once the click returns.
    QVERIFY(!w->isBusy());
    QCOMPARE(w->lstSeek->currentRow(), -1);
}

void TestSearchPanel::dataSearchPaintsItsProgress()
{
    test::Sandbox box;
    QString records, index;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        // Zero-padded to three digits, T000 to T299, so the sorted list order matches the numbers.
        const QString title = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
        // Picture i is "(i mod 7)". A search for "(3)" matches i = 3, 10, …, 297, that is (297 −
        // 3) / 7 + 1 = 43 entries.
        records += QStringLiteral("[MojieName=%1]\r\n(%2)\r\n[END]\r\n").arg(title).arg(i % 7);
        index += title + QStringLiteral("\r\n");
    }
    test::writeBytes(box.path(QStringLiteral("mojidata.txt")), test::sjis(records));
    test::writeBytes(box.path(QStringLiteral("mojiname.txt")), test::sjis(index));
    auto w = box.openMain();
    w->sstView->setCurrentIndex(3);
    // Waits for exposure, because an unexposed button is never painted and the log would stay
    // empty.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->lstDorsel->count(), n);

    // Attached after the window is up. Any paints before the search are idle and busyShots drops
    // them.
    PaintLog log(w.get());
    frmMain::setTextOf(w->txtSeek, QStringLiteral("(3)"));
    platform::script::answer(Answer::Yes);
    QElapsedTimer clock;
    clock.start();
    // click() runs the whole search before returning, so elapsed spans it. Every logged busy paint
    // happened inside the search.
    w->cmdSeekEx->click();
    const qint64 elapsed = clock.elapsed();

    const QList<PaintLog::Shot> shots = log.busyShots();
    QVERIFY(!shots.isEmpty());
    // The first busy paint shows "0/300", before any entry has been counted.
    QCOMPARE(shots.first().caption, QStringLiteral("0/300"));
    // Each busy caption must be "n/300" with n rising strictly and below 300, so no count is
    // painted twice and "300/300" never appears.
    static const QRegularExpression progress(QStringLiteral("^(\\d+)/300$"));
    int previous = -1;
    for (const PaintLog::Shot &s : shots) {
        const QRegularExpressionMatch m = progress.match(s.caption);
        QVERIFY2(m.hasMatch(), qPrintable(s.caption));
        const int i = m.captured(1).toInt();
        QVERIFY(i > previous && i < n);
        previous = i;
    }
    // A modest rate: the first entry, then at most one paint per 100 ms.
    QVERIFY2(shots.size() <= 1 + elapsed / 100, qPrintable(QString::number(shots.size())));
    QCOMPARE(w->cmdSeekEx->text(), DataCaption);
    QCOMPARE(w->lstSeek->count(), 43); // T003, T010, ... every seventh
}

void TestSearchPanel::emptySourceList_data()
{
    QTest::addColumn<Trigger>("how");
    QTest::newRow("title search") << Trigger::TitleButton;
    QTest::newRow("data search") << Trigger::DataButton;
}

void TestSearchPanel::emptySourceList()
{
    QFETCH(Trigger, how);
    test::Sandbox box;
    writeSmallCatalogue(box);
    // An empty favourites file leaves lstDorselFav empty, as the check after opening confirms.
    test::writeBytes(box.path(QStringLiteral("mydata.txt")), QByteArray());
    auto w = box.openMain();
    w->sstView->setCurrentIndex(3);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->lstDorselFav->count(), 0);
    QTest::mouseClick(w->optSeek[1], Qt::LeftButton);
    w->LoadMojie(QStringLiteral("B 犬"));
    // A lone line break matches any picture with lines, so zero results can come only from the
    // empty list.
    frmMain::setTextOf(w->txtSeek, QStringLiteral("\r\n"));

    PaintLog log(w.get());
    platform::script::answer(Answer::Yes);
    runSearch(w.get(), how);

    QCOMPARE(w->lstSeek->count(), 0);
    QCOMPARE(SeekTip, qint16(1));
    QCOMPARE(w->cmdSeekEx->text(), DataCaption);
    // No busy paint at all, so with nothing to examine not even a "0/…" caption was shown.
    QVERIFY(log.busyShots().isEmpty()); // no progress caption was shown
    // Nothing was fetched, so the entry loaded before stays current.
    QCOMPARE(w->CurrentTitle, QStringLiteral("B 犬"));
    QVERIFY(!w->isBusy());
}

void TestSearchPanel::enterInSearchBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("searched");
    QTest::newRow("Shift+Enter searches and breaks no line")
        << int(Qt::Key_Return) << int(Qt::ShiftModifier) << QStringLiteral("猫") << true;
    // The keypad's Enter arrives as Key_Enter with KeypadModifier set beside Shift.
    QTest::newRow("Shift with the keypad's Enter")
        << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier) << QStringLiteral("猫") << true;
    // The caret sits after "猫", so the break lands at the end. textOf reports it as "\r\n".
    QTest::newRow("Enter alone breaks the line")
        << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("猫\r\n") << false;
}

void TestSearchPanel::enterInSearchBox()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, textAfter);
    QFETCH(bool, searched);
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("猫"));
    w->txtSeek->setFocus();
    // Position 1 is just after the one-character text.
    putCaret(w->txtSeek, 1);
    SeekTip = 0;
    // The test counts one model reset of lstSeek per search that ran.
    QSignalSpy searches(w->lstSeek->model(), &QAbstractItemModel::modelReset);

    QTest::keyClick(w->txtSeek, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(frmMain::textOf(w->txtSeek), textAfter);
    QCOMPARE(searches.size(), searched ? 1 : 0);
    QCOMPARE(SeekTip, qint16(searched ? 1 : 0));
    const QStringList found = searched
        ? QStringList {QStringLiteral("A 猫"), QStringLiteral("A 猫"), QStringLiteral("C 猫と犬")}
        : QStringList {};
    QCOMPARE(itemTexts(w->lstSeek), found);
    // Focus stays in the search box whether or not a search ran.
    QCOMPARE(QApplication::focusWidget(), w->txtSeek);
    QCOMPARE(w->lstSeek->currentRow(), -1);
}

void TestSearchPanel::holdingShiftSearchesOnEveryEnter()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("犬"));
    w->txtSeek->setFocus();
    putCaret(w->txtSeek, 1);
    QSignalSpy searches(w->lstSeek->model(), &QAbstractItemModel::modelReset);

    // Shift is pressed once and held. Two Return press-and-release pairs with Shift follow, then
    // Shift is released; the last argument false marks none as auto-repeat.
    QTest::simulateEvent(w->txtSeek, true, Qt::Key_Shift, Qt::NoModifier, QString(), false);
    for (int i = 0; i < 2; ++i) {
        QTest::simulateEvent(w->txtSeek, true, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), false);
        QTest::simulateEvent(w->txtSeek, false, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), false);
    }
    QTest::simulateEvent(w->txtSeek, false, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);

    // Both Returns search and neither adds a line break. "犬" finds "B 犬" and "C 猫と犬".
    QCOMPARE(searches.size(), 2);
    QCOMPARE(frmMain::textOf(w->txtSeek), QStringLiteral("犬"));
    QCOMPARE(itemTexts(w->lstSeek), (QStringList {QStringLiteral("B 犬"), QStringLiteral("C 猫と犬")}));
}

void TestSearchPanel::shiftReleasedElsewhereDoesNotStick()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("犬"));
    w->txtSeek->setFocus();
    SeekTip = 0;
    QSignalSpy searches(w->lstSeek->model(), &QAbstractItemModel::modelReset);

    // Shift goes down in the search box; focus then moves to the preview, which alone sees Shift
    // released.
    QTest::simulateEvent(w->txtSeek, true, Qt::Key_Shift, Qt::NoModifier, QString(), false);
    QTest::mouseClick(w->txtPreview->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w->txtPreview);
    QTest::simulateEvent(w->txtPreview, false, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);
    QTest::mouseClick(w->txtSeek->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w->txtSeek);
    // Ctrl+End moves the caret to the end, so a line break added by Return lands after "犬".
    QTest::keyClick(w->txtSeek, Qt::Key_End, Qt::ControlModifier);

    // A plain Return, sent without the Shift modifier, must break the line; a box that still took
    // Shift as held would search instead.
    QTest::keyClick(w->txtSeek, Qt::Key_Return);

    QCOMPARE(frmMain::textOf(w->txtSeek), QStringLiteral("犬\r\n"));
    QCOMPARE(searches.size(), 0);
    QCOMPARE(SeekTip, qint16(0));
    QCOMPARE(w->lstSeek->count(), 0);
}

void TestSearchPanel::typedVariantsFindStoredCharacters_data()
{
    QTest::addColumn<Trigger>("how");
    QTest::addColumn<QString>("typed");
    QTest::newRow("wave dash in a title") << Trigger::ShiftEnter << QStringLiteral("波〜");
    QTest::newRow("wave dash in a picture") << Trigger::DataButton << QStringLiteral("〜ｻﾞﾌﾞ");
}

void TestSearchPanel::typedVariantsFindStoredCharacters()
{
    QFETCH(Trigger, how);
    QFETCH(QString, typed);
    test::Sandbox box;
    // The sandbox's default catalogue. The test appends its own record and index line and reloads
    // through the menu action.
    auto w = box.openMain();
    w->sstView->setCurrentIndex(3);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Stored text decoded from CP932 holds the full-width tilde U+FF5E.
    QFile data(box.path(QStringLiteral("mojidata.txt")));
    QVERIFY(data.open(QIODevice::Append));
    data.write(test::sjis(QStringLiteral("[MojieName=波～線]\r\n～～～ｻﾞﾌﾞｰﾝ\r\n[END]\r\n")));
    data.close();
    QFile index(box.path(QStringLiteral("mojiname.txt")));
    QVERIFY(index.open(QIODevice::Append));
    index.write(test::sjis(QStringLiteral("波～線\r\n")));
    index.close();
    w->action(QStringLiteral("mnuReload"))->trigger();
    // Confirms the reload picked up the new title before searching for it.
    QVERIFY(!w->lstDorsel->findItems(QStringLiteral("波～線"), Qt::MatchExactly).isEmpty());

    frmMain::setTextOf(w->txtSeek, QString());
    w->txtSeek->setFocus();
    // The typed text uses U+301C where the stored title and picture have U+FF5E. The search must
    // match them to each other.
    typeCommitted(w->txtSeek, typed); // U+301C, as input methods here type it
    QCOMPARE(frmMain::textOf(w->txtSeek), typed);
    platform::script::answer(Answer::Yes);
    runSearch(w.get(), how);

    QCOMPARE(itemTexts(w->lstSeek), QStringList {QStringLiteral("波～線")});
    // Only the search matches the variants; the box's text is not rewritten.
    QCOMPARE(frmMain::textOf(w->txtSeek), typed); // the box keeps what was typed
}

void TestSearchPanel::optionClickClearsResults_data()
{
    QTest::addColumn<int>("option");
    QTest::newRow("the other option") << 1;
    // A click on a radio button that is already checked leaves it checked and emits no toggled
    // signal. This row therefore needs clearing to follow the click itself.
    QTest::newRow("the option already selected") << 0;
}

void TestSearchPanel::optionClickClearsResults()
{
    QFETCH(int, option);
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("猫"));
    w->cmdSeek->click();
    QCOMPARE(w->lstSeek->count(), 3);

    QTest::mouseClick(w->optSeek[option], Qt::LeftButton);

    QVERIFY(w->optSeek[option]->isChecked());
    QCOMPARE(w->lstSeek->count(), 0);
}

void TestSearchPanel::resultClick_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("preview");
    QTest::newRow("option 0 shows the collection's picture")
        << 0 << QStringLiteral("猫") << QStringLiteral("A 猫") << CatA;
    QTest::newRow("option 1 shows the favourite of the same title")
        << 1 << QStringLiteral("猫") << QStringLiteral("A 猫") << FavCatA;
    // "E 消えた" has no record, so the click changes title and CurrentTitle but leaves DogB in the
    // preview.
    QTest::newRow("no record: caption changes, preview stays")
        << 0 << QStringLiteral("消えた") << QStringLiteral("E 消えた") << DogB;
}

void TestSearchPanel::resultClick()
{
    QFETCH(int, option);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, preview);
    test::Sandbox box;
    auto w = openSearchTab(box);
    QTest::mouseClick(w->optSeek[option], Qt::LeftButton);
    frmMain::setTextOf(w->txtSeek, text);
    w->cmdSeek->click();
    QCOMPARE(w->lstSeek->text(0), title);
    // "B 犬" is loaded after the search, so the caption log starts from a known current title.
    w->LoadMojie(QStringLiteral("B 犬"));

    // Attached after that load, so only the click's title change is logged.
    CaptionLog captions(w.get());
    clickEntry(w->lstSeek, 0);

    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + title);
    // At the first title change CurrentTitle was still "B 犬": the caption is set before the entry
    // is looked up.
    QCOMPARE(captions.currentTitleAtChange.value(0), QStringLiteral("B 犬")); // caption first, lookup after
    QCOMPARE(w->CurrentTitle, title);
    QCOMPARE(w->previewText(), preview);
}

void TestSearchPanel::resultDoubleClickCopiesSilently()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("猫"));
    w->cmdSeek->click();
    // A sentinel, so the clipboard check proves the double-click copied something.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // Row 2 is "C 猫と犬", since the results are A 猫, A 猫, C 猫と犬. A click comes before the
    // double-click, as in a real double-click.
    clickEntry(w->lstSeek, 2);
    QTest::mouseDClick(w->lstSeek->viewport(), Qt::LeftButton, {}, entryCentre(w->lstSeek, 2));

    QCOMPARE(w->previewText(), BothC);
    QCOMPARE(QApplication::clipboard()->text(), BothC);
    // The copy is reported in the status panel, with no message box shown.
    QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("「C 猫と犬」をクリップボードにコピーしました"));
    QVERIFY(platform::script::takeMessages().isEmpty());
}

void TestSearchPanel::enteringSearchTab_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the search tab") << QStringLiteral("tab");
    QTest::newRow("menu command") << QStringLiteral("menu");
    QTest::newRow("F3") << QStringLiteral("F3");
    QTest::newRow("Ctrl+Tab from the favourites tab") << QStringLiteral("Ctrl+Tab");
}

void TestSearchPanel::enteringSearchTab()
{
    QFETCH(QString, how);
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("猫\r\n犬"));
    putCaret(w->txtSeek, 1);
    // The search page last had the focus on a button, which switching back
    // to the page would restore.
    w->cmdSeek->setFocus();
    // Tab 2 is the favourites tab, whose list takes the focus before the search tab is entered.
    w->sstView->setCurrentIndex(2);
    w->lstDorselFav->setFocus();
    QCOMPARE(QApplication::focusWidget(), w->lstDorselFav);

    if (how == QLatin1String("tab")) {
        QTabBar *bar = w->sstView->tabBar();
        // Clicks the centre of the search tab's rectangle on the tab bar.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    } else if (how == QLatin1String("menu")) {
        w->action(QStringLiteral("mnuSeek"))->trigger();
    } else if (how == QLatin1String("F3")) {
        // F3 is sent to the favourites list that has the focus.
        QTest::keyClick(w->lstDorselFav, Qt::Key_F3);
    } else {
        // Ctrl+Tab moves from tab 2 to the next tab, the search tab.
        QTest::keyClick(w->lstDorselFav, Qt::Key_Tab, Qt::ControlModifier);
    }

    QCOMPARE(w->sstView->currentIndex(), 3);
    // QTRY lets the event loop run, so focus given a step later still counts.
    QTRY_COMPARE(QApplication::focusWidget(), w->txtSeek);
    const QTextCursor c = w->txtSeek->textCursor();
    // The whole text is selected, from 0 to its end.
    QCOMPARE(c.selectionStart(), 0);
    QCOMPARE(c.selectionEnd(), w->txtSeek->toPlainText().size());
    // So typing replaces the earlier words.
    QTest::keyClicks(w->txtSeek, QStringLiteral("abc"));
    QCOMPARE(frmMain::textOf(w->txtSeek), QStringLiteral("abc"));
}

void TestSearchPanel::otherTabsLeaveFocusAlone()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    QTest::mouseClick(w->txtPreview->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w->txtPreview);

    QTabBar *bar = w->sstView->tabBar();
    // Switches to tab 1 by clicking its tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());

    QCOMPARE(w->sstView->currentIndex(), 1);
    // Moving to a tab other than the search tab leaves the focus where the user put it.
    QCOMPARE(QApplication::focusWidget(), w->txtPreview);
}

void TestSearchPanel::contextMenuPasteGoesToCaret()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("abc\r\ndef"));
    w->txtSeek->setFocus();
    // The caret goes after "ab"; the paste must land there, not at the point clicked for the menu.
    putCaret(w->txtSeek, 2);
    QApplication::clipboard()->setText(QStringLiteral("XYZ"));

    // A point near the top left of the viewport, on the first line but away from the caret.
    const QPoint at(5, 5);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w->txtSeek->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w->txtSeek->viewport(), &menuEvent);
    // The menu must be up as the active popup before its action can be clicked. QTRY polls while
    // the event loop runs.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // The paste action is found by its object name. QVERIFY stops the test if the menu has none by
    // that name.
    QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // "abc" with the caret at 2 becomes "ab" + "XYZ" + "c", and the second line is untouched.
    QCOMPARE(frmMain::textOf(w->txtSeek), QStringLiteral("abXYZc\r\ndef"));
}

void TestSearchPanel::returningFromAnotherWindowKeepsCaret()
{
    test::Sandbox box;
    auto w = openSearchTab(box);
    frmMain::setTextOf(w->txtSeek, QStringLiteral("abc\r\ndef"));
    w->txtSeek->setFocus();
    putCaret(w->txtSeek, 2);

    // A plain top-level widget takes activation away from the main window.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    // Coming back restores the caret at 2 with no selection, unlike entering the search tab, which
    // selects the whole text.
    QCOMPARE(QApplication::focusWidget(), w->txtSeek);
    QVERIFY(!w->txtSeek->textCursor().hasSelection());
    QCOMPARE(w->txtSeek->textCursor().position(), 2);
}

void TestSearchPanel::startupTipFindsNothing_data()
{
    QTest::addColumn<Trigger>("how");
    QTest::newRow("title search") << Trigger::TitleButton;
    QTest::newRow("data search") << Trigger::DataButton;
}

void TestSearchPanel::startupTipFindsNothing()
{
    QFETCH(Trigger, how);
    test::Sandbox box; // the sample catalogue: ordinary titles and pictures
    auto w = box.openMain();
    w->sstView->setCurrentIndex(3);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The box opens with a tip text of six lines.
    const QStringList tip = frmMain::textOf(w->txtSeek).split(QStringLiteral("\r\n"));
    QCOMPARE(tip.size(), 6);
    QCOMPARE(tip.first(), QStringLiteral("検索したい文字を改行区切りで列挙してください。"));
    QVERIFY(w->lstDorsel->count() > 0);

    // Yes is scripted for the data search's confirmation. The title search does not ask.
    platform::script::answer(Answer::Yes);
    runSearch(w.get(), how);

    // Searching the tip's own lines finds nothing in the sample catalogue, yet SeekTip shows that
    // a search ran.
    QCOMPARE(w->lstSeek->count(), 0);
    QCOMPARE(SeekTip, qint16(1));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
