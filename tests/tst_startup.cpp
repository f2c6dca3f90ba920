/*
 * Drives the program's startup and reload paths end to end inside a test::Sandbox, and checks what
 * a user would see: the category tree built from tree.txt, the title and favourite lists, the
 * message boxes, the status bar and which menus stay enabled. Most tests first alter or remove one
 * of tree.txt, mojidata.txt, mojiname.txt or mydata.txt, then call openMain and compare the
 * result. Boxes are scripted: platform::script::answer queues the reply before the call that asks,
 * and takeMessages drains what was shown. realMessageBox alone ends scripting to drive a real
 * QMessageBox, then begins it again.
 */
#include "core/aplMain.h"
#include "core/codec.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/startup.h"
#include "ui/titlelist.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <sys/stat.h>
#include <unistd.h>

using namespace kurvel;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Message;
using namespace kurvel::test;

namespace {

// Aliases for frmMain's item data roles. KeyRole holds a category's key, such as DORSEL, NEKO or
// ETC, and is empty on title nodes. ImageRole names the picture a node shows: FOLMONA, FOL or
// MONA.
constexpr int KeyRole = frmMain::KeyRole;
constexpr int ImageRole = frmMain::ImageRole;

// Every data file is read and written with CRLF line ends. A favourites file with bare LF is
// treated as a foreign form in dataFileInAnotherForm.
const QString CrLf = QStringLiteral("\r\n");
// The search hint expected in txtSeek when SeekTip is 0. It is six lines joined by CrLf, with no
// line end after the last one.
const QString Tip = QStringList {QStringLiteral("検索したい文字を改行区切りで列挙してください。"),
    QStringLiteral("タイトル検索だとタイトルからand検索します。"),
    QStringLiteral("データ検索だとデータ内部をand検索します。"),
    QStringLiteral("つまり、モナーを書いてデータ検索すれば、"),
    QStringLiteral("データ内にモナーのあるAAを探し出します。"),
    QStringLiteral("また、Shift+Enterで即タイトル検索します。")}
                        .join(CrLf);
// The second line of the box shown for a missing collection or index file. missingDataFile puts
// the file's own line and CrLf in front of it.
const QString DataMissingTail = QStringLiteral("設定でファイルの位置を指定するか、kurvelと同じフォルダにおいて下さい");

// Counts title nodes as grandchildren of the single root, summed over every category. A null root
// skips the loop, so an empty tree gives 0. A title filed under three categories adds 3, which is
// why treeMulti compares this count with the list's count.
int titleNodes(const frmMain &w)
{
    int n = 0;
    QTreeWidgetItem *root = w.tvwDorsel->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        n += root->child(i)->childCount();
    return n;
}

// Decodes the file with codec::decode and splits it on CRLF. removeLast drops the empty piece
// after the final line end, so "a\r\nb\r\n" gives {a, b} and an empty file gives {}. The caller
// must pass a file that ends with CRLF.
QStringList lines(const QString &path)
{
    QStringList l = codec::decode(test::readBytes(path)).split(CrLf);
    l.removeLast();
    return l;
}

// Passes when no neighbour compares greater under a case-insensitive Japanese collator, which is
// the order the title lists are expected to show. Equal neighbours and lists of zero or one entry
// pass.
bool sortedForLists(const QStringList &titles)
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < titles.size(); ++i)
        if (collator.compare(titles[i - 1], titles[i]) > 0)
            return false;
    return true;
}

// The shared shape of a missing-file box: the given text, the caption えらー, only an OK button and
// the exclamation icon.
void verifyMissingFileBox(const Message &m, const QString &text)
{
    QCOMPARE(m.text, text);
    QCOMPARE(m.caption, QStringLiteral("えらー"));
    QCOMPARE(m.buttons, Buttons::Ok);
    QCOMPARE(m.icon, Icon::Exclamation);
}

} // namespace

// QTest runs each slot once per row that its _data partner adds, calling the _data slot first.
// QFETCH reads the current row's values.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStart_data();
    void firstStart();
    void mainWithoutTreeTxt();
    void missingTreeTxt();
    void missingDataFile_data();
    void missingDataFile();
    void missingFavouritesCreatedEmpty();
    void unusableFavourites_data();
    void unusableFavourites();
    void leftoverCopiesRemovedAtStart();
    void dataFileInAnotherForm_data();
    void dataFileInAnotherForm();
    void reloadReplacesEverything();
    void brokenTreeTxt_data();
    void brokenTreeTxt();
    void bareFavouritesHeader();
    void treeMulti_data();
    void treeMulti();
    void expandShowsOpenFolder();
    void addItemAddChildSetStatus();
    void realMessageBox_data();
    void realMessageBox();
    void loadShowsItsSteps_data();
    void loadShowsItsSteps();
};

// Covers both states of the tip flag. Only 0 puts the hint into the search box.
void TestStartup::firstStart_data()
{
    QTest::addColumn<int>("seekTip");
    QTest::newRow("tip not yet seen") << 0;
    QTest::newRow("tip seen") << 1;
}

