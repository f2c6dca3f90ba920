// The new record dialog, opened from the real main window.
#include "core/aplMain.h"
#include "core/codec.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/layout.h"
#include "ui/platform.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kurvel;
using namespace Qt::StringLiterals;
using namespace kurvel::test;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// The question shown after a successful save. Tests compare it exactly.
const QString ReloadQuestion = QStringLiteral("書き込み完了\r\n文字絵データをリロードしますか？");

// The starting files are one record in the collection, its title in the index, and one record in
// the favourites, each encoded by sjis.
const QByteArray BaseMojie = sjis(record(QStringLiteral("猫"), QStringLiteral("ΦωΦ\r\n")));
const QByteArray BaseIndex = sjis(QStringLiteral("猫\r\n"));
const QByteArray BaseFav = sjis(record(QStringLiteral("鳥"), QStringLiteral("ﾋﾟﾖ\r\n")));

} // namespace

// Each test writes the three files into a fresh Sandbox, opens the main window on them, and opens
// the dialog through the menu handler. platform::script supplies answers to message boxes and
// collects the messages shown.
class TestNewRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form_data();
    void form();
    void formWindow();
    void tabOrder();
    void keysDoNotCloseOrSubmit();

    void blocksMainWindowUntilClosed_data();
    void blocksMainWindowUntilClosed();

    void emptyField_data();
    void emptyField();
    void refused_data();
    void refused();

    void saved_data();
    void saved();
    void yesReloadsWhileDialogStillBlocks();
    void declinedReloadSurvivesLaterRewrites_data();
    void declinedReloadSurvivesLaterRewrites();

    void unwritable_data();
    void unwritable();

private:
    std::unique_ptr<test::Sandbox> m_box;
    // Members are destroyed in reverse order, so the main window goes before the sandbox holding
    // its files. cleanup resets them in the same order.
    std::unique_ptr<frmMain> m_main;

    frmSave *start(
        const QByteArray &mojie = BaseMojie, const QByteArray &index = BaseIndex, const QByteArray &fav = BaseFav);
    QString path(const char *name) const { return m_box->path(QLatin1String(name)); }
};

void TestNewRecord::init()
{
    m_box = std::make_unique<test::Sandbox>();
}

void TestNewRecord::cleanup()
{
    // A dialog still open at the end of a case is deleted first, then the main window, then the
    // sandbox.
    if (frmSave *dialog = shownDialog<frmSave>())
        delete dialog;
    m_main.reset();
    m_box.reset();
}

frmSave *TestNewRecord::start(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav)
{
    m_box->writeData(mojie, index, fav);
    m_main = m_box->openMain();
    // Messages from opening the main window are discarded, so each test counts only those that
    // come after.
    platform::script::takeMessages();
    m_main->mnuNewSave_Click();
    // Null if the menu handler showed no dialog. Every test checks for that first.
    return shownDialog<frmSave>();
}

// ---- The form ---------------------------------------------------------------

void TestNewRecord::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips"); // left, top, width, height

    QTest::newRow("title box") << "txtTitle"
                               << "" << QRect(840, 120, 5295, 270);
    QTest::newRow("author box") << "txtAuthor"
                                << "" << QRect(840, 480, 5295, 270);
    QTest::newRow("collection option") << "optSave(0)"
                                       << "文字絵データ(&M)" << QRect(840, 840, 2655, 300);
    QTest::newRow("favourites option") << "optSave(1)"
                                       << "お気に入り(&F)" << QRect(3480, 840, 2655, 300);
    QTest::newRow("picture box") << "txtMojie"
                                 << "" << QRect(120, 1200, 6015, 3255);
    QTest::newRow("OK") << "cmdOk"
                        << "OK" << QRect(3360, 4560, 1335, 315);
    QTest::newRow("cancel") << "cmdCancel"
                            << "キャンセル" << QRect(4800, 4560, 1335, 315);
    // Where they were drawn, grown (from 585x180, 360x180 and 540x180) to hold their captions.
    QTest::newRow("title label") << "lblStatic(0)"
                                 << "タイトル" << QRect(120, 180, 720, 240);
    QTest::newRow("author label") << "lblStatic(1)"
                                  << "作者" << QRect(120, 540, 360, 240);
    QTest::newRow("target label") << "lblStatic(2)"
                                  << "保存先" << QRect(120, 900, 540, 240);
}

