// The menu bar, the toolbar and the help commands of the real main window:
// every caption, key and tooltip, and that each item reaches its command.
#include "core/aplMain.h"
#include "core/codec.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/frmSetting.h"
#include "ui/platform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace kurvel;
using namespace kurvel::test;
namespace script = kurvel::platform::script;

namespace {

// One expected menu item. menu is the object name of the QMenu that holds it, and name is the
// action's object name, which also serves as the data tag and the handler name in the tests below.
struct MenuRow {
    const char *menu;
    const char *name;
    const char *caption; // "-": a separator
    const char *shortcut; // portable text, "" for none
};

// Rows within a menu are in the order their actions must appear, separators included. Paste is
// bound to Ctrl+W; ctrlVIsNoMenuShortcut checks that no action takes Ctrl+V.
const MenuRow MenuTable[] = {
    {"mnuF", "mnuNewSave", "新規登録(&N)", "Ctrl+N"},
    {"mnuF", "mnuReload", "文字絵データのリロード(&R)", "F5"},
    {"mnuF", "mnuTitleIndex", "タイトルインデックスの再構築(&T)", ""},
    {"mnuF", "mnuAppend", "外部データの追加(&A)", ""},
    {"mnuF", "mnuAppendFolder", "フォルダから取り込み...", ""},
    {"mnuF", "mnuExport", "テンプレートに書き出し(&E)...", ""},
    {"mnuF", "mnuDelete", "選択データの削除(&D)", "Del"},
    {"mnuF", "mnuSeek", "文字絵データの検索(&S)", "F3"},
    {"mnuF", "mnuh01", "-", ""},
    {"mnuF", "mnuQuit", "終了(&Q)", ""},
    {"mnuE", "mnuCopy", "コピー(&C)", "Ctrl+C"},
    {"mnuE", "mnuCut", "切り取り(&X)", "Ctrl+X"},
    {"mnuE", "mnuPaste", "張り付け(&V)", "Ctrl+W"},
    {"mnuE", "mnuh02", "-", ""},
    {"mnuE", "mnuAllCopy", "すべてコピー(&A)", "Ctrl+A"},
    {"mnuS", "mnuOption", "オプション(&O)", ""},
    {"mnuh", "mnuWeb", "サポートページへ移動(&W)", ""},
    {"mnuh", "mnuMail", "作者にメールを送る(&M)", ""},
    {"mnuh", "mnuh03", "-", ""},
    {"mnuh", "mnuAbout", "バージョン情報(&A)", ""},
};

// key is at once the suffix of the action's object name after "tlbSystem_", the action's data, the
// argument tlbSystem_ButtonClick takes and the name of its icon files. handler names the menu item
// whose effect the button must produce.
struct ToolRow {
    const char *key; // "": a separator
    const char *tip;
    const char *handler;
};

// Twelve entries, with separators at positions 0, 5 and 10. toolbarButtons_data loops over exactly
// 12 positions, and toolbarButtons expects 12 actions, so the table and those counts must change
// together.
const ToolRow ToolTable[] = {
    {"", "", ""},
    {"SAVE", "新規保存", "mnuNewSave"},
    {"RELOAD", "文字絵データのリロード", "mnuReload"},
    {"TITLEINDEX", "タイトルインデックスの再構築", "mnuTitleIndex"},
    {"DEL", "選択データの削除", "mnuDelete"},
    {"", "", ""},
    {"COPY", "コピー", "mnuCopy"},
    {"CUT", "切り取り", "mnuCut"},
    {"PASTE", "張り付け", "mnuPaste"},
    {"ALLCOPY", "すべてコピー", "mnuAllCopy"},
    {"", "", ""},
    {"SETTING", "設定", "mnuOption"},
};

// Its lines are joined with CR LF, and it is compared exactly against both the recorded message
// and the text of the real message box.
const QString VersionText
    = QStringLiteral("Kurvel\r\nVer. 1.10\r\nCopyright (C) 2026 The Kurvel developers. All rights reserved.");

// Turns the UTF-8 literals of the tables into QString; QLatin1String would garble their Japanese
// text.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Closes a dialog the way its close box does and lets it be deleted.
template<class T> void closeDialog()
{
    if (T *d = shownDialog<T>())
        d->close();
    // Only DeferredDelete events are sent, to any receiver, so the closed dialog is deleted before
    // the caller checks the main window, and other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Linear search that returns the first row whose text matches exactly, or -1 when no row does;
// tests check for -1 to show an entry is gone.
int rowOf(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

// Everything a command could change, to show that nothing did.
struct Snapshot {
    // Item texts of lstDorsel in order, so an added, removed or renamed entry changes the
    // snapshot.
    QStringList list;
    // Index of the tab sstView is showing.
    int viewTab;
    QString preview;
    QString clipboard;
    QString status;
    // Raw bytes of the data file and of the index file, so any write to either one counts as a
    // change.
    QByteArray data;
    QByteArray index;
    // The main window is disabled while one of its modal dialogs is open, so this catches a dialog
    // that was opened.
    bool enabled;
    // Object names of the visible top-level windows, sorted so that the order topLevelWidgets
    // returns them in does not matter.
    QStringList windows;

    static Snapshot of(const frmMain &w, const Sandbox &box)
    {
        QStringList windows;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                windows << t->objectName();
        windows.sort();
        return {itemTexts(w.lstDorsel), w.sstView->currentIndex(), w.previewText(),
            QGuiApplication::clipboard()->text(), w.stbStatusPanel->text(),
            readBytes(box.path(QStringLiteral("mojidata.txt"))), readBytes(box.path(QStringLiteral("mojiname.txt"))),
            w.isEnabled(), windows};
    }
    // The defaulted comparison compares every member, so a change in any one of them makes two
    // snapshots differ.
    bool operator==(const Snapshot &) const = default;
};

// Fires a command by some route and checks that the named handler ran, by an
// effect only that handler has.
void expectHandler(const QString &handler, Sandbox &box, frmMain &w, const std::function<void()> &fire)
{
    // Messages and URLs recorded earlier are taken and dropped, so the checks below see only what
    // fire produces.
    script::takeMessages();
    script::takeUrls();
    auto *clip = QGuiApplication::clipboard();
    // While the new record dialog is open the main window must be disabled; after the dialog is
    // closed it must be enabled again.
    if (handler == QLatin1String("mnuNewSave")) {
        fire();
        QVERIFY2(shownDialog<frmSave>(), "the new record dialog is open");
        QVERIFY(!w.isEnabled());
        closeDialog<frmSave>();
        QVERIFY(w.isEnabled());
    } else if (handler == QLatin1String("mnuReload")) {
        // Only a reload reads the index file again.
        QByteArray index = readBytes(box.path(QStringLiteral("mojiname.txt")));
        // Appends a title in Shift JIS with a CR LF line end to the index file. Only a reload can
        // put that title into both the list and the tree.
        writeBytes(box.path(QStringLiteral("mojiname.txt")), index + sjis(QStringLiteral("読み直しの印\r\n")));
        fire();
        QVERIFY(rowOf(w.lstDorsel, QStringLiteral("読み直しの印")) >= 0);
        QVERIFY(pictureNode(w.tvwDorsel, QStringLiteral("読み直しの印")));
        // Puts the original index bytes back, so the appended title does not outlive this check.
        writeBytes(box.path(QStringLiteral("mojiname.txt")), index);
    } else if (handler == QLatin1String("mnuTitleIndex")) {
        // Replaces the index with a stale title. The command must rewrite the file as the list's
        // titles joined by CR LF with a trailing CR LF, and must include a title that the stale
        // file did not have.
        writeBytes(box.path(QStringLiteral("mojiname.txt")), sjis(QStringLiteral("古い索引\r\n")));
        fire();
        const QString written = codec::decode(readBytes(box.path(QStringLiteral("mojiname.txt"))));
        QCOMPARE(written, itemTexts(w.lstDorsel).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QVERIFY(written.contains(QStringLiteral("猫の挨拶\r\n")));
    } else if (handler == QLatin1String("mnuAppend")) {
        // The import file sits outside the data directory and holds one ASCII record. Its path is
        // given to script::fileName before the command runs. The command must show no message,
        // list the new title and append the record's body and end marker to the data file.
        const QString file = box.dataDir() + QStringLiteral("/../import.txt");
        writeBytes(file, QByteArrayLiteral("[MojieName=Added picture]\r\n(-_-)zzz\r\n[END]\r\n"));
        script::fileName(file);
        fire();
        QVERIFY(script::takeMessages().isEmpty());
        QVERIFY(rowOf(w.lstDorsel, QStringLiteral("Added picture")) >= 0);
        QVERIFY(readBytes(box.path(QStringLiteral("mojidata.txt"))).contains("(-_-)zzz\r\n[END]\r\n"));
    } else if (handler == QLatin1String("mnuAppendFolder")) {
        // The folder import takes a .mlt file and titles its picture with the file's base name
        // followed by " #1". The picture is stored in the data file followed by a CR LF and the
        // end marker.
        const QString folder = box.dataDir() + QStringLiteral("/../取り込み");
        QDir().mkpath(folder);
        writeBytes(folder + QStringLiteral("/猫.mlt"), sjis(QStringLiteral("(=ﾟωﾟ)ﾉ")));
        script::directory(folder);
        fire();
        QVERIFY(rowOf(w.lstDorsel, QStringLiteral("猫 #1")) >= 0);
        QVERIFY(readBytes(box.path(QStringLiteral("mojidata.txt"))).contains(sjis(QStringLiteral("(=ﾟωﾟ)ﾉ\r\n[END]"))));
    } else if (handler == QLatin1String("mnuExport")) {
        // The export writes one block per list entry with "\r\n[SPLIT]\r\n" between blocks, so
        // three entries give two separators.
        w.sstView->setCurrentIndex(1);
        const QString file = box.dataDir() + QStringLiteral("/../書き出し.mlt");
        script::fileName(file);
        fire();
        const QByteArray written = readBytes(file);
        QCOMPARE(written.count("\r\n[SPLIT]\r\n"), w.lstDorsel->count() - 1);
        // The picture of 木 is searched for with its last two characters dropped, so the check does
        // not depend on how an exported block ends.
        QVERIFY(written.contains(sjis(w.GetMojie(QStringLiteral("木")).chopped(2))));
    } else if (handler == QLatin1String("mnuDelete")) {
        w.sstView->setCurrentIndex(1);
        w.lstDorsel->setCurrentRow(rowOf(w.lstDorsel, QStringLiteral("家")));
        // Ok is queued for the confirmation, which must be asked exactly once with the fixed text;
        // then 家 must be gone from both the list and the data file.
        script::answer(platform::Answer::Ok);
        fire();
        const QList<platform::Message> asked = script::takeMessages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("この操作は取り消せません\r\n続行してもよろしいですか？"));
        QCOMPARE(rowOf(w.lstDorsel, QStringLiteral("家")), -1);
        QVERIFY(!readBytes(box.path(QStringLiteral("mojidata.txt"))).contains(sjis(QStringLiteral("[MojieName=家]"))));
    } else if (handler == QLatin1String("mnuSeek")) {
        // Starting from tab 0, the search command must switch to tab 3 and give the search box the
        // focus.
        w.sstView->setCurrentIndex(0);
        fire();
        QCOMPARE(w.sstView->currentIndex(), 3);
        QCOMPARE(w.focusWidget(), w.txtSeek);
    } else if (handler == QLatin1String("mnuQuit")) {
        // The path contains spaces. The stored values are read back with QSettings straight from
        // the INI file, and all four placement keys must be present.
        MojiePath = QStringLiteral("/home/user/絵 の 置き場");
        TreeMulti = 1;
        fire();
        QVERIFY(w.isUnloaded());
        QVERIFY(!w.isVisible());
        QSettings stored(box.settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Setting/MojiePath")).toString(), MojiePath);
        QCOMPARE(stored.value(QStringLiteral("Setting/TreeMulti")).toString(), QStringLiteral("1"));
        QCOMPARE(stored.value(QStringLiteral("Version/Version")).toString(), QStringLiteral("1.10"));
        for (const char *key : {"Pos/MainX", "Pos/MainY", "Pos/MainW", "Pos/MainH"})
            QVERIFY2(stored.contains(QLatin1String(key)), key);
    } else if (handler == QLatin1String("mnuCopy") || handler == QLatin1String("mnuCut")) {
        // Selection positions count each line end as one character, so 1 to 7 of "ab\ncd\nef" is
        // "b\ncd\ne". The clipboard must get it with CR LF line ends, and a cut leaves "af".
        w.setPreviewText(QStringLiteral("ab\r\ncd\r\nef"));
        selectText(w.txtPreview, 1, 7);
        clip->setText(QStringLiteral("前の中身"));
        fire();
        QCOMPARE(clip->text(), QStringLiteral("b\r\ncd\r\ne"));
        QCOMPARE(w.previewText(),
            handler == QLatin1String("mnuCut") ? QStringLiteral("af") : QStringLiteral("ab\r\ncd\r\nef"));
    } else if (handler == QLatin1String("mnuPaste")) {
        // The selection from 1 to 1 is empty, so the paste inserts the clipboard text after "a"
        // and leaves the clipboard as it was.
        w.setPreviewText(QStringLiteral("ab"));
        selectText(w.txtPreview, 1, 1);
        clip->setText(QStringLiteral("貼\r\n付"));
        fire();
        QCOMPARE(w.previewText(), QStringLiteral("a貼\r\n付b"));
        QCOMPARE(clip->text(), QStringLiteral("貼\r\n付"));
    } else if (handler == QLatin1String("mnuAllCopy")) {
        // Copying all puts the whole preview of the chosen entry on the clipboard and names that
        // entry in the status panel.
        w.sstView->setCurrentIndex(1);
        w.lstDorsel->setCurrentRow(rowOf(w.lstDorsel, QStringLiteral("木")));
        QVERIFY(!w.previewText().isEmpty());
        clip->setText(QStringLiteral("前の中身"));
        fire();
        QCOMPARE(clip->text(), w.previewText());
        QCOMPARE(w.stbStatusPanel->text(), QStringLiteral("「木」をクリップボードにコピーしました"));
    } else if (handler == QLatin1String("mnuOption")) {
        fire();
        QVERIFY2(shownDialog<frmSetting>(), "the settings dialog is open");
        QVERIFY(!w.isEnabled());
        closeDialog<frmSetting>();
        QVERIFY(w.isEnabled());
    } else if (handler == QLatin1String("mnuWeb") || handler == QLatin1String("mnuMail")) {
        // Fired twice: both calls must record URLs, and the two must be equal. The web item opens
        // an https URL with a host, and the mail item opens a mailto URL with an @ in its path.
        fire();
        fire(); // nothing is remembered: each time opens again
        const QList<QUrl> urls = script::takeUrls();
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls[0], urls[1]);
        QVERIFY(urls[0].isValid());
        if (handler == QLatin1String("mnuWeb")) {
            QCOMPARE(urls[0].scheme(), QStringLiteral("https"));
            QVERIFY(!urls[0].host().isEmpty());
        } else {
            QCOMPARE(urls[0].scheme(), QStringLiteral("mailto"));
            QVERIFY(urls[0].path().contains(QLatin1Char('@')));
        }
    } else if (handler == QLatin1String("mnuAbout")) {
        fire();
        const QList<platform::Message> shown = script::takeMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, VersionText);
    } else {
        // A handler that is missing from this chain fails the test, so a new table row must come
        // with a matching effect here.
        QFAIL(qPrintable(QStringLiteral("no effect known for ") + handler));
    }
    // Only the web and mail items open URLs, and their branch has already taken them, so any URL
    // left here was opened by the wrong command.
    QVERIFY(script::takeUrls().isEmpty());
}

// Brings the window up for real keyboard input.
bool activate(frmMain &w)
{
    // Shortcuts and key clicks need an active window. The result is false when the window is not
    // activated in time, and callers check it with QVERIFY.
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Puts the focus on the list or tree of the tab showing, as a user browsing would.
void focusBrowsingPane(frmMain &w)
{
    // Takes the first item view found inside the current tab page; when the page has none, the
    // focus stays where it is.
    if (auto *view = w.sstView->currentWidget()->findChild<QAbstractItemView *>())
        view->setFocus(Qt::OtherFocusReason);
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void topLevelMenus();
    void menuItems_data();
    void menuItems();
    void menuItemReachesHandler_data();
    void menuItemReachesHandler();
    void shortcutReachesHandler_data();
    void shortcutReachesHandler();
    void ctrlVIsNoMenuShortcut();
    void toolbarButtons_data();
    void toolbarButtons();
    void toolbarButtonReachesHandler_data();
    void toolbarButtonReachesHandler();
    void dispatchIgnoresOtherKeys_data();
    void dispatchIgnoresOtherKeys();
    void missingDataLeavesSettingsAndHelp_data();
    void missingDataLeavesSettingsAndHelp();
    void versionBox();
    void editingKeysInTextBoxes_data();
    void editingKeysInTextBoxes();
    void quitWritesTheSettings();
    void japaneseInputInTextBoxes_data();
    void japaneseInputInTextBoxes();
    void qtTextsInTheLocalesLanguage_data();
    void qtTextsInTheLocalesLanguage();
    void previewMenu_data();
    void previewMenu();
};

// Qt Test runs this before every test function run. Clearing the clipboard keeps text left by an
// earlier test from passing a clipboard check.
void TestShell::init()
{
    QGuiApplication::clipboard()->clear();
}

// Checks the four menus on the bar by object name, caption, enabled and visible state, then checks
// that each menu's actions match its table rows in order, separators included.
void TestShell::topLevelMenus()
{
    Sandbox box;
    auto w = box.openMain();
    const QList<QAction *> bar = w->menuBar()->actions();
    const QStringList names
        = {QStringLiteral("mnuF"), QStringLiteral("mnuE"), QStringLiteral("mnuS"), QStringLiteral("mnuh")};
    const QStringList captions = {QStringLiteral("ファイル(&F)"), QStringLiteral("編集(&E)"),
        QStringLiteral("設定(&S)"), QStringLiteral("ヘルプ(&H)")};
    QCOMPARE(bar.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(bar[i]->menu());
        QCOMPARE(bar[i]->menu()->objectName(), names[i]);
        QCOMPARE(bar[i]->text(), captions[i]);
        QVERIFY(bar[i]->isEnabled());
        QVERIFY(bar[i]->isVisible());
    }
    // Each menu holds exactly its items of the table, in order.
    for (const QString &menu : names) {
        QStringList expected;
        for (const MenuRow &r : MenuTable)
            if (menu == QLatin1String(r.menu))
                expected << QLatin1String(r.name);
        QStringList actual;
        for (const QAction *a : w->findChild<QMenu *>(menu)->actions()) {
            QVERIFY(!a->menu()); // no nested submenus
            actual << a->objectName();
        }
        QCOMPARE(actual, expected);
    }
}

void TestShell::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    for (const MenuRow &r : MenuTable)
        QTest::newRow(r.name) << u(r.menu) << u(r.caption) << u(r.shortcut);
}

void TestShell::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    Sandbox box;
    auto w = box.openMain();
    // The data tag is the action's object name, because menuItems_data tags each row with
    // MenuRow::name.
    QAction *a = w->action(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(a);
    QVERIFY(w->findChild<QMenu *>(menu)->actions().contains(a));
    QCOMPARE(a->isSeparator(), caption == QLatin1String("-"));
    if (!a->isSeparator())
        QCOMPARE(a->text(), caption);
    // PortableText spells the key as in the table on every platform, and an action without a
    // shortcut gives the empty string. With at most one shortcut allowed, this one key is the only
    // key the action has.
    QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
    QVERIFY(a->shortcuts().size() <= 1);
    QVERIFY(a->isEnabled());
    QVERIFY(a->isVisible());
    QVERIFY(!a->isChecked());
}

void TestShell::menuItemReachesHandler_data()
{
    QTest::addColumn<QString>("handler");
    // Separators have no handler, so they get no row here.
    for (const MenuRow &r : MenuTable)
        if (QLatin1String(r.caption) != QLatin1String("-"))
            QTest::newRow(r.name) << u(r.name);
}

void TestShell::menuItemReachesHandler()
{
    QFETCH(QString, handler);
    Sandbox box;
    auto w = box.openMain();
    QAction *a = w->action(handler);
    QVERIFY(a);
    expectHandler(handler, box, *w, [&] { a->trigger(); });
}

void TestShell::shortcutReachesHandler_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QKeySequence>("keys");
    // Only rows with a shortcut are used, and each row is tagged by its key text.
    for (const MenuRow &r : MenuTable)
        if (*r.shortcut)
            QTest::newRow(r.shortcut) << u(r.name)
                                      << QKeySequence::fromString(u(r.shortcut), QKeySequence::PortableText);
}

void TestShell::shortcutReachesHandler()
{
    QFETCH(QString, handler);
    QFETCH(QKeySequence, keys);
    Sandbox box;
    auto w = box.openMain();
    QVERIFY(activate(*w));
    expectHandler(handler, box, *w, [&] {
        // The pane is focused inside fire, after expectHandler has done its setup, because that
        // setup may switch tabs. Only the first chord of the sequence is sent; every key in the
        // table is a single chord.
        focusBrowsingPane(*w);
        QTest::keyClick(QApplication::focusWidget(), keys[0].key(), keys[0].keyboardModifiers());
    });
}

// No action anywhere in the window may take Ctrl+V. Pressing it on the title list must leave the
// preview unchanged even though the clipboard holds text.
void TestShell::ctrlVIsNoMenuShortcut()
{
    Sandbox box;
    auto w = box.openMain();
    for (const QAction *a : w->findChildren<QAction *>())
        QVERIFY2(!a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_V)), qPrintable(a->objectName()));
    QVERIFY(activate(*w));
    w->sstView->setCurrentIndex(1);
    w->lstDorsel->setCurrentRow(0);
    w->lstDorsel->setFocus();
    const Snapshot before = Snapshot::of(*w, box);
    QGuiApplication::clipboard()->setText(QStringLiteral("貼られない"));
    QTest::keyClick(w->lstDorsel, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!w->previewText().contains(QStringLiteral("貼られない")));
    QCOMPARE(w->previewText(), before.preview);
}