// The baseline for an untouched sandbox. No box is shown, the window is visible, the tip appears
// only for SeekTip 0, and the three data paths name the sandbox's files.
void TestStartup::firstStart()
{
    QFETCH(int, seekTip);
    test::Sandbox box;
    // The lambda lets each row choose the SeekTip value for the window that openMain creates.
    const auto w = box.openMain([&] { SeekTip = qint16(seekTip); });
    QVERIFY(platform::script::takeMessages().isEmpty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel"));
    QVERIFY(w->isVisible());
    QCOMPARE(frmMain::textOf(w->txtSeek), seekTip == 0 ? Tip : QString());

    QCOMPARE(MojieDataPath, box.path(QStringLiteral("mojidata.txt")));
    QCOMPARE(TitleIndexPath, box.path(QStringLiteral("mojiname.txt")));
    QCOMPARE(FavDataPath, box.path(QStringLiteral("mydata.txt")));

    // The tree: the root, expanded, with the categories of tree.txt in file order, then "その他".
    QCOMPARE(w->tvwDorsel->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w->tvwDorsel->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("文字絵データ"));
    QCOMPARE(root->data(0, KeyRole).toString(), QStringLiteral("DORSEL"));
    QVERIFY(root->isExpanded());
    QCOMPARE(root->data(0, ImageRole).toString(), QStringLiteral("FOLMONA"));
    QStringList keys, captions;
    // Keys and captions are read from the fixture's tree.txt itself. Each line is key,caption, and
    // section(1) keeps everything after the first comma, so a caption that holds a comma stays
    // whole.
    for (const QString &line : lines(box.appDir() + QStringLiteral("tree.txt"))) {
        keys << line.section(QLatin1Char(','), 0, 0);
        captions << line.section(QLatin1Char(','), 1);
    }
    // At least five categories keep the check meaningful. ETC/その他 is appended by hand because the
    // window is expected to add it after the file's categories.
    QVERIFY(keys.size() >= 5);
    keys << QStringLiteral("ETC");
    captions << QStringLiteral("その他");
    QCOMPARE(childTexts(root), captions);
    // Only the root starts expanded. Every category starts collapsed and shows the closed folder
    // picture FOL.
    for (int i = 0; i < root->childCount(); ++i) {
        QCOMPARE(root->child(i)->data(0, KeyRole).toString(), keys[i]);
        QVERIFY(!root->child(i)->isExpanded());
        QCOMPARE(root->child(i)->data(0, ImageRole).toString(), QStringLiteral("FOL"));
    }
    // Every title of the index once (first matching category only), as a picture node without a key.
    const QStringList index = lines(box.path(QStringLiteral("mojiname.txt")));
    QCOMPARE(titleNodes(*w), index.size());
    for (const QString &title : index)
        QCOMPARE(filedUnder(w->tvwDorsel, title).size(), 1);
    // This relies on the fixture filing at least one title under その他.
    const QTreeWidgetItem *picture = categoryNode(w->tvwDorsel, QStringLiteral("ETC"))->child(0);
    QVERIFY(picture->data(0, KeyRole).toString().isEmpty());
    QCOMPARE(picture->data(0, ImageRole).toString(), QStringLiteral("MONA"));

    // The lists: every title, sorted; the favourites from their headers.
    QStringList all = itemTexts(w->lstDorsel);
    QVERIFY(sortedForLists(all));
    QVERIFY(all != index); // the index is not in list order, so sorting shows
    // Sorting both lists with plain QString order compares them as multisets, apart from the
    // collator order checked above.
    all.sort();
    QStringList sortedIndex = index;
    sortedIndex.sort();
    QCOMPARE(all, sortedIndex);
    QStringList favourites;
    // A header is "[MojieName=" (11 characters), then the title and a closing bracket.
    // mid(11).chopped(1) turns "[MojieName=猫]" into 猫.
    for (const QString &line : lines(box.path(QStringLiteral("mydata.txt"))))
        if (line.startsWith(QLatin1String("[MojieName=")))
            favourites << line.mid(11).chopped(1);
    QVERIFY(!favourites.isEmpty());
    QStringList shown = itemTexts(w->lstDorselFav);
    QVERIFY(sortedForLists(shown));
    shown.sort();
    favourites.sort();
    QCOMPARE(shown, favourites);
    // The search result list starts empty.
    QCOMPARE(w->lstSeek->count(), 0);

    // After loading, the window is idle: the status text is cleared, it is not busy, the cursor is
    // the arrow and the main menus and toolbar are enabled.
    QCOMPARE(w->stbStatusPanel->text(), QString());
    QVERIFY(!w->isBusy());
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(w->mnuF->isEnabled() && w->sstView->isEnabled() && w->tlbSystem->isEnabled());
}

void TestStartup::mainWithoutTreeTxt()
{
    // Main itself: the program folder is the test's own, which holds no tree.txt,
    // so the window unloads at once and Main returns instead of running the loop.
    test::Sandbox box;
    const QString programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // A tree.txt beside the test binary would let Main build the window and enter the event loop,
    // so the test skips rather than hang.
    if (QFile::exists(programDir + QStringLiteral("tree.txt")))
        QSKIP("a tree.txt lies beside the test program");
    // Clearing both globals makes Main fill them itself, so the comparisons below show values it
    // derived rather than values left by the sandbox.
    AppDir.clear();
    MojiePath.clear();
    QCOMPARE(aplMain::Main(), 0);
    QCOMPARE(AppDir, programDir);
    QCOMPARE(MojiePath, programDir); // an empty data folder means the program folder
    // The window is gone, not merely hidden.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<frmMain *>(top));
    const QList<Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(QStringLiteral("tree.txtが見つかりません。")));
    // Unloading still writes settings: the version, the program path ending in kurvel, the data
    // folder and the window placement.
    QCOMPARE(box.storedValue(QStringLiteral("Version/Version")), QStringLiteral("1.10"));
    QCOMPARE(box.storedValue(QStringLiteral("Path/Path")), programDir + QStringLiteral("kurvel"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/MojiePath")), programDir);
    QVERIFY(!box.storedValue(QStringLiteral("Pos/MainW")).isEmpty());
}

// A missing tree.txt gives one box, after which the window unloads while opening. It stays hidden,
// with no tree, no list and no collection read, but its settings are still saved.
void TestStartup::missingTreeTxt()
{
    test::Sandbox box;
    QVERIFY(QFile::remove(box.appDir() + QStringLiteral("tree.txt")));
    const auto w = box.openMain();
    const QList<Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    verifyMissingFileBox(
        messages[0], QStringLiteral("tree.txtが見つかりません。\r\nkurvelと同じフォルダあるか確認してください。"));
    QVERIFY(w->isUnloaded());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->tvwDorsel->topLevelItemCount(), 0);
    QCOMPARE(w->lstDorsel->count(), 0);
    // The unload on the way out wrote placement and settings.
    QCOMPARE(box.storedValue(QStringLiteral("Version/Version")), QStringLiteral("1.10"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/MojiePath")), box.dataDir());
    // A positive stored height shows the window's placement was written even though it was never
    // shown.
    QCOMPARE(box.storedValue(QStringLiteral("Pos/MainH")).toInt() > 0, true);
    QVERIFY(w->MojieData.isEmpty());
}

// The first row removes both files but expects only mojidata.txt in the text, so the check stops
// at the first missing file.
void TestStartup::missingDataFile_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("both missing: only mojidata.txt is named") << QStringList {QStringLiteral("mojidata.txt"),
        QStringLiteral("mojiname.txt")} << QStringLiteral("mojidata.txtが見つかりません。");
    QTest::newRow("mojiname.txt missing")
        << QStringList {QStringLiteral("mojiname.txt")} << QStringLiteral("mojiname.txtが見つかりません。");
}

// A missing collection or index gives two boxes: the missing-file one, then a plain notice to
// restart after setting the paths. The window stays open with empty lists, and everything tied to
// the data is disabled. The settings menu, help, options and about stay enabled so a path can
// still be set.
void TestStartup::missingDataFile()
{
    QFETCH(QStringList, removed);
    QFETCH(QString, firstLine);
    test::Sandbox box;
    for (const QString &f : removed)
        QVERIFY(QFile::remove(box.path(f)));
    const auto w = box.openMain();
    QList<Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 2);
    verifyMissingFileBox(messages[0], firstLine + CrLf + DataMissingTail);
    QCOMPARE(messages[1].text, QStringLiteral("設定が終わったら再起動してください"));
    QCOMPARE(messages[1].buttons, Buttons::Ok);
    QCOMPARE(messages[1].icon, Icon::None);
    // An empty caption in Message stands for the application's title.
    QCOMPARE(messages[1].caption, QString()); // the application's title

    QVERIFY(!w->isUnloaded());
    QCOMPARE(w->tvwDorsel->topLevelItemCount(), 0);
    QCOMPARE(w->lstDorsel->count(), 0);
    QCOMPARE(w->lstDorselFav->count(), 0);
    QCOMPARE(w->stbStatusPanel->text(), QString());
    QVERIFY(!w->isBusy());
    QVERIFY(!w->mnuF->menuAction()->isEnabled());
    QVERIFY(!w->mnuE->menuAction()->isEnabled());
    // The object name in the failure text tells which action was left enabled.
    for (QAction *a : w->mnuF->actions() + w->mnuE->actions())
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!w->sstView->isEnabled());
    QVERIFY(!w->sstPreview->isEnabled());
    QVERIFY(!w->tlbSystem->isEnabled());
    QVERIFY(w->mnuS->menuAction()->isEnabled());
    QVERIFY(w->mnuh->menuAction()->isEnabled());
    QVERIFY(w->action(QStringLiteral("mnuOption"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("mnuAbout"))->isEnabled());

    // The shortcuts are dead too: F5 would reload and complain again.
    w->activateWindow();
    QTest::keyClick(w.get(), Qt::Key_F5);
    QTest::keyClick(w.get(), Qt::Key_N, Qt::ControlModifier);
    // processEvents lets any queued reaction to the two keys run before the queue of boxes is
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(platform::script::takeMessages().isEmpty());
    QVERIFY(!w->action(QStringLiteral("mnuReload"))->isEnabled());
}

// A deleted mydata.txt is recreated as an empty file without any box. The favourites stay empty,
// and the collection and tree load normally.
void TestStartup::missingFavouritesCreatedEmpty()
{
    test::Sandbox box;
    const QString fav = box.path(QStringLiteral("mydata.txt"));
    QVERIFY(QFile::remove(fav));
    const auto w = box.openMain();
    QVERIFY(platform::script::takeMessages().isEmpty());
    QVERIFY(QFileInfo(fav).isFile());
    QCOMPARE(QFileInfo(fav).size(), 0);
    QCOMPARE(w->lstDorselFav->count(), 0);
    QVERIFY(w->FavData.isEmpty());
    QVERIFY(w->lstDorsel->count() > 0);
    QCOMPARE(w->stbStatusPanel->text(), QString());
    QVERIFY(w->tvwDorsel->topLevelItem(0)->isExpanded());
}

// Five ways mydata.txt can be impossible to read or create. The value picks the setup branch in
// unusableFavourites.
void TestStartup::unusableFavourites_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a folder named mydata.txt") << "folder";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to nothing") << "dangling";
    QTest::newRow("no read permission") << "unreadable";
    QTest::newRow("read-only data folder without mydata.txt") << "readonly-folder";
}