void TestNewRecord::form()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    frmSave *dialog = start();
    QVERIFY(dialog);
    // Controls are found by object name, array-style names such as optSave(0) included.
    auto *control = dialog->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // Each control is a direct child of the dialog, so its geometry is in the dialog's
    // coordinates.
    QCOMPARE(control->parentWidget(), dialog);

    QString text;
    // The text comes from whichever kind of widget the control is. Any other kind leaves an empty
    // string, which matches only an empty caption.
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(control))
        text = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(control))
        text = e->text();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(control))
        text = p->toPlainText();
    QCOMPARE(text, caption);

    const double dx = dialog->logicalDpiX();
    const double dy = dialog->logicalDpiY();
    // Each twip value is converted with its own axis's logical DPI and rounded only after
    // conversion.
    const QRect expected(qRound(layout::twipsToPixels(twips.x(), dx)), qRound(layout::twipsToPixels(twips.y(), dy)),
        qRound(layout::twipsToPixels(twips.width(), dx)), qRound(layout::twipsToPixels(twips.height(), dy)));
    QCOMPARE(control->geometry(), expected);
}

void TestNewRecord::formWindow()
{
    frmSave *dialog = start();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("新規保存"));
    // The dialog is not modal. The main window is disabled instead, as the later tests check.
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    const QSize client(qRound(layout::twipsToPixels(6225, dialog->logicalDpiX())),
        qRound(layout::twipsToPixels(4980, dialog->logicalDpiY())));
    // Size, minimum and maximum are all equal, so the dialog cannot be resized.
    QCOMPARE(dialog->size(), client);
    QCOMPARE(dialog->minimumSize(), client);
    QCOMPARE(dialog->maximumSize(), client);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);

    // Design-time state of every opening.
    QVERIFY(dialog->txtTitle->text().isEmpty());
    QVERIFY(dialog->txtMojie->toPlainText().isEmpty());
    QVERIFY(dialog->optSave[0]->isChecked());
    QVERIFY(!dialog->optSave[1]->isChecked());
    QVERIFY(!dialog->txtAuthor->isEnabled());
    // Neither button is default or auto-default, so Enter in a box presses neither.
    QVERIFY(!dialog->cmdOk->isDefault() && !dialog->cmdOk->autoDefault());
    QVERIFY(!dialog->cmdCancel->isDefault() && !dialog->cmdCancel->autoDefault());

    const QFont font = dialog->txtMojie->font();
    QVERIFY(!font.families().isEmpty());
    QCOMPARE(font.families().constFirst(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(font.pointSize(), 12);
    // No wrapping, so each picture line stays one line in the box.
    QCOMPARE(dialog->txtMojie->lineWrapMode(), QPlainTextEdit::NoWrap);
}

void TestNewRecord::tabOrder()
{
    frmSave *dialog = start();
    QVERIFY(dialog);
    const QStringList expected = {QStringLiteral("txtTitle"), QStringLiteral("txtAuthor"), QStringLiteral("optSave(0)"),
        QStringLiteral("optSave(1)"), QStringLiteral("txtMojie"), QStringLiteral("cmdOk"), QStringLiteral("cmdCancel")};
    // Walks the whole focus chain once, starting from the title box. It keeps only the expected
    // names, in the order first met, and skips the other widgets in the chain.
    QStringList chain;
    QWidget *w = dialog->txtTitle;
    do {
        if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != dialog->txtTitle);
    QCOMPARE(chain, expected);
}

void TestNewRecord::keysDoNotCloseOrSubmit()
{
    frmSave *dialog = start();
    QVERIFY(dialog);
    // The QPointer turns null if the dialog is deleted, so a close caused by Escape would show in
    // the checks below.
    QPointer<frmSave> guard(dialog);
    dialog->activateWindow();

    // Enter in the title box does not press OK (it would complain about the empty picture).
    dialog->txtTitle->setFocus();
    QTest::keyClicks(dialog->txtTitle, QStringLiteral("title"));
    QTest::keyClick(dialog->txtTitle, Qt::Key_Return);
    // No message at all means OK's check for an empty picture never ran.
    QCOMPARE(messageList(platform::script::takeMessages()), QString());

    // Enter in the picture box starts a new line.
    dialog->txtMojie->setFocus();
    QTest::keyClicks(dialog->txtMojie, QStringLiteral("ab"));
    QTest::keyClick(dialog->txtMojie, Qt::Key_Return);
    QTest::keyClicks(dialog->txtMojie, QStringLiteral("cd"));
    // textOf gives the line break as CR LF.
    QCOMPARE(frmMain::textOf(dialog->txtMojie), QStringLiteral("ab\r\ncd"));
    QCOMPARE(messageList(platform::script::takeMessages()), QString());

    // Escape does not close the dialog.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog->txtMojie, Qt::Key_Escape);
    // Deferred deletes are run now, so a deleteLater caused by Escape would already have happened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    QVERIFY(guard->isVisible());
    QVERIFY(!m_main->isEnabled());
    QCOMPARE(readBytes(path("mojidata.txt")), BaseMojie);
}

// ---- Modeless, but the main window waits ------------------------------------

void TestNewRecord::blocksMainWindowUntilClosed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("close box") << "close";
}