void TestShell::toolbarButtons_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tip");
    for (int i = 0; i < 12; ++i) {
        const ToolRow &r = ToolTable[i];
        // Separator tags count from 1, so position 0 is tagged "separator 1".
        const QByteArray tag = *r.key ? QByteArray(r.key) : "separator " + QByteArray::number(i + 1);
        QTest::newRow(tag.constData()) << i << u(r.key) << u(r.tip);
    }
}

// Checks one toolbar position: separator or not, object name, data, tooltip, no menu, an icon
// drawn at both 16 and 32 pixels and matching its resource files, and a visible, enabled button
// that shows no caption.
void TestShell::toolbarButtons()
{
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, tip);
    Sandbox box;
    auto w = box.openMain();
    const QList<QAction *> items = w->tlbSystem->actions();
    QCOMPARE(items.size(), 12);
    QAction *a = items[position];
    QCOMPARE(a->isSeparator(), key.isEmpty());
    if (key.isEmpty())
        return;
    QCOMPARE(a->objectName(), QStringLiteral("tlbSystem_") + key);
    QCOMPARE(a->data().toString(), key);
    QCOMPARE(a->toolTip(), tip);
    QVERIFY(!a->menu());
    // Drawn for both sizes, not scaled up from the small one.
    const QIcon icon = a->icon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY2(sizes.contains(QSize(16, 16)), qPrintable(key));
    QVERIFY2(sizes.contains(QSize(32, 32)), qPrintable(key));
    // Converts to one pixel format with a ratio of 1, so the images are compared pixel by pixel
    // and not by format or scale.
    auto pixels = [](const QPixmap &p) {
        QImage i = p.toImage().convertToFormat(QImage::Format_ARGB32);
        i.setDevicePixelRatio(1);
        return i;
    };
    const QPixmap small(QStringLiteral(":/icons/%1.png").arg(key));
    const QPixmap large(QStringLiteral(":/icons/%1@2x.png").arg(key));
    QCOMPARE(small.size(), QSize(16, 16));
    QCOMPARE(large.size(), QSize(32, 32));
    // At a device pixel ratio of 1, each size must give exactly its own drawing from the
    // resources.
    QCOMPARE(pixels(icon.pixmap(QSize(16, 16), 1.0)), pixels(small));
    QCOMPARE(pixels(icon.pixmap(QSize(32, 32), 1.0)), pixels(large));
    // At 200 % the 16-pixel button takes the large drawing.
    QCOMPARE(pixels(icon.pixmap(QSize(16, 16), 2.0)), pixels(large));
    // A button shows it, without a caption: even a text on the action would not be drawn.
    QWidget *button = w->tlbSystem->widgetForAction(a);
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    const QImage drawn = button->grab().toImage();
    // If the button showed text, adding a caption would change the grabbed image; an unchanged
    // grab shows it draws the icon alone.
    a->setText(QStringLiteral("文字絵"));
    QCOMPARE(button->grab().toImage(), drawn);
}