// mydata.txt that cannot be read or created: the favourites are left alone,
// said once, and the collection is listed all the same.
void TestStartup::unusableFavourites()
{
    QFETCH(QString, what);
    test::Sandbox box;
    const QString fav = box.path(QStringLiteral("mydata.txt"));
    // The original bytes are kept so the unreadable case can show, after its read permission is
    // restored, that the file was not rewritten.
    const QByteArray favBytes = test::readBytes(fav);
    QVERIFY(!favBytes.isEmpty());
    // Only the unreadable row keeps the file. Every other row removes it and puts something else
    // in its place, or nothing.
    if (what != QLatin1String("unreadable"))
        QVERIFY(QFile::remove(fav));
    const QByteArray favName = QFile::encodeName(fav);
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(fav));
    } else if (what == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(favName.constData(), 0644), 0);
    } else if (what == QLatin1String("dangling")) {
        // A link pointing at gone.txt, a name this test never creates, so the link resolves to
        // nothing.
        QVERIFY(QFile::link(box.path(QStringLiteral("gone.txt")), fav));
    } else if (what == QLatin1String("unreadable")) {
        if (::geteuid() == 0)
            QSKIP("the superuser reads any file");
        // Leaving only WriteOwner denies the owner read access. The superuser would bypass that,
        // hence the skip above.
        QVERIFY(QFile::setPermissions(fav, QFile::WriteOwner));
    } else {
        // With mydata.txt already removed and the folder set to read and execute only, the file
        // cannot be created.
        QVERIFY(QFile::setPermissions(box.dataDir(), QFile::ReadOwner | QFile::ExeOwner));
    }
    struct stat before {
    };
    // lstat inspects the entry itself without following links, so the dangling link counts as
    // existing. Only the read-only folder row starts with existed false.
    const bool existed = ::lstat(favName.constData(), &before) == 0;

    const auto w = box.openMain();
    const QList<Message> messages = platform::script::takeMessages();
    // Write permission on the folder is restored before any comparison can end the test early, so
    // the sandbox can still be cleaned up.
    QFile::setPermissions(box.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(fav), qPrintable(messages[0].text));
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QVERIFY(w->lstDorsel->count() > 0);
    QVERIFY(w->tvwDorsel->topLevelItem(0)->childCount() > 1);
    QCOMPARE(w->lstDorselFav->count(), 0);
    QVERIFY(w->FavData.isEmpty());
    QVERIFY(w->mnuF->isEnabled());
    QVERIFY(!w->isBusy());

    // Whatever was there is still there, and nothing was written over it.
    struct stat after {
    };
    // The same existence, inode and mode show the entry was neither replaced nor changed in type
    // or permissions. In the read-only folder row, this also proves no file was created.
    QCOMPARE(::lstat(favName.constData(), &after) == 0, existed);
    if (existed) {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
    }
    if (what == QLatin1String("unreadable")) {
        // Read permission is restored so the bytes can be compared with those read before the
        // window opened.
        QFile::setPermissions(fav, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(test::readBytes(fav), favBytes);
    }
}