void TestNewRecord::blocksMainWindowUntilClosed()
{
    QFETCH(QString, how);

    QPointer<frmSave> dialog = start();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Not modal in Qt's sense. The blocking comes from the main window being disabled.
    QVERIFY(!dialog->isModal());
    QVERIFY(!m_main->isEnabled());

    dialog->txtTitle->setText(QStringLiteral("新"));
    frmMain::setTextOf(dialog->txtMojie, QStringLiteral("ｼﾝ"));
    if (how == QLatin1String("ok")) {
        // No is queued for the reload question, so OK finishes without reloading.
        platform::script::answer(Answer::No);
        QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    } else if (how == QLatin1String("cancel")) {
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    } else {
        // close() stands for the close box.
        dialog->close();
    }
    // The dialog is deleted after closing, possibly later, so the check waits for the pointer to
    // turn null.
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(m_main->isEnabled());

    const QByteArray added
        = how == QLatin1String("ok") ? sjis(record(QStringLiteral("新"), QStringLiteral("ｼﾝ\r\n"))) : QByteArray();
    QCOMPARE(readBytes(path("mojidata.txt")), BaseMojie + added);
    QCOMPARE(readBytes(path("mydata.txt")), BaseFav);

    // Each opening starts empty, with the collection chosen.
    m_main->mnuNewSave_Click();
    frmSave *again = shownDialog<frmSave>();
    QVERIFY(again);
    QVERIFY(again->txtTitle->text().isEmpty());
    QVERIFY(again->txtMojie->toPlainText().isEmpty());
    QVERIFY(again->optSave[0]->isChecked());
}

// ---- What OK refuses --------------------------------------------------------

void TestNewRecord::emptyField_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture");
    QTest::newRow("title only") << "題"
                                << "";
    QTest::newRow("picture only") << ""
                                  << "絵";
    QTest::newRow("both empty") << ""
                                << "";
}

void TestNewRecord::emptyField()
{
    QFETCH(QString, title);
    QFETCH(QString, picture);

    frmSave *dialog = start();
    QVERIFY(dialog);
    // Favourites are chosen so the test can show the choice survives a refused OK.
    dialog->optSave[1]->setChecked(true);
    dialog->txtTitle->setText(title);
    frmMain::setTextOf(dialog->txtMojie, picture);
    // The handler is called directly. The emptiness check does not depend on a click.
    dialog->cmdOk_Click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    // Exactly one message, with only OK, no icon and no caption.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("入力に不備があります"));
    QCOMPARE(messages[0].buttons, Buttons::Ok);
    QCOMPARE(messages[0].icon, Icon::None);
    QCOMPARE(messages[0].caption, QString());
    // The same dialog stays open with everything typed still in place.
    QCOMPARE(shownDialog<frmSave>(), dialog);
    QCOMPARE(dialog->txtTitle->text(), title);
    QCOMPARE(frmMain::textOf(dialog->txtMojie), picture);
    QVERIFY(dialog->optSave[1]->isChecked());
    QVERIFY(!m_main->isEnabled());
    QCOMPARE(readBytes(path("mojidata.txt")), BaseMojie);
    QCOMPARE(readBytes(path("mydata.txt")), BaseFav);
}