void TestShell::toolbarButtonReachesHandler_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("handler");
    for (const ToolRow &r : ToolTable)
        if (*r.key)
            QTest::newRow(r.key) << u(r.key) << u(r.handler);
}

void TestShell::toolbarButtonReachesHandler()
{
    QFETCH(QString, key);
    QFETCH(QString, handler);
    Sandbox box;
    auto w = box.openMain();
    QAction *a = w->action(QStringLiteral("tlbSystem_") + key);
    QVERIFY(a);
    QWidget *button = w->tlbSystem->widgetForAction(a);
    QVERIFY(button);
    expectHandler(handler, box, *w, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    // A failed QVERIFY inside expectHandler returns only from expectHandler, so this check stops
    // the second route after a failure in the first.
    if (QTest::currentTestFailed())
        return;
    // The dispatcher itself, given the key, goes the same way.
    Sandbox again;
    auto w2 = again.openMain();
    // Calls the dispatcher with the bare key, without any button.
    expectHandler(handler, again, *w2, [&] { w2->tlbSystem_ButtonClick(key); });
}

void TestShell::dispatchIgnoresOtherKeys_data()
{
    QTest::addColumn<QString>("key");
    // Each key differs from a valid one only by case, blanks, length, full-width letters or being
    // a menu name; the dispatcher must match none of them.
    QTest::newRow("lower case") << QStringLiteral("save");
    QTest::newRow("capitalised") << QStringLiteral("Reload");
    QTest::newRow("trailing blank") << QStringLiteral("DEL ");
    QTest::newRow("leading blank") << QStringLiteral(" COPY");
    QTest::newRow("longer") << QStringLiteral("SETTINGS");
    QTest::newRow("shorter") << QStringLiteral("ALLCOP");
    QTest::newRow("full-width letters") << QStringLiteral("ＣＵＴ");
    QTest::newRow("menu name") << QStringLiteral("mnuReload");
    QTest::newRow("empty") << QString();
}

void TestShell::dispatchIgnoresOtherKeys()
{
    QFETCH(QString, key);
    Sandbox box;
    auto w = box.openMain();
    // Sets up state that most commands would change: a chosen entry, a preview selection,
    // clipboard text and an extra list entry.
    w->sstView->setCurrentIndex(1);
    w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, QStringLiteral("家")));
    selectText(w->txtPreview, 0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("そのまま"));
    // A reload would drop this entry.
    w->lstDorsel->addItem(QStringLiteral("読み直しで消える"));
    script::takeMessages();
    // Ok is queued, so a delete the dispatcher ran by mistake would go through and show in the
    // snapshot instead of being cancelled.
    script::answer(platform::Answer::Ok);
    const Snapshot before = Snapshot::of(*w, box);
    w->tlbSystem_ButtonClick(key);
    QCOMPARE(Snapshot::of(*w, box), before);
    QVERIFY(script::takeMessages().isEmpty());
    QVERIFY(script::takeUrls().isEmpty());
}