// A copy named mojidata.txt plus a six-character suffix is removed at startup, while one ending in
// .backup keeps its content. The cleanup therefore does not take every file whose name starts with
// mojidata.txt. No box is shown.
void TestStartup::leftoverCopiesRemovedAtStart()
{
    test::Sandbox box;
    const QString leftover = box.path(QStringLiteral("mojidata.txt.aXbYcZ"));
    const QString backup = box.path(QStringLiteral("mojidata.txt.backup"));
    test::writeBytes(leftover, test::readBytes(box.path(QStringLiteral("mojidata.txt"))));
    test::writeBytes(backup, "kept");
    const auto w = box.openMain();
    QVERIFY(platform::script::takeMessages().isEmpty());
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(test::readBytes(backup), QByteArray("kept"));
    QVERIFY(w->lstDorsel->count() > 0);
}

// The columns are the file to rewrite, the form to write it in, the word the conversion question
// must contain, and whether that question is answered Yes.
void TestStartup::dataFileInAnotherForm_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("named"); // what the question says was found
    QTest::addColumn<bool>("convert");
    QTest::newRow("collection in UTF-8, converted") << "mojidata.txt"
                                                    << "utf8"
                                                    << "UTF-8" << true;
    QTest::newRow("collection in UTF-8, kept") << "mojidata.txt"
                                               << "utf8"
                                               << "UTF-8" << false;
    QTest::newRow("index in UTF-16, converted") << "mojiname.txt"
                                                << "utf16"
                                                << "UTF-16" << true;
    QTest::newRow("index with a byte order mark, kept") << "mojiname.txt"
                                                        << "utf8bom"
                                                        << "UTF-8" << false;
    QTest::newRow("favourites with LF line ends, converted") << "mydata.txt"
                                                             << "lf"
                                                             << "LF" << true;
    QTest::newRow("favourites with LF line ends, kept") << "mydata.txt"
                                                        << "lf"
                                                        << "LF" << false;
}