void TestNewRecord::refused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("says"); // part of the reason given

    // The rules themselves are the catalogue's; these rows check that the
    // dialog asks them, for either target, and keeps what was typed.
    QTest::newRow("picture line starting with a marker")
        << u"題"_s << u"上\r\n[MojieName=偽]x"_s << 1 << u"[MojieName="_s;
    QTest::newRow("title with LF") << u"上\n下"_s << u"絵"_s << 1 << u"改行"_s;
    QTest::newRow("snowman in the title") << u"雪☃"_s << u"絵"_s << 0 << u"☃ (U+2603)"_s;
}

void TestNewRecord::refused()
{
    QFETCH(QString, title);
    QFETCH(QString, picture);
    QFETCH(int, target);
    QFETCH(QString, says);

    frmSave *dialog = start();
    QVERIFY(dialog);
    // target 0 is the collection and 1 the favourites, so the rows cover both.
    dialog->optSave[target]->setChecked(true);
    dialog->txtTitle->setText(title);
    frmMain::setTextOf(dialog->txtMojie, picture);
    // The texts are read back after being set, so the comparison holds even if the boxes change
    // them, line ends for example.
    const QString titleShown = dialog->txtTitle->text();
    const QString pictureShown = frmMain::textOf(dialog->txtMojie);
    // Yes is queued in case a reload question appears. None may, since exactly one message is
    // counted.
    platform::script::answer(Answer::Yes);
    dialog->cmdOk->click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(says), qPrintable(messages[0].text));
    QCOMPARE(messages[0].buttons, Buttons::Ok);
    QCOMPARE(shownDialog<frmSave>(), dialog);
    QCOMPARE(dialog->txtTitle->text(), titleShown);
    QCOMPARE(frmMain::textOf(dialog->txtMojie), pictureShown);
    QVERIFY(dialog->optSave[target]->isChecked());
    QVERIFY(!m_main->isEnabled());
    // A refusal writes nothing to any of the three files.
    QCOMPARE(readBytes(path("mojidata.txt")), BaseMojie);
    QCOMPARE(readBytes(path("mojiname.txt")), BaseIndex);
    QCOMPARE(readBytes(path("mydata.txt")), BaseFav);
}

// ---- What OK writes ---------------------------------------------------------