void TestShell::missingDataLeavesSettingsAndHelp_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no mojidata.txt") << QStringLiteral("mojidata.txt");
    QTest::newRow("no mojiname.txt") << QStringLiteral("mojiname.txt");
}

void TestShell::missingDataLeavesSettingsAndHelp()
{
    QFETCH(QString, missing);
    Sandbox box;
    // Removing either data file makes the loader report it. After that the File and Edit menus
    // with all their items, the toolbar and its buttons, and both tab widgets must be disabled,
    // while Settings and Help stay enabled.
    QVERIFY(QFile::remove(box.path(missing)));
    auto w = box.openMain();
    QVERIFY(!script::takeMessages().isEmpty()); // the loader said what is missing

    for (QMenu *m : {w->mnuF, w->mnuE}) {
        QVERIFY(!m->menuAction()->isEnabled());
        for (QAction *a : m->actions())
            QVERIFY2(a->isSeparator() || !a->isEnabled(), qPrintable(a->objectName()));
    }
    for (QMenu *m : {w->mnuS, w->mnuh}) {
        QVERIFY(m->menuAction()->isEnabled());
        for (QAction *a : m->actions())
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }
    QVERIFY(!w->tlbSystem->isEnabled());
    for (QAction *a : w->tlbSystem->actions())
        if (!a->isSeparator())
            QVERIFY2(!w->tlbSystem->widgetForAction(a)->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!w->sstView->isEnabled());
    QVERIFY(!w->sstPreview->isEnabled());

    // No shortcut of the two menus does anything now.
    QVERIFY(activate(*w));
    QGuiApplication::clipboard()->setText(QStringLiteral("そのまま"));
    const Snapshot before = Snapshot::of(*w, box);
    for (const MenuRow &r : MenuTable) {
        if (!*r.shortcut)
            continue;
        const QKeySequence keys = QKeySequence::fromString(u(r.shortcut), QKeySequence::PortableText);
        // Keys go to the window itself and not to a pane, since the disabled tab widgets take no
        // focus.
        QTest::keyClick(w.get(), keys[0].key(), keys[0].keyboardModifiers());
        QCOMPARE(Snapshot::of(*w, box), before);
    }
    // Clicking a toolbar button does nothing either.
    for (QAction *a : w->tlbSystem->actions())
        if (!a->isSeparator())
            QTest::mouseClick(w->tlbSystem->widgetForAction(a), Qt::LeftButton);
    QCOMPARE(Snapshot::of(*w, box), before);
    // Neither the keys nor the clicks may produce a message.
    QVERIFY(script::takeMessages().isEmpty());

    // Settings and help still work.
    expectHandler(QStringLiteral("mnuOption"), box, *w, [&] { w->action(QStringLiteral("mnuOption"))->trigger(); });
    expectHandler(QStringLiteral("mnuAbout"), box, *w, [&] { w->action(QStringLiteral("mnuAbout"))->trigger(); });
    expectHandler(QStringLiteral("mnuWeb"), box, *w, [&] { w->action(QStringLiteral("mnuWeb"))->trigger(); });
    expectHandler(QStringLiteral("mnuMail"), box, *w, [&] { w->action(QStringLiteral("mnuMail"))->trigger(); });
}