// A data file another editor saved in its own form is named, offered a
// conversion with the original kept, and never written in a form it is not in.
void TestStartup::dataFileInAnotherForm()
{
    QFETCH(QString, file);
    QFETCH(QString, form);
    QFETCH(QString, named);
    QFETCH(bool, convert);

    // Three minimal files with CRLF ends: a collection of two records, an index of the same two
    // titles, and favourites with one record.
    const QString texts[] = {QStringLiteral("[MojieName=猫]\r\n（=・ω・=）〜\r\n[END]\r\n"
                                            "[MojieName=犬]\r\n∪・ω・∪\r\n[END]\r\n"),
        QStringLiteral("猫\r\n犬\r\n"), QStringLiteral("[MojieName=鳥]\r\nﾋﾟﾖ\r\n[END]\r\n")};
    const QString names[]
        = {QStringLiteral("mojidata.txt"), QStringLiteral("mojiname.txt"), QStringLiteral("mydata.txt")};
    test::Sandbox box;
    QByteArray original;
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes = test::sjis(codec::mapInputVariants(texts[i]));
        if (names[i] == file) {
            if (form == QLatin1String("utf8"))
                bytes = texts[i].toUtf8();
            else if (form == QLatin1String("utf8bom"))
                bytes = "\xEF\xBB\xBF" + texts[i].toUtf8();
            else if (form == QLatin1String("utf16"))
                bytes = QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(texts[i]));
            else
                bytes.replace("\r\n", "\n");
            // The foreign bytes are kept to compare with the backup after a conversion, or with
            // the untouched file when it is kept.
            original = bytes;
        }
        test::writeBytes(box.path(names[i]), bytes);
    }
    const QString path = box.path(file);

    // The reply to the conversion question is queued before openMain, since that question comes
    // during loading.
    platform::script::answer(convert ? Answer::Yes : Answer::No);
    const auto w = box.openMain();
    QList<Message> messages = platform::script::takeMessages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages[0].buttons, Buttons::YesNo);
    QVERIFY2(messages[0].text.contains(path), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(named), qPrintable(messages[0].text));
    QCOMPARE(messages.size(), convert ? 2 : 1); // converted: where the original went

    // The lists read right either way.
    QCOMPARE(itemTexts(w->lstDorsel).size(), 2);
    QCOMPARE(itemTexts(w->lstDorselFav), QStringList {QStringLiteral("鳥")});
    QCOMPARE(w->GetMojie(QStringLiteral("猫")), QStringLiteral("（=・ω・=）～\r\n"));

    // A converted file's original is moved to the same path with .bak appended. The second box
    // must name that path.
    const QString backup = path + QStringLiteral(".bak");
    if (convert) {
        QVERIFY2(messages[1].text.contains(backup), qPrintable(messages[1].text));
        QCOMPARE(test::readBytes(backup), original);
        // Maps the row's file name back to its index in texts.
        const int which = file == names[0] ? 0 : file == names[1] ? 1 : 2;
        QCOMPARE(test::readBytes(path), test::sjis(codec::mapInputVariants(texts[which])));
        return;
    }
    // Keeping the file must not leave a backup behind.
    QVERIFY(!QFileInfo::exists(backup));
    // Deleting from the kept file is refused, and it keeps every byte.
    const bool fav = file == QLatin1String("mydata.txt");
    // As the test uses it, tab 2 of sstView shows the favourites and tab 1 the whole collection.
    // The selection is made on that tab's list.
    w->sstView->setCurrentIndex(fav ? 2 : 1);
    QListWidget *list = fav ? w->lstDorselFav : w->lstDorsel;
    list->setCurrentRow(0);
    platform::script::answer(Answer::Ok);
    // With OK queued for the confirmation, a delete from a file kept in a foreign form still gives
    // two boxes, the second naming the file. The file's bytes stay unchanged.
    w->mnuDelete_Click();
    messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].text.contains(path), qPrintable(messages[1].text));
    QCOMPARE(test::readBytes(path), original);
}

