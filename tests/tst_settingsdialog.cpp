// The settings dialog: what it shows, what OK, Cancel and the close box do to
// the two settings and to the main window, the folder browser, and the
// cleaning of the browser's answer.
#include "core/aplMain.h"
#include "testsupport.h"
#include "ui/dialogs.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/frmSetting.h"
#include "ui/platform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace kurvel::test;
namespace script = kurvel::platform::script;

namespace {

// Wraps a UTF-8 literal as a QString so that the data rows below can stream literal text and
// Japanese captions straight into QString columns.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Opens the dialog the way the settings command does.
frmSetting *openSetting(frmMain &w)
{
    // Fires the same action the menu uses, then returns whatever shownDialog finds, so callers get
    // null when the command showed nothing and check that with QVERIFY.
    w.action(QStringLiteral("mnuOption"))->trigger();
    return shownDialog<frmSetting>();
}

// A closed dialog is deleted first, as the event loop would.
bool settingOpen()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer converts to bool: true only while a settings dialog is still found after the
    // flush.
    return shownDialog<frmSetting>();
}

// Letters by key, anything else the way an input method hands it over.
void typeInto(QWidget *box, const QString &text)
{
    // Goes one UTF-16 unit at a time, so each character is sent and lands in the box in order.
    for (const QChar c : text) {
        // QTest::keyClick takes a char, so only ASCII can be typed as keys; other characters, such
        // as the Japanese in the data rows, arrive as a committed input-method string instead.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(box, &commit);
        }
    }
}

} // namespace

// Each slot with a _data twin runs once per row of that table; cleanup runs after every test
// function, whether it passed or failed.
class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void cleanPath_data();
    void cleanPath();
    void dialogShowsItsControls_data();
    void dialogShowsItsControls();
    void dialogWindow();
    void keyboard();
    void okStores_data();
    void okStores();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void enterPressesTheFocusedButtonElseOk_data();
    void enterPressesTheFocusedButtonElseOk();
    void browse_data();
    void browse();
    void settingsChangeTheNextLoad();
    void dialogOutlivingTheMainWindow();
};

void TestSettingsDialog::cleanup()
{
    // A failed check must not leave a dialog behind for the next test.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<frmSetting *>(t))
            t->close();
    // Closing schedules the deletion, and this flush carries it out before the next test looks for
    // a dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Four columns give one input and the expected results of three helpers. For "leading NUL, CR and
// LF run", trimming drops the leading NUL, CR and LF characters and leaves "/d" plus NUL; cutting
// stops at the NUL in the first position and leaves nothing; cleaning gives "/d". So CleanPath
// trims before it cuts. The "no NUL" rows show that leading breaks are only trimmed when the text
// holds a NUL.
void TestSettingsDialog::cleanPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed"); // TrimLeadingBreaks
    QTest::addColumn<QString>("cut"); // CutAtNul
    QTest::addColumn<QString>("clean"); // CleanPath
    const QChar nul(0);
    // Two hundred NULs stand for the padding named in the first row's title.
    const QString pad(200, nul);
    QTest::newRow("path and its NUL padding")
        << QStringLiteral("/home/user/data") + pad << QStringLiteral("/home/user/data") + pad
        << QStringLiteral("/home/user/data") << QStringLiteral("/home/user/data");
    // Every NUL goes, and the expected null QString still matches an empty result, because QString
    // comparison treats null and empty alike.
    QTest::newRow("only NULs") << QString(256, nul) << QString() << QString() << QString();
    QTest::newRow("leading NUL, CR and LF run")
        << QString(nul) + QStringLiteral("\r\n\r\n") + nul + QStringLiteral("/d") + nul << QStringLiteral("/d") + nul
        << QString() << QStringLiteral("/d");
    QTest::newRow("CR LF then path then NULs") << QStringLiteral("\r\n/d e") + pad << QStringLiteral("/d e") + pad
                                               << QStringLiteral("\r\n/d e") << QStringLiteral("/d e");
    QTest::newRow("breaks inside stay") << QStringLiteral("/a\r\nb") + nul + QStringLiteral("x")
                                        << QStringLiteral("/a\r\nb") + nul + QStringLiteral("x")
                                        << QStringLiteral("/a\r\nb") << QStringLiteral("/a\r\nb");
    QTest::newRow("no NUL: leading CR LF kept") << QStringLiteral("\r\n/data") << QStringLiteral("\r\n/data")
                                                << QStringLiteral("\r\n/data") << QStringLiteral("\r\n/data");
    QTest::newRow("no NUL: only breaks kept")
        << QStringLiteral("\r\n\n") << QStringLiteral("\r\n\n") << QStringLiteral("\r\n\n") << QStringLiteral("\r\n\n");
    QTest::newRow("no NUL: plain path") << QStringLiteral("/srv/絵 データ") << QStringLiteral("/srv/絵 データ")
                                        << QStringLiteral("/srv/絵 データ") << QStringLiteral("/srv/絵 データ");
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
    // Only CR, LF and NUL count as breaks: leading spaces and tabs survive all three helpers.
    QTest::newRow("blanks are not breaks") << QStringLiteral(" \t/d") + nul << QStringLiteral(" \t/d") + nul
                                           << QStringLiteral(" \t/d") << QStringLiteral(" \t/d");
    // The cut stops at the first NUL, so "/b" after it is lost even though more text follows.
    QTest::newRow("second NUL run") << QStringLiteral("/a") + nul + QStringLiteral("/b") + nul
                                    << QStringLiteral("/a") + nul + QStringLiteral("/b") + nul << QStringLiteral("/a")
                                    << QStringLiteral("/a");
}