void TestShell::versionBox()
{
    Sandbox box;
    auto w = box.openMain();
    // With the platform scripted, the about box is recorded as a message, so caption, icon and
    // buttons can be compared as values.
    w->mnuAbout_Click();
    const QList<platform::Message> shown = script::takeMessages();
    QCOMPARE(shown.size(), 1);
    const platform::Message &m = shown[0];
    QCOMPARE(m.text, VersionText);
    QCOMPARE(m.caption, QStringLiteral("バージョン情報"));
    QCOMPARE(m.icon, platform::Icon::Information);
    QCOMPARE(m.buttons, platform::Buttons::Ok);

    // The box a user sees: the same text, the information icon, OK alone.
    script::end();
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton *> buttons;
    QMessageBox::StandardButtons standard;
    bool seen = false;
    // mnuAbout_Click blocks while the modal box runs its own event loop, so this zero-delay timer
    // fires inside that loop, reads the box and clicks OK to end it. If no box appears, seen stays
    // false.
    QTimer::singleShot(0, this, [&] {
        auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!mb)
            return;
        seen = true;
        text = mb->text();
        title = mb->windowTitle();
        icon = mb->icon();
        standard = mb->standardButtons();
        buttons = mb->buttons();
        mb->button(QMessageBox::Ok)->click();
    });
    w->mnuAbout_Click();
    // Scripted mode is turned back on so later steps record messages again instead of showing
    // them.
    script::begin();
    QVERIFY(seen);
    QCOMPARE(text, VersionText);
    QCOMPARE(title, QStringLiteral("バージョン情報"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(standard, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Exactly one button, so the box has no extra buttons beside the standard OK.
    QCOMPARE(buttons.size(), 1);
}

// Where Del, Ctrl+A, Ctrl+C and Ctrl+X go while a text box has the focus.
void TestShell::editingKeysInTextBoxes_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    // Where the key acted: "box" the focused text box, or the menu command.
    QTest::addColumn<QString>("actsIn");

    // The search box handles all four keys itself and the title list sends them all to the menu
    // commands. In the preview, Del and Ctrl+A are its own, while Ctrl+C and Ctrl+X go to the
    // command.
    const QList<QPair<const char *, QKeySequence>> keys = {
        {"Del", QKeySequence(Qt::Key_Delete)},
        {"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Ctrl+C", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Ctrl+X", QKeySequence(Qt::CTRL | Qt::Key_X)},
    };
    for (const auto &[name, seq] : keys) {
        QTest::addRow("%s in the search box", name) << QStringLiteral("txtSeek") << seq << QStringLiteral("box");
        QTest::addRow("%s on the title list", name) << QStringLiteral("lstDorsel") << seq << QStringLiteral("menu");
    }
    QTest::addRow("Del in the preview") << QStringLiteral("txtPreview") << keys[0].second << QStringLiteral("box");
    QTest::addRow("Ctrl+A in the preview") << QStringLiteral("txtPreview") << keys[1].second << QStringLiteral("box");
    // Copy and cut in the preview take the same selection either way; the
    // command keeps the picture's CR LF line ends on the clipboard.
    QTest::addRow("Ctrl+C in the preview") << QStringLiteral("txtPreview") << keys[2].second << QStringLiteral("menu");
    QTest::addRow("Ctrl+X in the preview") << QStringLiteral("txtPreview") << keys[3].second << QStringLiteral("menu");
}

void TestShell::editingKeysInTextBoxes()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, actsIn);
    Sandbox box;
    auto w = box.openMain();
    QVERIFY(activate(*w));

    auto *clip = QGuiApplication::clipboard();
    const QString picture = QStringLiteral("ab\r\ncd\r\nef");
    const QString search = QStringLiteral("猫\r\n犬");
    // The list case first shows tab 1 and chooses 家, and the search case first shows tab 3, so the
    // target can take the focus.
    QWidget *target = nullptr;
    if (focus == QLatin1String("lstDorsel")) {
        w->sstView->setCurrentIndex(1);
        w->lstDorsel->setCurrentRow(rowOf(w->lstDorsel, QStringLiteral("家")));
        target = w->lstDorsel;
    } else if (focus == QLatin1String("txtSeek")) {
        w->sstView->setCurrentIndex(3);
        target = w->txtSeek;
    } else {
        target = w->txtPreview;
    }
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    // The focus handler of the search box selects everything; start from
    // known text and a known selection in both boxes.
    w->setPreviewText(picture);
    selectText(w->txtPreview, 1, 7);
    frmMain::setTextOf(w->txtSeek, search);
    // The search box's selection covers only its first character, 猫.
    QTextCursor c = w->txtSeek->textCursor();
    c.setPosition(0);
    c.setPosition(1, QTextCursor::KeepAnchor);
    w->txtSeek->setTextCursor(c);
    clip->setText(QStringLiteral("前の中身"));
    script::takeMessages();
    // Cancel is queued, so a delete question reached through the menu leaves 家 in place.
    script::answer(platform::Answer::Cancel);
    const QString status = w->stbStatusPanel->text();

    QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    const QList<platform::Message> asked = script::takeMessages();
    const int key = keys[0].key();

    if (actsIn == QLatin1String("menu")) {
        // The preview-side command ran; the search box is untouched.
        QCOMPARE(frmMain::textOf(w->txtSeek), search);
        if (key == Qt::Key_Delete) {
            // A Del that reached the menu asks exactly once; the queued Cancel keeps 家 in the
            // list.
            QCOMPARE(asked.size(), 1); // the delete question, answered Cancel
            QCOMPARE(rowOf(w->lstDorsel, QStringLiteral("家")) >= 0, true);
        } else if (key == Qt::Key_A) {
            // The preview was set to the picture after 家 was chosen, so copying all puts that
            // picture on the clipboard and changes the status text.
            QCOMPARE(clip->text(), picture);
            QVERIFY(w->stbStatusPanel->text() != status);
        } else {
            // Copy and cut take the preview's selection from 1 to 7 with CR LF line ends; a cut
            // leaves "af".
            QCOMPARE(clip->text(), QStringLiteral("b\r\ncd\r\ne"));
            QCOMPARE(w->previewText(), key == Qt::Key_X ? QStringLiteral("af") : picture);
        }
        return;
    }

    // The text box did its own editing; no menu command ran.
    QVERIFY(asked.isEmpty());
    QCOMPARE(w->stbStatusPanel->text(), status);
    auto *edit = qobject_cast<QPlainTextEdit *>(target);
    // Positions in a text box count a line end as one character.
    const QString before = edit == w->txtSeek ? search : picture;
    QString lf = before;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const int from = edit == w->txtSeek ? 0 : 1;
    const int to = edit == w->txtSeek ? 1 : 7;
    const QString selected = lf.mid(from, to - from);
    QString rest = lf.left(from) + lf.mid(to);
    rest.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (key == Qt::Key_Delete) {
        QCOMPARE(frmMain::textOf(edit), rest);
        QCOMPARE(clip->text(), QStringLiteral("前の中身"));
    } else if (key == Qt::Key_A) {
        // selectedText turns each line end into one paragraph separator, so a full selection has
        // the same length as toPlainText.
        QCOMPARE(edit->textCursor().selectedText().size(), edit->toPlainText().size());
        QCOMPARE(frmMain::textOf(edit), before);
        QCOMPARE(clip->text(), QStringLiteral("前の中身"));
    } else {
        // Only the search box reaches this branch for copy and cut, and its own copy puts text
        // with LF line ends on the clipboard, which is why selected is compared unconverted.
        QCOMPARE(clip->text(), selected);
        QCOMPARE(frmMain::textOf(edit), key == Qt::Key_X ? rest : before);
    }
    // The other box is as it was.
    if (edit == w->txtSeek)
        QCOMPARE(w->previewText(), picture);
    else
        QCOMPARE(frmMain::textOf(w->txtSeek), search);
}