void TestNewRecord::saved_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture"); // as in the box, CR LF between lines
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("mojie"); // files before
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("fav");
    QTest::addColumn<QByteArray>("record"); // bytes appended to the chosen file
    QTest::addColumn<QByteArray>("line"); // bytes appended to mojiname.txt

    const QString pic = QStringLiteral("　 ∧＿∧\r\n（　´∀｀）");
    const QByteArray picRec = sjis(record(QStringLiteral("モナー"), pic + QStringLiteral("\r\n")));
    const QByteArray monaLine = sjis(QStringLiteral("モナー\r\n"));

    QTest::newRow("collection, reload") << 0 << "モナー" << pic << true << BaseMojie << BaseIndex << BaseFav << picRec
                                        << monaLine;
    QTest::newRow("collection, no reload")
        << 0 << "モナー" << pic << false << BaseMojie << BaseIndex << BaseFav << picRec << monaLine;
    QTest::newRow("favourites, reload: index untouched")
        << 1 << "モナー" << pic << true << BaseMojie << BaseIndex << BaseFav << picRec << QByteArray();
    QTest::newRow("favourites, no reload")
        << 1 << "モナー" << pic << false << BaseMojie << BaseIndex << BaseFav << picRec << QByteArray();
    // A title and picture of spaces count as filled and are written as they are.
    QTest::newRow("spaces only are kept") << 0 << "  "
                                          << " " << false << BaseMojie << BaseIndex << BaseFav
                                          << QByteArray("[MojieName=  ]\r\n \r\n[END]\r\n") << QByteArray("  \r\n");
    // The picture's own line break is kept and the record adds one more CR LF, so an empty line
    // comes before [END].
    QTest::newRow("picture ending in a line break: empty line before [END]")
        << 0 << "a"
        << "b\r\n"
        << true << BaseMojie << BaseIndex << BaseFav << QByteArray("[MojieName=a]\r\nb\r\n\r\n[END]\r\n")
        << QByteArray("a\r\n");
    // A title already present is appended again, not refused, and the index gets a second line for
    // it.
    QTest::newRow("existing title appended again")
        << 0 << "猫"
        << "別" << true << BaseMojie << BaseIndex << BaseFav
        << sjis(record(QStringLiteral("猫"), QStringLiteral("別\r\n"))) << sjis(QStringLiteral("猫\r\n"));
    QTest::newRow("title with a bracket") << 1 << "a]b"
                                          << "c" << true << BaseMojie << BaseIndex << BaseFav
                                          << QByteArray("[MojieName=a]b]\r\nc\r\n[END]\r\n") << QByteArray();
    // The typed characters are stored in the CP932 forms shown in the expected record, and the
    // index line uses the same stored title.
    QTest::newRow("JIS-style variants stored as CP932 has them")
        << 0 << "波〜"
        << "−‖¢£¬—" << false << BaseMojie << BaseIndex << BaseFav
        << sjis(record(QStringLiteral("波～"), QStringLiteral("－∥￠￡￢―\r\n"))) << sjis(QStringLiteral("波～\r\n"));
    // BaseMojie minus its last two bytes ends without CR LF, so CR LF is written before the new
    // record.
    QTest::newRow("collection without final CR LF gets one first")
        << 0 << "a"
        << "b" << false << BaseMojie.chopped(2) << BaseIndex << BaseFav
        << QByteArray("\r\n[MojieName=a]\r\nb\r\n[END]\r\n") << QByteArray("a\r\n");
    // Only the index lacked the line end, so only its appended line starts with CR LF.
    QTest::newRow("index without final CR LF gets one first")
        << 0 << "a"
        << "b" << true << BaseMojie << BaseIndex.chopped(2) << BaseFav << QByteArray("[MojieName=a]\r\nb\r\n[END]\r\n")
        << QByteArray("\r\na\r\n");
    // Chopping one byte leaves the favourites ending in a lone CR. That is not a line end, so a
    // full CR LF is still put first, which gives CR CR LF.
    QTest::newRow("favourites without final CR LF get one first")
        << 1 << "a"
        << "b" << true << BaseMojie << BaseIndex << BaseFav.chopped(1)
        << QByteArray("\r\n[MojieName=a]\r\nb\r\n[END]\r\n") << QByteArray();
    // An empty file gets nothing before the record.
    QTest::newRow("empty favourites file: nothing before the record")
        << 1 << "a"
        << "b" << true << BaseMojie << BaseIndex << QByteArray() << QByteArray("[MojieName=a]\r\nb\r\n[END]\r\n")
        << QByteArray();
}

void TestNewRecord::saved()
{
    QFETCH(int, target);
    QFETCH(QString, title);
    QFETCH(QString, picture);
    QFETCH(bool, yes);
    QFETCH(QByteArray, mojie);
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, fav);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, line);

    QPointer<frmSave> dialog = start(mojie, index, fav);
    QVERIFY(dialog);
    // The lists as shown before saving, for comparison afterwards.
    const QStringList listed = itemTexts(m_main->lstDorsel);
    const QStringList favListed = itemTexts(m_main->lstDorselFav);

    dialog->optSave[target]->setChecked(true);
    dialog->txtTitle->setText(title);
    frmMain::setTextOf(dialog->txtMojie, picture);
    // The answer to the reload question, which is the only message a successful save shows.
    platform::script::answer(yes ? Answer::Yes : Answer::No);
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);

    const QList<platform::Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, ReloadQuestion);
    QCOMPARE(messages[0].buttons, Buttons::YesNo);
    QCOMPARE(messages[0].icon, Icon::None);
    // OK closes the dialog whatever the answer, and the main window is enabled again.
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(m_main->isEnabled());

    // Only the chosen file grows. line is empty for the favourites, so the index grows only for
    // the collection.
    QCOMPARE(readBytes(path("mojidata.txt")), target == 0 ? mojie + record : mojie);
    QCOMPARE(readBytes(path("mydata.txt")), target == 1 ? fav + record : fav);
    QCOMPARE(readBytes(path("mojiname.txt")), index + line);

    // Memory agrees with the files either way; only a reload lists the record.
    QCOMPARE(m_main->MojieData, codec::decode(readBytes(path("mojidata.txt"))));
    QCOMPARE(m_main->FavData, codec::decode(readBytes(path("mydata.txt"))));
    QCOMPARE(m_main->TitleIndexText, codec::decode(QByteArray(index + line)));
    if (yes) {
        // The stored title can differ from the typed one, as in the CP932 row, so round-tripping
        // it gives the text the list shows.
        const QString stored = codec::decode(sjis(title));
        const QListWidget *list = target == 0 ? m_main->lstDorsel : m_main->lstDorselFav;
        // A reload adds exactly one more item with that title, on top of any items that already
        // had it.
        QCOMPARE(
            list->findItems(stored, Qt::MatchExactly).size(), (target == 0 ? listed : favListed).count(stored) + 1);
    } else {
        QCOMPARE(itemTexts(m_main->lstDorsel), listed);
        QCOMPARE(itemTexts(m_main->lstDorselFav), favListed);
    }
}