// All three helpers run on the same raw text, so each row checks them separately and not chained.
void TestSettingsDialog::cleanPath()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(QString, cut);
    QFETCH(QString, clean);
    QCOMPARE(TrimLeadingBreaks(text), trimmed);
    QCOMPARE(CutAtNul(text), cut);
    QCOMPARE(CleanPath(text), clean);
}

// Positions and sizes are in the units that pixelsOf turns into pixels for the dialog. An empty
// name means the control is a frame with no object name, found by its caption instead.
void TestSettingsDialog::dialogShowsItsControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("inside"); // objectName of the frame holding it, "" for the window
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("cmdOk") << u("cmdOk") << u("OK") << u("") << 3000 << 1335 << 315;
    QTest::newRow("cmdCancel") << u("cmdCancel") << u("キャンセル") << u("") << 4440 << 1335 << 315;
    QTest::newRow("SSTab1") << u("SSTab1") << u("全般") << u("") << 120 << 5655 << 5295;
    QTest::newRow("data location frame") << u("") << u("文字絵データの場所") << u("") << 120 << 5415 << 855;
    QTest::newRow("txtMojiePath") << u("txtMojiePath") << u("") << u("文字絵データの場所") << 120 << 4815 << 270;
    QTest::newRow("cmdPath") << u("cmdPath") << u("...") << u("文字絵データの場所") << 4980 << 315
                             << 255; // drawn at 5040, 255 wide: too narrow for "..."
    QTest::newRow("tree display frame") << u("") << u("ツリー表示") << u("") << 120 << 5415 << 1695;
    QTest::newRow("chkMulti") << u("chkMulti") << u("複数項目への登録を許可する(&W)") << u("ツリー表示") << 240 << 4935
                              << 255;
}