void TestShell::quitWritesTheSettings()
{
    Sandbox box;
    auto w = box.openMain();
    // The settings file does not exist until the quit writes it.
    QVERIFY(!QFile::exists(box.settingsFile()));
    // The 10500 expected below is 700 pixels at 15 twips per pixel, which is 1440 twips per inch
    // at 96 dots per inch.
    w->resize(700, 500);
    expectHandler(QStringLiteral("mnuQuit"), box, *w, [&] { w->mnuQuit_Click(); });
    QSettings stored(box.settingsFile(), QSettings::IniFormat);
    // The placement is stored in twips.
    QCOMPARE(stored.value(QStringLiteral("Pos/MainW")).toInt(), 700 * 15);
}

// What an input method hands over (a preedit, then the committed text)
// reaches every text box of the main window and of the new record dialog.
void TestShell::japaneseInputInTextBoxes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::newRow("search box") << QStringLiteral("frmMain") << QStringLiteral("txtSeek");
    QTest::newRow("preview") << QStringLiteral("frmMain") << QStringLiteral("txtPreview");
    QTest::newRow("new record title") << QStringLiteral("frmSave") << QStringLiteral("txtTitle");
    QTest::newRow("new record picture") << QStringLiteral("frmSave") << QStringLiteral("txtMojie");
}