// Appends a record and its title on disk, then reloads. Every list and the tree must be rebuilt
// from the files rather than added to, and the stale search result must be dropped.
void TestStartup::reloadReplacesEverything()
{
    test::Sandbox box;
    const auto w = box.openMain();
    const int titles = w->lstDorsel->count();
    const int nodes = titleNodes(*w);
    const int favourites = w->lstDorselFav->count();
    const int categories = w->tvwDorsel->topLevelItem(0)->childCount();
    // A stale entry in the search results that the reload must clear.
    w->lstSeek->addItem(QStringLiteral("前の検索結果"));

    // A record appended as the new-record dialog does it.
    const QString title = QStringLiteral("新しい猫の絵");
    QFile data(box.path(QStringLiteral("mojidata.txt")));
    QVERIFY(data.open(QIODevice::Append));
    data.write(test::sjis(QStringLiteral("[MojieName=") + title + QStringLiteral("]\r\n（=^・^=）\r\n[END]\r\n")));
    data.close();
    QFile index(box.path(QStringLiteral("mojiname.txt")));
    QVERIFY(index.open(QIODevice::Append));
    index.write(test::sjis(title + CrLf));
    index.close();

    w->mnuReload_Click();
    QVERIFY(platform::script::takeMessages().isEmpty());
    QCOMPARE(w->lstDorsel->count(), titles + 1);
    QStringList all = itemTexts(w->lstDorsel);
    // If reload appended to the list instead of clearing it, old titles would appear twice, so the
    // size after removeDuplicates would fall short of titles + 1.
    all.removeDuplicates();
    QCOMPARE(all.size(), titles + 1);
    QCOMPARE(titleNodes(*w), nodes + 1);
    QCOMPARE(w->tvwDorsel->topLevelItemCount(), 1);
    QCOMPARE(w->tvwDorsel->topLevelItem(0)->childCount(), categories);
    // The new title is filed only under NEKO. The root and the category count stay the same.
    QCOMPARE(filedUnder(w->tvwDorsel, title), QStringList {QStringLiteral("NEKO")});
    QCOMPARE(w->lstDorselFav->count(), favourites);
    QCOMPARE(w->lstSeek->count(), 0);
    QVERIFY(w->MojieData.contains(title));
    QVERIFY(w->TitleIndexText.endsWith(title + CrLf));

    // The new title shows its picture from the tree.
    QTreeWidgetItem *cat = categoryNode(w->tvwDorsel, QStringLiteral("NEKO"));
    // Selecting the new title's node shows its body, CRLF included, in the preview.
    w->tvwDorsel->setCurrentItem(cat->child(childTexts(cat).indexOf(title)));
    QCOMPARE(w->previewText(), QStringLiteral("（=^・^=）\r\n"));
}

void TestStartup::brokenTreeTxt_data()
{
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<int>("line");
    QTest::newRow("odd number of fields") << test::sjis(QStringLiteral("NEKO,猫\r\nINU\r\n")) << 2;
    QTest::newRow("repeated key") << test::sjis(QStringLiteral("NEKO,猫\r\nINU,犬\r\nNEKO,子猫\r\n")) << 3;
    QTest::newRow("key ETC") << test::sjis(QStringLiteral("NEKO,猫\r\nETC,その他\r\n")) << 2;
    QTest::newRow("key DORSEL") << test::sjis(QStringLiteral("DORSEL,猫\r\n")) << 1;
    QTest::newRow("empty key") << test::sjis(QStringLiteral("NEKO,猫\r\n,犬\r\n")) << 2;
    QByteArray many;
    for (int i = 1; i <= 258; ++i)
        many += "K" + QByteArray::number(i) + ",T" + QByteArray::number(i) + "\r\n";
    QTest::newRow("258 pairs") << many << 258;
}

// A broken tree.txt gives one box. The window then falls back to filing every title under その他
// alone, with TreeItems empty, and clicking a title still shows it in the window title and the
// preview.
void TestStartup::brokenTreeTxt()
{
    QFETCH(QByteArray, tree);
    QFETCH(int, line);
    test::Sandbox box;
    test::writeBytes(box.appDir() + QStringLiteral("tree.txt"), tree);
    const auto w = box.openMain();
    const QList<Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(QStringLiteral("tree.txt")), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QStringLiteral("%1行目").arg(line)), qPrintable(messages[0].text));
    QCOMPARE(messages[0].icon, Icon::Exclamation);

    // A usable tree: everything under "その他", and a click on a title shows it.
    QTreeWidgetItem *root = w->tvwDorsel->topLevelItem(0);
    QCOMPARE(childTexts(root), QStringList {QStringLiteral("その他")});
    QTreeWidgetItem *etc = root->child(0);
    QCOMPARE(etc->childCount(), w->lstDorsel->count());
    QVERIFY(w->lstDorsel->count() > 0);
    QVERIFY(w->TreeItems.isEmpty());
    w->tvwDorsel->setCurrentItem(etc->child(0));
    QCOMPARE(w->windowTitle(), QStringLiteral("Kurvel - ") + etc->child(0)->text(0));
    QVERIFY(!w->previewText().isEmpty());
    QCOMPARE(w->stbStatusPanel->text(), QString());
    QVERIFY(!w->isBusy());
    QVERIFY(w->mnuF->isEnabled());
}

void TestStartup::bareFavouritesHeader()
{
    test::Sandbox box;
    test::writeBytes(box.path(QStringLiteral("mydata.txt")),
        test::sjis(QStringLiteral("[MojieName=猫]\r\n（=・ω・=）\r\n[END]\r\n"
                                  "[MojieName=\r\n（・∀・）\r\n[END]\r\n"
                                  "[MojieName=犬]\r\n∪・ω・∪\r\n[END]\r\n")));
    const auto w = box.openMain();
    const QList<Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(QStringLiteral("mydata.txt")), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QStringLiteral("4行目")), qPrintable(messages[0].text));
    QCOMPARE(itemTexts(w->lstDorselFav).size(), 2);
    QVERIFY(itemTexts(w->lstDorselFav).contains(QStringLiteral("猫")));
    QVERIFY(itemTexts(w->lstDorselFav).contains(QStringLiteral("犬")));
    QCOMPARE(w->stbStatusPanel->text(), QString());
}