void TestSettingsDialog::dialogShowsItsControls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, inside);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, height);
    Sandbox box;
    auto w = box.openMain();
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    QWidget *control = nullptr;
    // Unnamed frames are matched by title, and the last match wins, which is harmless while each
    // caption is unique.
    if (name.isEmpty()) {
        for (QGroupBox *g : d->findChildren<QGroupBox *>())
            if (g->title() == caption)
                control = g;
    } else {
        control = d->findChild<QWidget *>(name);
    }
    QVERIFY(control);
    QVERIFY(control->isVisible());
    // For the tab widget, caption names the first page; the second page's title is fixed here
    // rather than in the table.
    if (name == QLatin1String("SSTab1")) {
        auto *tabs = qobject_cast<QTabWidget *>(control);
        // The designed page first, then the board's.
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), caption);
        QCOMPARE(tabs->tabText(1), QStringLiteral("掲示板"));
    } else if (auto *b = qobject_cast<QAbstractButton *>(control)) {
        QCOMPARE(b->text(), caption);
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        // A text box has no caption, so it must show the current global path as the dialog opens
        // with it.
        QCOMPARE(e->text(), MojiePath);
    }
    if (!inside.isEmpty()) {
        auto *frame = qobject_cast<QGroupBox *>(control->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->title(), inside);
    }
    QCOMPARE(control->x(), pixelsOf(left, d));
    QCOMPARE(control->width(), pixelsOf(width, d));
    // Frames may grow to hold their contents in the desktop's font, and the
    // tab with the window when its page cannot hold the frames.
    const int grown = d->height() - pixelsOf(5925, d, Qt::Vertical);
    QVERIFY(grown >= 0);
    // Frames need only reach their designed height; every other control must match exactly, and
    // the tab widget adds grown.
    if (qobject_cast<QGroupBox *>(control))
        QVERIFY(control->height() >= pixelsOf(height, d, Qt::Vertical));
    else
        QCOMPARE(control->height(), pixelsOf(height, d, Qt::Vertical) + (name == QLatin1String("SSTab1") ? grown : 0));
    d->close();
}

void TestSettingsDialog::dialogWindow()
{
    Sandbox box;
    auto w = box.openMain();
    QVERIFY(w->isEnabled());
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("設定"));
    QVERIFY(!d->parentWidget()); // no owner window
    QVERIFY(d->isWindow());
    // It is not modal, yet the main window is disabled below, so the disabling comes from the
    // dialog's own code rather than from Qt's modality.
    QVERIFY(!d->isModal());
    QCOMPARE(d->width(), pixelsOf(5865, d));
    QVERIFY(d->height() >= pixelsOf(5925, d, Qt::Vertical));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(d->minimumSize(), d->size());
    QCOMPARE(d->maximumSize(), d->size());
    QVERIFY(!(d->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);

    // While it is open, the main window and with it every command is disabled.
    QVERIFY(!w->isEnabled());
    // The toolbar button for the settings command is itself disabled, so the dialog cannot be
    // opened a second time from it.
    QVERIFY(!w->tlbSystem->widgetForAction(w->action(QStringLiteral("tlbSystem_SETTING")))->isEnabled());
    QVERIFY(!w->menuBar()->isEnabled());

    auto *label = d->findChild<QLabel *>(QStringLiteral("lblStatic(5)"));
    QVERIFY(label);
    QCOMPARE(label->text(),
        QStringLiteral(
            "※このオプションを有効にすると「モナーvsギコ」というAAを「モナー」項目と「ギコ」項目に登録します。"
            "無効の場合は上位に表示されている項目にしか表示しなくなります。"
            "なお、この設定を有効にするとツリー構築にかかる時間が多少増えます。"));
    QVERIFY(label->wordWrap());
    QCOMPARE(qobject_cast<QGroupBox *>(label->parentWidget())->title(), QStringLiteral("ツリー表示"));
    // The whole text fits in the label: no line is cut off at its foot.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
        qPrintable(
            QStringLiteral("needs %1 px, has %2").arg(label->heightForWidth(label->width())).arg(label->height())));
    // Everything in a frame lies below its caption and inside its border;
    // the frames lie inside the tab's page, one below the other; the buttons
    // below the tab and inside the window.
    QWidget *page = d->SSTab1->currentWidget();
    // Direct children only, so any widget nested inside a frame is not counted; exactly the two
    // frames named in the table are expected.
    const QList<QGroupBox *> frames = page->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(frames.size(), 2);
    for (const QGroupBox *frame : frames) {
        QVERIFY2(page->rect().contains(frame->geometry()), qPrintable(frame->title()));
        // contentsRect excludes the border and the title area, so children overlapping the caption
        // fail here, reporting their object name.
        for (const QWidget *inside : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(frame->contentsRect().contains(inside->geometry()), qPrintable(inside->objectName()));
    }
    QVERIFY(!frames[0]->geometry().intersects(frames[1]->geometry()));
    QVERIFY(d->cmdOk->y() > d->SSTab1->geometry().bottom());
    QVERIFY(d->rect().contains(d->cmdOk->geometry()));
    QVERIFY(d->rect().contains(d->cmdCancel->geometry()));

    QVERIFY(d->cmdOk->isDefault());
    d->close();
}