void TestNewRecord::declinedReloadSurvivesLaterRewrites_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("then");
    QTest::newRow("collection, then a picture deleted") << 0 << "delete";
    QTest::newRow("favourites, then a favourite deleted") << 1 << "delete";
    QTest::newRow("collection, then the index rebuilt") << 0 << "rebuild";
}

void TestNewRecord::declinedReloadSurvivesLaterRewrites()
{
    QFETCH(int, target);
    QFETCH(QString, then);

    const QByteArray mojie = BaseMojie + sjis(record(QStringLiteral("犬"), QStringLiteral("U・ｪ・U\r\n")));
    const QByteArray fav = BaseFav + sjis(record(QStringLiteral("魚"), QStringLiteral("<°)))彡\r\n")));
    // Two records in each file, so one can be deleted while the base record remains.
    frmSave *dialog = start(mojie, sjis(QStringLiteral("猫\r\n犬\r\n")), fav);
    QVERIFY(dialog);
    dialog->optSave[target]->setChecked(true);
    dialog->txtTitle->setText(QStringLiteral("新"));
    frmMain::setTextOf(dialog->txtMojie, QStringLiteral("ｼﾝ"));
    // The reload is declined, so the lists lack the new record while the files and memory hold it.
    platform::script::answer(Answer::No);
    dialog->cmdOk->click();

    if (then == QLatin1String("delete")) {
        // Switches sstView to the page for the chosen list, then selects the second record there.
        m_main->sstView->setCurrentIndex(target == 0 ? 1 : 2);
        QListWidget *list = target == 0 ? m_main->lstDorsel : m_main->lstDorselFav;
        list->setCurrentRow(list->row(
            list->findItems(target == 0 ? QStringLiteral("犬") : QStringLiteral("魚"), Qt::MatchExactly).value(0)));
        QVERIFY(list->currentRow() >= 0);
        // Ok confirms the delete.
        platform::script::answer(Answer::Ok);
        m_main->mnuDelete_Click();
    } else {
        m_main->mnuTitleIndex_Click();
    }
    // No messages were taken since the save, so its reload question is counted here. With the
    // delete's confirmation that makes two; the rebuild adds none.
    QCOMPARE(platform::script::takeMessages().size(), then == QLatin1String("delete") ? 2 : 1);

    const QByteArray added = sjis(record(QStringLiteral("新"), QStringLiteral("ｼﾝ\r\n")));
    if (target == 0) {
        // The delete rewrites the collection from memory. The new record must still follow the
        // surviving base record, which shows memory had taken it in without a reload.
        const QByteArray kept = then == QLatin1String("delete") ? BaseMojie : mojie;
        QCOMPARE(readBytes(path("mojidata.txt")), kept + added);
        // Splitting on LF leaves each CR LF line ending in CR, so the title is looked for with CR
        // attached.
        QVERIFY(readBytes(path("mojiname.txt")).split('\n').contains(sjis(QStringLiteral("新\r"))));
    } else {
        QCOMPARE(readBytes(path("mydata.txt")), BaseFav + added);
    }
}