// The title 鳥を見る猫の顔 matches three categories and 猫と犬のけんか two. The -3 row shows that only 0 selects
// filing under the first match; any other value files a title under every match.
void TestStartup::treeMulti_data()
{
    QTest::addColumn<int>("treeMulti");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("0: first matching category in tree.txt order")
        << 0 << QStringLiteral("鳥を見る猫の顔") << QStringList {QStringLiteral("NEKO")};
    QTest::newRow("1: every matching category, in tree order")
        << 1 << QStringLiteral("鳥を見る猫の顔")
        << QStringList {QStringLiteral("NEKO"), QStringLiteral("TORI"), QStringLiteral("KAO")};
    QTest::newRow("1: two categories") << 1 << QStringLiteral("猫と犬のけんか")
                                       << QStringList {QStringLiteral("NEKO"), QStringLiteral("INU")};
    QTest::newRow("1: no match goes to その他 only")
        << 1 << QStringLiteral("木") << QStringList {QStringLiteral("ETC")};
    QTest::newRow("any other value counts as 1")
        << -3 << QStringLiteral("猫と犬のけんか") << QStringList {QStringLiteral("NEKO"), QStringLiteral("INU")};
}

void TestStartup::treeMulti()
{
    QFETCH(int, treeMulti);
    QFETCH(QString, title);
    QFETCH(QStringList, keys);
    test::Sandbox box;
    const auto w = box.openMain([&] { TreeMulti = qint16(treeMulti); });
    // Whatever TreeMulti is, the list holds each title once; only the tree repeats titles.
    QVERIFY(w->lstDorsel->findItems(title, Qt::MatchExactly).size() == 1);
    QCOMPARE(filedUnder(w->tvwDorsel, title), keys);
    // With 0, every title has exactly one node. Otherwise at least one title in these rows sits
    // under several categories, so there are more nodes than list entries.
    if (treeMulti == 0)
        QCOMPARE(titleNodes(*w), w->lstDorsel->count());
    else
        QVERIFY(titleNodes(*w) > w->lstDorsel->count());
}

// Expanding a category switches its picture from FOL to FOLMONA and changes its icon. Collapsing
// restores the same pixels. A sibling category and the title nodes keep their pictures.
void TestStartup::expandShowsOpenFolder()
{
    test::Sandbox box;
    const auto w = box.openMain();
    QTreeWidgetItem *cat = categoryNode(w->tvwDorsel, QStringLiteral("NEKO"));
    QTreeWidgetItem *other = categoryNode(w->tvwDorsel, QStringLiteral("INU"));
    QVERIFY(cat && other);
    QCOMPARE(cat->data(0, ImageRole).toString(), QStringLiteral("FOL"));
    // A 16 by 16 rendering of the closed icon, used to compare after expanding and collapsing.
    const QImage closed = cat->icon(0).pixmap(16, 16).toImage();
    cat->setExpanded(true);
    QCOMPARE(cat->data(0, ImageRole).toString(), QStringLiteral("FOLMONA"));
    QVERIFY(cat->icon(0).pixmap(16, 16).toImage() != closed);
    QCOMPARE(other->data(0, ImageRole).toString(), QStringLiteral("FOL"));
    cat->setExpanded(false);
    QCOMPARE(cat->data(0, ImageRole).toString(), QStringLiteral("FOL"));
    QCOMPARE(cat->icon(0).pixmap(16, 16).toImage(), closed);
    // Titles keep their picture whatever happens around them.
    QCOMPARE(cat->child(0)->data(0, ImageRole).toString(), QStringLiteral("MONA"));
}

// AddItem appends a category as the root's last child. AddChild does not merge duplicates.
// SetStatus with an empty string clears the status bar.
void TestStartup::addItemAddChildSetStatus()
{
    test::Sandbox box;
    const auto w = box.openMain();
    QTreeWidgetItem *root = w->tvwDorsel->topLevelItem(0);
    const int before = root->childCount();
    w->AddItem(QStringLiteral("NEW"), QStringLiteral("新しい分類"));
    QCOMPARE(root->childCount(), before + 1);
    QTreeWidgetItem *added = root->child(before);
    QCOMPARE(added->text(0), QStringLiteral("新しい分類"));
    QCOMPARE(added->data(0, ImageRole).toString(), QStringLiteral("FOL"));
    // The same title twice under one category gives two nodes.
    w->AddChild(QStringLiteral("NEW"), QStringLiteral("同じ題"));
    w->AddChild(QStringLiteral("NEW"), QStringLiteral("同じ題"));
    QCOMPARE(childTexts(added), (QStringList {QStringLiteral("同じ題"), QStringLiteral("同じ題")}));
    QVERIFY(added->child(1)->data(0, KeyRole).toString().isEmpty());
    QCOMPARE(added->child(1)->data(0, ImageRole).toString(), QStringLiteral("MONA"));
    w->SetStatus(QStringLiteral("作業中"));
    QCOMPARE(w->stbStatusPanel->text(), QStringLiteral("作業中"));
    w->SetStatus(QString());
    QCOMPARE(w->stbStatusPanel->text(), QString());
}