void TestSettingsDialog::keyboard()
{
    Sandbox box;
    auto w = box.openMain();
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // The dialog opens with Cancel focused, not OK, even though OK is the default button.
    QCOMPARE(QApplication::focusWidget(), d->cmdCancel);

    // Tab walks cmdCancel, cmdOk, the tab strip, chkMulti, txtMojiePath, cmdPath.
    QStringList order;
    // Six presses from Cancel must come back to Cancel, which proves the order wraps round with no
    // other stop.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        // A focused QTabBar is reported under the name of its QTabWidget parent, SSTab1.
        order << (qobject_cast<QTabBar *>(f) ? f->parentWidget()->objectName() : f->objectName());
    }
    QCOMPARE(order,
        (QStringList {QStringLiteral("cmdOk"), QStringLiteral("SSTab1"), QStringLiteral("chkMulti"),
            QStringLiteral("txtMojiePath"), QStringLiteral("cmdPath"), QStringLiteral("cmdCancel")}));

    // The main window's shortcuts do not reach through the dialog.
    const int listed = w->lstDorsel->count();
    // An extra row that would vanish if anything reloaded the list, so the count exposes a reload
    // triggered by a shortcut.
    w->lstDorsel->addItem(QStringLiteral("読み直しで消える"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_N),
             QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_F3)}) {
        // Each key goes to a dialog button; afterwards the list, the view's page, the messages and
        // the open dialog must all be as they were.
        QTest::keyClick(d->cmdCancel, keys[0].key(), keys[0].keyboardModifiers());
        QCOMPARE(w->lstDorsel->count(), listed + 1);
        QCOMPARE(w->sstView->currentIndex(), 0);
        QVERIFY(script::takeMessages().isEmpty());
        QVERIFY(settingOpen());
    }
    QVERIFY2(!shownDialog<frmSave>(), "no new record dialog");

    // Escape does nothing, wherever the focus is.
    MojiePath = QStringLiteral("/kept");
    d->txtMojiePath->setText(QStringLiteral("/typed"));
    for (QWidget *f : {static_cast<QWidget *>(d->cmdCancel), static_cast<QWidget *>(d->txtMojiePath),
             static_cast<QWidget *>(d->chkMulti)}) {
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(settingOpen());
        QVERIFY(!w->isEnabled());
    }
    QCOMPARE(MojiePath, QStringLiteral("/kept"));
    d->close();
    // Only closing the dialog re-enables the main window.
    QVERIFY(!settingOpen());
    QVERIFY(w->isEnabled());
}

void TestSettingsDialog::okStores_data()
{
    // A null QString leaves the box untouched, while the empty literal in the "empty" row is not
    // null, so that row clears the box.
    QTest::addColumn<QString>("typed"); // null: leave the text box alone
    QTest::addColumn<int>("multiBefore");
    QTest::addColumn<int>("tick"); // -1 leave, 0 untick, 1 tick
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("multi");
    const QString start = QStringLiteral("/start/folder");
    QTest::newRow("nothing changed") << QString() << 0 << -1 << start << 0;
    QTest::newRow("nothing changed, option on") << QString() << 1 << -1 << start << 1;
    // Any nonzero stored value ticks the box, and OK then writes 1 back; for example, 7 goes in
    // and 1 comes out.
    QTest::newRow("hand-edited 7 shows as ticked") << QString() << 7 << -1 << start << 1;
    QTest::newRow("tick") << QString() << 0 << 1 << start << 1;
    QTest::newRow("untick") << QString() << 1 << 0 << start << 0;
    QTest::newRow("new folder") << QStringLiteral("/srv/mojie") << 0 << -1 << QStringLiteral("/srv/mojie") << 0;
    QTest::newRow("blanks kept") << QStringLiteral("  /my data/絵 置き場  ") << 0 << -1
                                 << QStringLiteral("  /my data/絵 置き場  ") << 0;
    // The expected null QString matches the empty text that is stored.
    QTest::newRow("empty") << QStringLiteral("") << 1 << -1 << QString() << 1;
    // The path is stored as typed, with no existence check.
    QTest::newRow("not a folder, not checked")
        << QStringLiteral("no/such/place") << 0 << 1 << QStringLiteral("no/such/place") << 1;
    QTest::newRow("trailing slash kept") << QStringLiteral("/srv/mojie/") << 0 << -1 << QStringLiteral("/srv/mojie/")
                                         << 0;
}