void TestNewRecord::yesReloadsWhileDialogStillBlocks()
{
    QPointer<frmSave> dialog = start();
    QVERIFY(dialog);
    // Records the state at the first row insertion only; calls counts them all.
    struct Seen {
        int calls = 0;
        bool mainEnabled = true;
        bool dialogShown = false;
    } seen;
    // The loader refills the title list; watch it happen.
    connect(m_main->lstDorsel->model(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (seen.calls++ == 0) {
            seen.mainEnabled = m_main->isEnabled();
            seen.dialogShown = dialog && dialog->isVisible();
        }
    });
    dialog->txtTitle->setText(QStringLiteral("新"));
    frmMain::setTextOf(dialog->txtMojie, QStringLiteral("ｼﾝ"));
    platform::script::answer(Answer::Yes);
    dialog->cmdOk->click();
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(seen.calls > 0);
    // The list was refilled while the main window was still disabled and the dialog still visible,
    // so the reload runs before the dialog closes.
    QVERIFY(!seen.mainEnabled);
    QVERIFY(seen.dialogShown);
    QVERIFY(m_main->isEnabled());
    QVERIFY(!m_main->lstDorsel->findItems(QStringLiteral("新"), Qt::MatchExactly).isEmpty());
}

// ---- Files that cannot be written -------------------------------------------

void TestNewRecord::unwritable_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how"); // "readonly" or "folder"

    QTest::newRow("collection read-only") << 0 << "mojidata.txt"
                                          << "readonly";
    // The record's own file is writable here. A broken index still undoes the save, so every file
    // keeps its bytes.
    QTest::newRow("index read-only: the record is taken back") << 0 << "mojiname.txt"
                                                               << "readonly";
    QTest::newRow("favourites read-only") << 1 << "mydata.txt"
                                          << "readonly";
    QTest::newRow("collection replaced by a folder") << 0 << "mojidata.txt"
                                                     << "folder";
    QTest::newRow("index replaced by a folder: the record is taken back") << 0 << "mojiname.txt"
                                                                          << "folder";
    QTest::newRow("favourites replaced by a folder") << 1 << "mydata.txt"
                                                     << "folder";
}

void TestNewRecord::unwritable()
{
    QFETCH(int, target);
    QFETCH(QString, file);
    QFETCH(QString, how);

    frmSave *dialog = start();
    QVERIFY(dialog);
    const QString broken = m_box->path(file);
    if (how == QLatin1String("folder")) {
        // The file is removed first so a folder of the same name can take its place.
        QVERIFY(QFile::remove(broken));
        QVERIFY(QDir().mkdir(broken));
    } else {
        // Read bits only, for owner, group and others.
        QVERIFY(QFile::setPermissions(broken, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    dialog->optSave[target]->setChecked(true);
    dialog->txtTitle->setText(QStringLiteral("新"));
    frmMain::setTextOf(dialog->txtMojie, QStringLiteral("ｼﾝ"));
    platform::script::answer(Answer::Yes);
    dialog->cmdOk->click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    // An error caption with an exclamation icon and only OK, and the text names the broken path.
    QCOMPARE(messages[0].caption, QStringLiteral("えらー"));
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QCOMPARE(messages[0].buttons, Buttons::Ok);
    QVERIFY2(messages[0].text.contains(broken), qPrintable(messages[0].text));
    // The dialog stays open for another try, with the main window still blocked.
    QCOMPARE(shownDialog<frmSave>(), dialog);
    QVERIFY(!m_main->isEnabled());
    // A file replaced by a folder has no bytes to read, so only the other files are compared.
    if (file != QLatin1String("mojidata.txt") || how != QLatin1String("folder"))
        QCOMPARE(readBytes(path("mojidata.txt")), BaseMojie);
    if (file != QLatin1String("mojiname.txt") || how != QLatin1String("folder"))
        QCOMPARE(readBytes(path("mojiname.txt")), BaseIndex);
    if (file != QLatin1String("mydata.txt") || how != QLatin1String("folder"))
        QCOMPARE(readBytes(path("mydata.txt")), BaseFav);
    // Write permission is restored so the sandbox can be removed.
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner);
}

// Widgets are shown, so a full application object is needed.
QTEST_MAIN(TestNewRecord)
#include "tst_newrecord.moc"