void TestShell::japaneseInputInTextBoxes()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    Sandbox sandbox;
    auto w = sandbox.openMain();
    QWidget *top = w.get();
    if (window == QLatin1String("frmSave")) {
        // Opens the new record dialog through its menu handler, and the dialog's box is looked up
        // instead of the main window's.
        w->mnuNewSave_Click();
        top = shownDialog<frmSave>();
        QVERIFY(top);
    }
    QWidget *edit = top->findChild<QWidget *>(box);
    QVERIFY(edit);
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    // The search box sits on tab 3, and a hidden widget cannot take the focus, so that tab is
    // shown first.
    if (box == QLatin1String("txtSeek"))
        w->sstView->setCurrentIndex(3);
    edit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Both the widget attribute and the answer to an ImEnabled query must allow input methods; an
    // input method consults either one.
    QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(edit, &query);
    QVERIFY(query.value(Qt::ImEnabled).toBool());

    auto text = [&] {
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            return line->text();
        return qobject_cast<QPlainTextEdit *>(edit)->toPlainText();
    };
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->clear();
    else
        qobject_cast<QPlainTextEdit *>(edit)->clear();
    // A preedit carries text still being composed, which must not become part of the box's text.
    QInputMethodEvent preedit(QStringLiteral("もじえ"), {});
    QApplication::sendEvent(edit, &preedit);
    QCOMPARE(text(), QString()); // still being composed
    // An event with only a commit string ends the composition and inserts the committed text in
    // place of the preedit.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("文字絵"));
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(text(), QStringLiteral("文字絵"));
    if (window == QLatin1String("frmSave"))
        closeDialog<frmSave>();
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"