void TestSettingsDialog::okStores()
{
    QFETCH(QString, typed);
    QFETCH(int, multiBefore);
    QFETCH(int, tick);
    QFETCH(QString, path);
    QFETCH(int, multi);
    Sandbox box;
    auto w = box.openMain();
    MojiePath = QStringLiteral("/start/folder");
    // TreeMulti is a qint16, so the int from the row is narrowed before it is stored.
    TreeMulti = qint16(multiBefore);
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    QCOMPARE(d->txtMojiePath->text(), MojiePath);
    QCOMPARE(d->chkMulti->isChecked(), multiBefore != 0);
    if (!typed.isNull()) {
        // Select all and delete clear the box through the widget's own editing, and then each
        // character is typed.
        d->txtMojiePath->selectAll();
        d->txtMojiePath->setFocus();
        d->txtMojiePath->del();
        typeInto(d->txtMojiePath, typed);
        QCOMPARE(d->txtMojiePath->text(), typed);
    }
    // The box is clicked only when its state differs from the one asked for, near its left edge
    // and halfway down.
    if (tick >= 0 && d->chkMulti->isChecked() != (tick == 1))
        QTest::mouseClick(d->chkMulti, Qt::LeftButton, {}, QPoint(4, d->chkMulti->height() / 2));
    // A snapshot of the list before OK; only its size is compared afterwards.
    const QStringList listed = [&] {
        QStringList l;
        for (int i = 0; i < w->lstDorsel->count(); ++i)
            l << w->lstDorsel->item(i)->text();
        return l;
    }();
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    QCOMPARE(MojiePath, path);
    QCOMPARE(TreeMulti, qint16(multi));
    QVERIFY(!settingOpen());
    QVERIFY(w->isEnabled());
    // The dialog reloads nothing itself.
    QCOMPARE(w->lstDorsel->count(), listed.size());
    QVERIFY(script::takeMessages().isEmpty());
}

void TestSettingsDialog::cancelAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestSettingsDialog::cancelAndCloseBoxChangeNothing()
{
    QFETCH(bool, closeBox);
    Sandbox box;
    auto w = box.openMain();
    MojiePath = QStringLiteral("/before");
    TreeMulti = 0;
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    d->txtMojiePath->setText(QStringLiteral("/after"));
    // Edits are made straight on the widgets; neither way out may copy them into the globals.
    d->chkMulti->setChecked(true);
    if (closeBox)
        QVERIFY(d->close());
    else
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    QCOMPARE(MojiePath, QStringLiteral("/before"));
    QCOMPARE(TreeMulti, qint16(0));
    QVERIFY(!settingOpen());
    QVERIFY(w->isEnabled());
    // And it opens again, showing the settings as they are.
    d = openSetting(*w);
    QVERIFY(d);
    QCOMPARE(d->txtMojiePath->text(), QStringLiteral("/before"));
    QVERIFY(!d->chkMulti->isChecked());
    d->close();
    QVERIFY(w->isEnabled());
}