// Enums are stored as ints. realMessageBox indexes its arrays with them, so the arrays rely on the
// order Ok, OkCancel, YesNo for Buttons, None, Information, Exclamation for Icon, and Ok, Cancel,
// Yes, No for Answer.
void TestStartup::realMessageBox_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("click"); // QMessageBox::StandardButton to press
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes/No, No pressed") << int(Buttons::YesNo) << int(Icon::Exclamation) << QStringLiteral("確認")
                                        << int(Answer::Yes) << int(QMessageBox::No) << int(Answer::No);
    QTest::newRow("OK/Cancel, OK pressed") << int(Buttons::OkCancel) << int(Icon::Information) << QString()
                                           << int(Answer::Cancel) << int(QMessageBox::Ok) << int(Answer::Ok);
    QTest::newRow("OK only") << int(Buttons::Ok) << int(Icon::None) << QStringLiteral("えらー") << int(Answer::Ok)
                             << int(QMessageBox::Ok) << int(Answer::Ok);
}

// Ends scripting so platform::ask shows a real QMessageBox. A 10 ms poll finds the box while ask's
// modal loop runs, records what it shows and clicks the row's button. The 10 second timer closes
// any modal widget so a box that never appears cannot hang the run.
void TestStartup::realMessageBox()
{
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(QString, caption);
    QFETCH(int, defaultAnswer);
    QFETCH(int, click);
    QFETCH(int, answer);
    platform::script::end();

    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons seenButtons;
    int seenDefault = QMessageBox::NoButton;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping first keeps the handler from running again while the click closes the box.
        poll.stop();
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        seenButtons = box->standardButtons();
        // The default button is converted to its standard button id, or NoButton when the box has
        // none.
        seenDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : QMessageBox::NoButton;
        box->button(QMessageBox::StandardButton(click))->click();
    });
    poll.start();
    QTimer giveUp; // never hang the run if the box does not appear
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, this, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    giveUp.start(10000);

    const Answer got = platform::ask(nullptr, QStringLiteral("本当に削除しますか？\r\n猫"), Buttons(buttons),
        Icon(icon), caption, Answer(defaultAnswer));
    // Scripting is restored before any comparison, so a failing check does not leave later tests
    // showing real boxes.
    platform::script::begin();
    QCOMPARE(int(got), answer);
    QCOMPARE(seenText, QStringLiteral("本当に削除しますか？\r\n猫"));
    // An empty caption is shown as the application name, Kurvel.
    QCOMPARE(seenTitle, caption.isEmpty() ? QStringLiteral("Kurvel") : caption);
    const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning};
    // The exclamation icon appears as QMessageBox::Warning.
    QCOMPARE(seenIcon, icons[icon]);
    const QMessageBox::StandardButtons sets[]
        = {QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Yes | QMessageBox::No};
    QCOMPARE(seenButtons, sets[buttons]);
    const int defaults[] = {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No};
    QCOMPARE(seenDefault, defaults[defaultAnswer]);
}

namespace {

// What reached the screen, in order: the status bar's text at each of its
// paints, and "window" for each paint of the window's panes.
class PaintLog : public QObject
{
public:
    QStringList painted;

protected:
    // Installed on the application object, it sees paint events for every widget. Returning false
    // lets each paint go ahead.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Widgets are recognised only by object name: STATUS for the status label and central
            // for the window's panes.
            if (auto *label = qobject_cast<QLabel *>(watched); label && label->objectName() == QLatin1String("STATUS"))
                painted << label->text();
            else if (watched->objectName() == QLatin1String("central"))
                painted << QStringLiteral("window");
        }
        return false;
    }
};

} // namespace

// The same step order is checked for the first load and for a reload with F5.
void TestStartup::loadShowsItsSteps_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("first load") << false;
    QTest::newRow("F5") << true;
}

// For a reload, the window is opened and exposed before the filter is installed, so only the
// reload's paints are logged. For the first load, the log also covers the window's own first
// paints.
void TestStartup::loadShowsItsSteps()
{
    QFETCH(bool, reload);
    test::Sandbox box;
    PaintLog log;
    std::unique_ptr<frmMain> w;
    if (reload) {
        w = box.openMain();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    qApp->installEventFilter(&log);
    if (reload)
        w->mnuReload_Click();
    else
        w = box.openMain();
    qApp->removeEventFilter(&log);

    // Each step of the loader reached the screen while it ran, and the window
    // was there before the first of them.
    const QStringList steps
        = {QStringLiteral("既存のリストをクリアします..."), QStringLiteral("文字絵データを読み込みます..."),
            QStringLiteral("ツリー項目を生成します..."), QStringLiteral("ツリーを構築します...")};
    // Each step is searched for after the previous step's position. For example, with painted =
    // [window, A, A, B, C, D], at becomes 1, 3, 4 and 5, and a step painted only before its
    // predecessor fails.
    qsizetype at = -1;
    for (const QString &step : steps) {
        const qsizetype next = log.painted.indexOf(step, at + 1);
        QVERIFY2(next > at, qPrintable(step + QStringLiteral(" not painted in order: ") + log.painted.join(u'|')));
        at = next;
    }
    // The window must be painted before the status bar first shows the second step, the data
    // reading.
    const qsizetype window = log.painted.indexOf(QStringLiteral("window"));
    QVERIFY2(window >= 0 && window < log.painted.indexOf(steps[1]), qPrintable(log.painted.join(u'|')));
}

// QTEST_MAIN creates the QApplication and runs every slot of TestStartup.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