void TestShell::qtTextsInTheLocalesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("fileNameLabel");

    // Rows run in order and each one replaces the loaded translation. The English row after
    // Japanese fails if the Japanese texts stay installed, and the C locale finds no translation
    // and falls back to Qt's built-in English.
    QTest::newRow("Japanese") << "ja_JP" << true << u("はい(&Y)") << u("キャンセル") << u("ファイル名(&N):");
    // Loaded after Japanese: the Japanese texts must go again.
    QTest::newRow("English") << "en_US" << true << u("&Yes") << u("Cancel") << u("File &name:");
    QTest::newRow("Japanese again") << "ja_JP" << true << u("はい(&Y)") << u("キャンセル") << u("ファイル名(&N):");
    QTest::newRow("no translation: Qt's own English") << "C" << false << u("&Yes") << u("Cancel") << u("File &name:");
}

void TestShell::qtTextsInTheLocalesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(bool, found);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    QFETCH(QString, fileNameLabel);
    // The return value tells whether a translation for the locale was found.
    QCOMPARE(platform::loadQtTranslations(QLocale(locale)), found);

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    QFileDialog dialog;
    // The non-native dialog is built from Qt widgets, so its fileNameLabel label exists to be
    // found and read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), fileNameLabel);
    // Loads the C locale again so later tests see Qt's untranslated texts.
    platform::loadQtTranslations(QLocale(QStringLiteral("C")));
}

void TestShell::previewMenu_data()
{
    // Select all is enabled in every row; copy and cut need a selection, and paste needs text on
    // the clipboard.
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("enabled");

    QTest::newRow("text chosen, clipboard full")
        << true << u("貼る")
        << QStringList {u("mnuPreviewCut"), u("mnuPreviewCopy"), u("mnuPreviewPaste"), u("mnuPreviewSelectAll")};
    QTest::newRow("nothing chosen: no copy or cut")
        << false << u("貼る") << QStringList {u("mnuPreviewPaste"), u("mnuPreviewSelectAll")};
    QTest::newRow("empty clipboard: no paste")
        << true << QString() << QStringList {u("mnuPreviewCut"), u("mnuPreviewCopy"), u("mnuPreviewSelectAll")};
}

void TestShell::previewMenu()
{
    QFETCH(bool, selection);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, enabled);
    Sandbox box;
    auto w = box.openMain();
    QVERIFY(activate(*w));
    w->setPreviewText(QStringLiteral("ab\r\ncd"));
    if (selection)
        selectText(w->txtPreview, 1, 4);
    if (clipboard.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboard);

    // previewMenu returns a new menu each time; the test owns it and deletes it when the menu is
    // replaced or goes out of scope.
    std::unique_ptr<QMenu> menu(w->previewMenu());
    // The program's commands with the keys that reach them: no Ctrl+V.
    const QList<std::pair<QString, QString>> items
        = {{u("mnuPreviewCut"), u("Ctrl+X")}, {u("mnuPreviewCopy"), u("Ctrl+C")}, {u("mnuPreviewPaste"), u("Ctrl+W")},
            {u("mnuPreviewSelectAll"), u("Ctrl+A")}};
    for (const auto &[name, keys] : items) {
        const QAction *a = menu->findChild<QAction *>(name);
        QVERIFY2(a, qPrintable(name));
        QVERIFY2(menu->actions().contains(a), qPrintable(name));
        QCOMPARE(a->shortcut().toString(), keys);
        QCOMPARE(a->isEnabled(), enabled.contains(name));
        // Cut, copy and paste must carry the captions of the Edit menu's mnuCut, mnuCopy and
        // mnuPaste. Select all is excluded because that menu has no mnuSelectAll.
        if (name != QLatin1String("mnuPreviewSelectAll"))
            QCOMPARE(a->text(), w->action(QString(name).replace(u("mnuPreview"), u("mnu")))->text());
    }
    for (const QAction *a : menu->actions())
        QVERIFY2(a->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_V), qPrintable(a->text()));

    // Each item does what its key does.
    QGuiApplication::clipboard()->setText(QStringLiteral("貼る"));
    // Moving the caret to the end clears the selection. A fresh menu is built before each trigger
    // so its enabled states match the current selection and clipboard.
    w->txtPreview->moveCursor(QTextCursor::End);
    menu.reset(w->previewMenu());
    menu->findChild<QAction *>(QStringLiteral("mnuPreviewSelectAll"))->trigger();
    // "ab\ncd" is five characters in the box, because each line end counts as one.
    QCOMPARE(w->txtPreview->textCursor().selectedText().size(), 5);
    menu.reset(w->previewMenu());
    // The command's copy keeps the picture's CR LF.
    menu->findChild<QAction *>(QStringLiteral("mnuPreviewCopy"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\r\ncd"));
    selectText(w->txtPreview, 1, 4);
    menu.reset(w->previewMenu());
    // The copy just above replaced "貼る" on the clipboard with "ab\r\ncd", which now replaces the
    // selection "b\nc" of "ab\ncd", giving "a" + "ab\r\ncd" + "d".
    menu->findChild<QAction *>(QStringLiteral("mnuPreviewPaste"))->trigger();
    QCOMPARE(w->previewText(), QStringLiteral("aab\r\ncdd"));
}