void TestSettingsDialog::enterPressesTheFocusedButtonElseOk_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // "browse" means that Enter pressed the browse button, which fills the box and leaves the
    // dialog open.
    QTest::addColumn<QString>("outcome"); // "ok", "cancel", "browse"
    QTest::newRow("Enter in the text box") << u("txtMojiePath") << int(Qt::Key_Return) << u("ok");
    QTest::newRow("keypad Enter in the text box") << u("txtMojiePath") << int(Qt::Key_Enter) << u("ok");
    QTest::newRow("Enter on the check box") << u("chkMulti") << int(Qt::Key_Return) << u("ok");
    QTest::newRow("Enter on OK") << u("cmdOk") << int(Qt::Key_Return) << u("ok");
    QTest::newRow("Enter on the tab strip") << u("SSTab1") << int(Qt::Key_Return) << u("ok");
    // A focused button takes Enter itself, as on the desktop it always has.
    QTest::newRow("Enter on Cancel") << u("cmdCancel") << int(Qt::Key_Return) << u("cancel");
    QTest::newRow("Enter on the browse button") << u("cmdPath") << int(Qt::Key_Return) << u("browse");
}

void TestSettingsDialog::enterPressesTheFocusedButtonElseOk()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    Sandbox box;
    auto w = box.openMain();
    MojiePath = QStringLiteral("/before");
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    d->txtMojiePath->setText(QStringLiteral("/typed"));
    // Scripts the folder browser's answer, so that a press of the browse button can be seen in the
    // box.
    script::directory(QStringLiteral("/browsed"));
    QWidget *f = d->findChild<QWidget *>(focus);
    QVERIFY(f);
    // The tab widget passes its keyboard focus to its tab bar, so the key is sent there.
    if (auto *tabs = qobject_cast<QTabWidget *>(f))
        f = tabs->tabBar();
    f->setFocus();
    QCOMPARE(QApplication::focusWidget(), f);
    QTest::keyClick(f, Qt::Key(key));
    if (outcome == QLatin1String("browse")) {
        QVERIFY(settingOpen());
        QCOMPARE(d->txtMojiePath->text(), QStringLiteral("/browsed"));
        QCOMPARE(MojiePath, QStringLiteral("/before"));
        d->close();
    } else {
        QVERIFY(!settingOpen());
        // OK stores the "/typed" text; Cancel leaves "/before".
        QCOMPARE(MojiePath, outcome == QLatin1String("ok") ? QStringLiteral("/typed") : QStringLiteral("/before"));
    }
    QVERIFY(w->isEnabled());
}

void TestSettingsDialog::browse_data()
{
    QTest::addColumn<QString>("before");
    // With an empty chosen value no answer is scripted, and the browser reports a cancel, which
    // leaves the box as it was.
    QTest::addColumn<QString>("chosen"); // what the folder browser answers; "" is cancel
    QTest::addColumn<QString>("after");
    // 11 + 300 + 2 = 313 characters, and the whole path must come back unchanged.
    const QString longPath = QStringLiteral("/home/user/") + QString(300, QLatin1Char('x')) + QStringLiteral("/絵");
    QTest::newRow("a folder") << QStringLiteral("/old") << QStringLiteral("/srv/data") << QStringLiteral("/srv/data");
    QTest::newRow("the root") << QStringLiteral("/old") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("blanks and Japanese") << QStringLiteral("/old") << QStringLiteral("/srv/文字絵 データ")
                                         << QStringLiteral("/srv/文字絵 データ");
    QTest::newRow("cancelled") << QStringLiteral("/old") << QString() << QStringLiteral("/old");
    QTest::newRow("cancelled, box empty") << QString() << QString() << QString();
    QTest::newRow("longer than 256 characters") << QStringLiteral("/old") << longPath << longPath;
}

void TestSettingsDialog::browse()
{
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QString, after);
    Sandbox box;
    auto w = box.openMain();
    // Differs from every "before" value, so a browse that wrote the global directly would be
    // caught.
    MojiePath = QStringLiteral("/global");
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    d->txtMojiePath->setText(before);
    if (!chosen.isEmpty())
        script::directory(chosen);
    QTest::mouseClick(d->cmdPath, Qt::LeftButton);
    QCOMPARE(d->txtMojiePath->text(), after);
    QVERIFY(settingOpen());
    QCOMPARE(MojiePath, QStringLiteral("/global")); // only OK stores it
    QVERIFY(script::takeMessages().isEmpty());
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    // OK stores the box as it stands after browsing, including the unchanged text after a cancel.
    QCOMPARE(MojiePath, after);
    QVERIFY(w->isEnabled());
}

void TestSettingsDialog::settingsChangeTheNextLoad()
{
    Sandbox box;
    auto w = box.openMain();
    // A title that belongs to two categories; with the option off it is filed only under the
    // first, NEKO.
    const QString both = QStringLiteral("猫と犬のけんか");
    QCOMPARE(TreeMulti, qint16(0));
    const QStringList neko {QStringLiteral("NEKO")};
    QCOMPARE(filedUnder(w->tvwDorsel, both), neko);

    // The option: on at the next reload, the title is under both categories.
    frmSetting *d = openSetting(*w);
    QVERIFY(d);
    d->chkMulti->setChecked(true);
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    // OK alone rebuilds nothing; the tree changes only at the reload.
    QCOMPARE(filedUnder(w->tvwDorsel, both), neko); // not before
    w->action(QStringLiteral("mnuReload"))->trigger();
    QCOMPARE(filedUnder(w->tvwDorsel, both), (QStringList {QStringLiteral("NEKO"), QStringLiteral("INU")}));

    // The folder: another one with a title of its own, read at the next reload.
    const QString other = box.dataDir() + QStringLiteral("/../他の 場所");
    QVERIFY(QDir().mkpath(other));
    for (const char *f : {"mojidata.txt", "mojiname.txt", "mydata.txt"})
        QVERIFY(QFile::copy(box.path(QLatin1String(f)), other + QLatin1Char('/') + QLatin1String(f)));
    QFile index(other + QStringLiteral("/mojiname.txt"));
    QVERIFY(index.open(QIODevice::Append));
    // The extra title is appended in Shift-JIS with a CR LF ending, so it is read as one more
    // index line.
    index.write(kurvel::test::sjis(QStringLiteral("別の場所の題\r\n")));
    index.close();
    d = openSetting(*w);
    QVERIFY(d);
    // The browser answers with a native, cleaned path, the way a real folder browser would.
    script::directory(QDir::toNativeSeparators(QDir::cleanPath(other)));
    QTest::mouseClick(d->cmdPath, Qt::LeftButton);
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    QCOMPARE(w->lstDorsel->findItems(QStringLiteral("別の場所の題"), Qt::MatchExactly).size(), 0);
    w->action(QStringLiteral("mnuReload"))->trigger();
    QVERIFY(script::takeMessages().isEmpty());
    QCOMPARE(w->lstDorsel->findItems(QStringLiteral("別の場所の題"), Qt::MatchExactly).size(), 1);
    QCOMPARE(
        QDir::cleanPath(QFileInfo(MojieDataPath).absolutePath()), QDir::cleanPath(QFileInfo(other).absoluteFilePath()));

    // A wrong folder shows only then, as the loader's message.
    d = openSetting(*w);
    QVERIFY(d);
    d->txtMojiePath->setText(box.dataDir() + QStringLiteral("/nowhere"));
    // OK accepts a folder that does not exist and shows no message; the error appears only when
    // the loader runs at the reload.
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    QVERIFY(script::takeMessages().isEmpty());
    w->action(QStringLiteral("mnuReload"))->trigger();
    const QList<kurvel::platform::Message> said = script::takeMessages();
    QVERIFY(!said.isEmpty());
    QVERIFY(said[0].text.startsWith(QStringLiteral("mojidata.txtが見つかりません。")));
}

void TestSettingsDialog::dialogOutlivingTheMainWindow()
{
    Sandbox box;
    auto w = box.openMain();
    // A QPointer becomes null if the dialog is deleted, so it can be checked after the main window
    // is gone.
    QPointer<frmSetting> d = openSetting(*w);
    QVERIFY(d);
    MojiePath = QStringLiteral("/kept");
    // Destroying the main window and flushing the deferred deletes lets any teardown of the dialog
    // take effect.
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without its main window the dialog has nothing to do: it is gone, and
    // nothing was stored.
    QVERIFY(!d || !d->isVisible());
    QCOMPARE(MojiePath, QStringLiteral("/kept"));
}

// QTEST_MAIN builds the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
