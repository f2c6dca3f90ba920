// The commands that rewrite or extend the data files, driven through the real
// main window: title index rebuild, deletion and import.
#include "core/aplMain.h"
#include "core/codec.h"
#include "store/records.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace kurvel;
using namespace kurvel::test;
using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Line end used in every data file these tests build.
const QString CrLf = QStringLiteral("\r\n");
// The confirmation mnuDelete_Click shows before anything else, even when nothing turns out to be
// selected.
const QString ConfirmText = QStringLiteral("この操作は取り消せません\r\n続行してもよろしいですか？");
// The note that follows a confirmed deletion that finds no selection.
const QString NothingText = QStringLiteral("何も選ばれていません");

// Builds mojiname.txt content: each title encoded by sjis and followed by CR LF, so an empty list
// gives no bytes at all.
QByteArray indexBytes(const QStringList &titles)
{
    QByteArray out;
    for (const QString &t : titles)
        out += sjis(t + CrLf);
    return out;
}

// Records the deletion tables refer to by name. One holds bytes that are no
// CP932 character at all: a rewrite must hand them back unchanged.
QByteArray namedRecord(const QString &name)
{
    if (name == QLatin1String("neko"))
        return sjis(record(QStringLiteral("猫"), QStringLiteral("  ∧＿∧\r\n （ΦωΦ）\r\n")));
    if (name == QLatin1String("neko2"))
        return sjis(record(QStringLiteral("猫"), QStringLiteral("=^･ω･^=\r\n")));
    if (name == QLatin1String("kuroneko"))
        return sjis(record(QStringLiteral("黒猫"), QStringLiteral("(=ﾟωﾟ)ﾉ\r\n")));
    if (name == QLatin1String("inu"))
        return sjis(record(QStringLiteral("犬"), QStringLiteral("U・ｪ・U\r\n")));
    // The marker goes through sjis but the body is given as literal bytes, so no encoder touches
    // them and any rewrite has to keep them byte for byte.
    if (name == QLatin1String("raw"))
        return sjis(QStringLiteral("[MojieName=壊]\r\n")) + QByteArray("\x81\x7F\xA0\xFD|\x88\r\n[END]\r\n");
    if (name == QLatin1String("neko-open")) // "[END]" without its CR LF, the next record glued on
        return sjis(QStringLiteral("[MojieName=猫]\r\nΦ\r\n[END]"));
    if (name == QLatin1String("fneko"))
        return sjis(record(QStringLiteral("猫"), QStringLiteral("お気に入りの猫\r\n")));
    if (name == QLatin1String("fkuro"))
        return sjis(record(QStringLiteral("黒猫"), QStringLiteral("ﾐｬｰ\r\n")));
    if (name == QLatin1String("ftori"))
        return sjis(record(QStringLiteral("鳥"), QStringLiteral("ﾋﾟﾖﾋﾟﾖ\r\n")));
    // An unknown name gives visibly odd bytes instead of nothing, so a typo in a table shows up in
    // the failed comparison.
    return QByteArray("?") + name.toUtf8();
}

// Concatenates the records named in a space-separated list, in that order; extra spaces are
// skipped and an empty list gives empty bytes.
QByteArray recordBytes(const QString &names)
{
    QByteArray out;
    for (const QString &n : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out += namedRecord(n);
    return out;
}

} // namespace

// Drives the data-changing menu commands of a real frmMain over a sandbox data folder and checks
// both the files on disk and the window's lists and texts afterwards; messages, answers and chosen
// file names go through platform::script.
class TestDataCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rebuild_data();
    void rebuild();
    void rebuildHasNoCountLimit();
    void rebuildEmptyTextAndWriteFailure();

    void deletion_data();
    void deletion();
    void deletionWriteFailure_data();
    void deletionWriteFailure();
    void deletionTwiceInARow_data();
    void deletionTwiceInARow();

    void import_data();
    void import();
    void importOwnFiles_data();
    void importOwnFiles();
    void importRefused_data();
    void importRefused();
    void importCancelled();
    void importThenNewRecordStartsOnNewLine();
    void importDialogFiltersAndFolder();
    void importTemplates_data();
    void importTemplates();
    void importRealTemplateFolder();
    void exportTemplates_data();
    void exportTemplates();

private:
    // cleanup resets the window before the sandbox, so the window is gone before its data folder
    // is.
    std::unique_ptr<test::Sandbox> m_box;
    std::unique_ptr<frmMain> m_main;
    // The import commands change the process's current directory, so init saves it and cleanup
    // restores it for the next test.
    QString m_cwd;

    frmMain *open(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav);
};

void TestDataCommands::init()
{
    m_cwd = QDir::currentPath();
    m_box = std::make_unique<test::Sandbox>();
}

void TestDataCommands::cleanup()
{
    m_main.reset();
    m_box.reset();
    QDir::setCurrent(m_cwd);
}

// Writes the three data files, opens the window on them and throws away the messages the load
// produced, so each test sees only those of its own command.
frmMain *TestDataCommands::open(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav)
{
    m_box->writeData(mojie, index, fav);
    m_main = m_box->openMain();
    platform::script::takeMessages();
    return m_main.get();
}

// ---- Title index rebuild ----------------------------------------------------

void TestDataCommands::rebuild_data()
{
    // Each row is a collection text and the title list and index file the rebuild must produce
    // from it.
    QTest::addColumn<QByteArray>("mojie");
    QTest::addColumn<QStringList>("list"); // lstDorsel afterwards, in order
    QTest::addColumn<QByteArray>("index"); // mojiname.txt afterwards

    const QByteArray a = sjis(record(QStringLiteral("a"), QStringLiteral("A\r\n")));
    const QByteArray b = sjis(record(QStringLiteral("B"), QStringLiteral("b\r\n")));
    const QByteArray c = sjis(record(QStringLiteral("c"), QStringLiteral("C\r\n")));

    // Text with no marker line gives no titles, and the index file is written empty.
    QTest::newRow("no marker lines: empty list, empty file")
        << sjis(QStringLiteral("ただの文章\r\n[END]\r\n")) << QStringList {} << QByteArray();
    // Records come c, a, B; the expected a, B, c shows the sort ignores case, since plain code
    // order would put B before a.
    QTest::newRow("sorted, not in file order")
        << c + a + b << QStringList {u"a"_s, u"B"_s, u"c"_s} << QByteArray("a\r\nB\r\nc\r\n");
    // Titles are not merged: two records named 猫 give two lines.
    QTest::newRow("same title twice: two lines") << sjis(
        record(QStringLiteral("猫"), QStringLiteral("1\r\n")) + record(QStringLiteral("猫"), QStringLiteral("2\r\n")))
                                                 << QStringList {u"猫"_s, u"猫"_s}
                                                 << sjis(QStringLiteral("猫\r\n猫\r\n"));
    // The load offers to convert such a file; declined, it is still read by its lines.
    QTest::newRow("LF only, conversion declined") << QByteArray("[MojieName=a]\nA\n[END]\n[MojieName=b]\nB\n[END]\n")
                                                  << QStringList {u"a"_s, u"b"_s} << QByteArray("a\r\nb\r\n");
    // A line before the first marker is not taken as a title.
    QTest::newRow("LF only, not starting with a marker, conversion declined")
        << QByteArray("x\n[MojieName=a]\nA\n[END]\n") << QStringList {u"a"_s} << QByteArray("a\r\n");
    // A title whose bytes do not decode appears in the list as codec::decode makes it, and the
    // index file gets the original two bytes back.
    QTest::newRow("bytes that are no CP932 character come back unchanged")
        << QByteArray("[MojieName=\xFD\xA0]\r\nA\r\n[END]\r\n") << QStringList {codec::decode("\xFD\xA0")}
        << QByteArray("\xFD\xA0\r\n");
}

void TestDataCommands::rebuild()
{
    QFETCH(QByteArray, mojie);
    QFETCH(QStringList, list);
    QFETCH(QByteArray, index);

    const QByteArray fav = recordBytes(QStringLiteral("fneko ftori"));
    frmMain *w = open(mojie, sjis(QStringLiteral("古い\r\n索引\r\n")), fav);
    // A search result placed beforehand shows the rebuild neither clears nor redoes the search
    // list.
    w->lstSeek->addItem(QStringLiteral("検索結果"));
    const QStringList treeBefore = treeOf(w->tvwDorsel);
    const QStringList favBefore = itemTexts(w->lstDorselFav);
    const QString previewBefore = w->previewText();

    w->mnuTitleIndex_Click();

    QCOMPARE(itemTexts(w->lstDorsel), list);
    const QString indexPath = m_box->path(QStringLiteral("mojiname.txt"));
    QCOMPARE(readBytes(indexPath), index);
    // The in-memory index text matches the written file once decoded.
    QCOMPARE(w->TitleIndexText, codec::decode(index));
    // Only the title list is refilled.
    QCOMPARE(treeOf(w->tvwDorsel), treeBefore);
    QCOMPARE(itemTexts(w->lstDorselFav), favBefore);
    QCOMPARE(itemTexts(w->lstSeek), QStringList {QStringLiteral("検索結果")});
    QCOMPARE(w->previewText(), previewBefore);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), mojie);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), fav);
    // A successful rebuild shows no message at all.
    QCOMPARE(messageList(platform::script::takeMessages()), QString());
    // The busy state of the command is cleared again once it returns.
    QVERIFY(!w->isBusy());
}

void TestDataCommands::rebuildHasNoCountLimit()
{
    // More titles than a 16-bit list count could hold.
    constexpr int count = 40000;
    QString mojie;
    QByteArray expected;
    // Records are written from t39999 down to t00000, so the index has to be sorted; zero padding
    // to five digits makes text order equal number order, putting t00000 first. 40000 lies above
    // 32767, the largest signed 16-bit value.
    for (int i = count - 1; i >= 0; --i)
        mojie += record(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("x\r\n"));
    for (int i = 0; i < count; ++i)
        expected += QStringLiteral("t%1\r\n").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
    frmMain *w = open(sjis(mojie), QByteArray(), QByteArray());
    w->mnuTitleIndex_Click();
    QCOMPARE(w->lstDorsel->count(), count);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojiname.txt"))), expected);
}

void TestDataCommands::rebuildEmptyTextAndWriteFailure()
{
    const QByteArray oldIndex = sjis(QStringLiteral("古い\r\n"));
    frmMain *w = open(QByteArray(), oldIndex, QByteArray());

    // An empty collection text: nothing at all happens.
    const QString indexPath = m_box->path(QStringLiteral("mojiname.txt"));
    // Comparing inodes tells whether the file was replaced, even when the bytes would come out the
    // same.
    const quint64 inode = inodeOf(indexPath);
    // With an empty collection the rebuild does nothing: the list still shows the old index and
    // the file is neither replaced nor changed.
    w->mnuTitleIndex_Click();
    QCOMPARE(itemTexts(w->lstDorsel), QStringList {QStringLiteral("古い")});
    QCOMPARE(inodeOf(indexPath), inode);
    QCOMPARE(readBytes(indexPath), oldIndex);
    QCOMPARE(w->TitleIndexText, QStringLiteral("古い\r\n"));
    QVERIFY(!w->isBusy());

    // An index that cannot be written: the user is told, the text stays as on disk.
    w->catalogue().setTexts(codec::decode(recordBytes(QStringLiteral("neko inu"))), w->TitleIndexText, w->FavData);
    // A directory under the index file's name makes writing it fail.
    QVERIFY(QFile::remove(indexPath));
    QVERIFY(QDir().mkdir(indexPath));
    w->mnuTitleIndex_Click();
    const QList<platform::Message> messages = platform::script::takeMessages();
    // Exactly one message: an exclamation under the error caption, naming the index path.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].caption, QStringLiteral("えらー"));
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QVERIFY2(messages[0].text.contains(indexPath), qPrintable(messages[0].text));
    // After the failed write TitleIndexText keeps the old file content instead of the new titles.
    QCOMPARE(w->TitleIndexText, QStringLiteral("古い\r\n"));
    QVERIFY(!w->isBusy());
}

// ---- Deletion ---------------------------------------------------------------

void TestDataCommands::deletion_data()
{
    // Each row sets up the three files by record names, selects an entry in one tab the way a user
    // would, answers the confirmation and lists what each file must hold afterwards.
    QTest::addColumn<QString>("mojie"); // record names, see namedRecord()
    QTest::addColumn<QString>("index"); // index lines joined with "|"
    QTest::addColumn<QString>("fav");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("option"); // optSeek chosen for tab 3
    QTest::addColumn<QString>("select"); // title, "*KEY" for a category node, "" for none
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("mojieAfter");
    QTest::addColumn<QString>("indexAfter");
    QTest::addColumn<QString>("favAfter");
    QTest::addColumn<bool>("nothingSelected");

    // Four records and a matching index; raw holds the undecodable body, so rows deleting
    // something else check it is written back unchanged.
    const QString m = QStringLiteral("neko kuroneko inu raw");
    const QString i = QStringLiteral("猫|黒猫|犬|壊");
    const QString f = QStringLiteral("fneko ftori");

    // Deleting 犬 from the tree removes its record and its index line, keeps raw's bytes intact and
    // leaves the favourites alone.
    QTest::newRow("tree picture node") << m << i << f << 0 << 0 << "犬" << true << "neko kuroneko raw"
                                       << "猫|黒猫|壊" << f << false;
    QTest::newRow("title list") << m << i << f << 1 << 0 << "犬" << true << "neko kuroneko raw"
                                << "猫|黒猫|壊" << f << false;
    QTest::newRow("title list, record with foreign bytes")
        << m << i << f << 1 << 0 << "壊" << true << "neko kuroneko inu"
        << "猫|黒猫|犬" << f << false;
    // From the favourites tab only mydata.txt changes: fneko goes, while the collection record
    // also titled 猫 stays.
    QTest::newRow("favourites list: only mydata.txt")
        << m << i << f << 2 << 0 << "猫" << true << m << i << "ftori" << false;
    // A search for 猫 over the collection also finds 黒猫, but only the chosen entry's record, neko,
    // is removed.
    QTest::newRow("search results over the collection") << m << i << f << 3 << 0 << "猫" << true << "kuroneko inu raw"
                                                        << "黒猫|犬|壊" << f << false;
    // With the second search option the results come from the favourites, so only mydata.txt loses
    // fneko.
    QTest::newRow("search results over the favourites")
        << m << i << f << 3 << 1 << "猫" << true << m << i << "ftori" << false;
    // Cancelling the confirmation leaves all three files and texts as they were, and the inode
    // checks show none was rewritten.
    QTest::newRow("cancel changes nothing") << m << i << f << 1 << 0 << "犬" << false << m << i << f << false;
    QTest::newRow("cancel on the favourites") << m << i << f << 2 << 0 << "鳥" << false << m << i << f << false;
    // Category and root nodes are no picture: after the confirmation the nothing-selected note
    // follows and nothing changes.
    QTest::newRow("category node") << m << i << f << 0 << 0 << "*NEKO" << true << m << i << f << true;
    QTest::newRow("root node") << m << i << f << 0 << 0 << "*DORSEL" << true << m << i << f << true;
    // With no current tree node, list entry, favourite or search result the outcome is the same.
    QTest::newRow("no tree node") << m << i << f << 0 << 0 << "" << true << m << i << f << true;
    QTest::newRow("no title list entry") << m << i << f << 1 << 0 << "" << true << m << i << f << true;
    QTest::newRow("no favourite") << m << i << f << 2 << 0 << "" << true << m << i << f << true;
    QTest::newRow("no search result") << m << i << f << 3 << 0 << "" << true << m << i << f << true;
}

void TestDataCommands::deletion()
{
    QFETCH(QString, mojie);
    QFETCH(QString, index);
    QFETCH(QString, fav);
    QFETCH(int, tab);
    QFETCH(int, option);
    QFETCH(QString, select);
    QFETCH(bool, ok);
    QFETCH(QString, mojieAfter);
    QFETCH(QString, indexAfter);
    QFETCH(QString, favAfter);
    QFETCH(bool, nothingSelected);

    const QString sep = QStringLiteral("|");
    frmMain *w = open(recordBytes(mojie), indexBytes(index.split(sep)), recordBytes(fav));
    const QString mojiePath = m_box->path(QStringLiteral("mojidata.txt"));
    const QString indexPath = m_box->path(QStringLiteral("mojiname.txt"));
    const QString favPath = m_box->path(QStringLiteral("mydata.txt"));

    // Make the selection the way the user would.
    w->sstView->setCurrentIndex(tab);
    // For the tree tab this may give no list view; the later checks allow for null.
    QAbstractItemView *list = tabList(w, tab);
    // Tab 3 first runs a real search; with no title to select it still searches 猫, so results
    // exist while none is chosen.
    if (tab == 3) {
        w->optSeek[option]->setChecked(true);
        frmMain::setTextOf(w->txtSeek, select.isEmpty() ? QStringLiteral("猫") : select);
        w->cmdSeek_Click();
        QVERIFY(w->lstSeek->count() > 0);
    }
    if (tab == 0) {
        // A leading star names a category node by its key, an empty string gives null, which
        // clears the current tree item, and anything else is a picture title.
        QTreeWidgetItem *node = select.startsWith(QLatin1Char('*')) ? categoryNode(w->tvwDorsel, select.mid(1))
            : select.isEmpty()                                      ? nullptr
                                                                    : pictureNode(w->tvwDorsel, select);
        QVERIFY(select.isEmpty() || node);
        w->tvwDorsel->setCurrentItem(node);
    } else {
        const int found = int(itemTexts(list).indexOf(select));
        QVERIFY(select.isEmpty() || found >= 0);
        // Row -1 makes an invalid index, which leaves the list with no current entry.
        list->setCurrentIndex(list->model()->index(select.isEmpty() ? -1 : found, 0));
    }
    // Snapshot of every view, text and file inode before the command, to tell afterwards what it
    // changed.
    const int row = list ? list->currentIndex().row() : -1;
    const QStringList lists[] = {itemTexts(w->lstDorsel), itemTexts(w->lstDorselFav), itemTexts(w->lstSeek)};
    const QStringList tree = treeOf(w->tvwDorsel);
    const QString preview = w->previewText();
    const QString current = w->CurrentTitle;
    const quint64 inodes[] = {inodeOf(mojiePath), inodeOf(indexPath), inodeOf(favPath)};
    // Drops the messages the search and selection produced.
    platform::script::takeMessages();

    // Queues the answer for the confirmation the command asks.
    platform::script::answer(ok ? Answer::Ok : Answer::Cancel);
    w->mnuDelete_Click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    // The first message is always the confirmation: OK and Cancel, no icon and no caption.
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages[0].text, ConfirmText);
    QCOMPARE(messages[0].buttons, Buttons::OkCancel);
    QCOMPARE(messages[0].icon, Icon::None);
    QCOMPARE(messages[0].caption, QString());
    // Only the no-selection rows, which all answer OK, get a second plain OK message.
    if (nothingSelected) {
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1].text, NothingText);
        QCOMPARE(messages[1].buttons, Buttons::Ok);
        QCOMPARE(messages[1].icon, Icon::None);
    } else {
        QCOMPARE(messageList(messages.mid(1)), QString());
    }

    QCOMPARE(readBytes(mojiePath), recordBytes(mojieAfter));
    QCOMPARE(readBytes(indexPath), indexBytes(indexAfter.split(sep)));
    QCOMPARE(readBytes(favPath), recordBytes(favAfter));
    QCOMPARE(w->MojieData, codec::decode(recordBytes(mojieAfter)));
    QCOMPARE(w->TitleIndexText, codec::decode(indexBytes(indexAfter.split(sep))));
    QCOMPARE(w->FavData, codec::decode(recordBytes(favAfter)));
    // A file the command did not change was not rewritten either.
    QCOMPARE(inodeOf(mojiePath) == inodes[0], mojieAfter == mojie);
    QCOMPARE(inodeOf(indexPath) == inodes[1], indexAfter == index);
    QCOMPARE(inodeOf(favPath) == inodes[2], favAfter == fav);

    // Only the chosen entry leaves its list; the tree, the preview and the
    // current title stay until the next reload.
    for (int l = 0; l < 3; ++l) {
        QStringList expected = lists[l];
        // lists[l] belongs to tab l+1, so only the tab acted on loses its row, and only when
        // confirmed with a row chosen; the tree tab removes nothing from any list.
        if (ok && row >= 0 && list && tab == l + 1)
            expected.removeAt(row);
        QCOMPARE(itemTexts(tabList(w, l + 1)), expected);
    }
    QCOMPARE(treeOf(w->tvwDorsel), tree);
    QCOMPARE(w->previewText(), preview);
    QCOMPARE(w->CurrentTitle, current);
}

void TestDataCommands::deletionWriteFailure_data()
{
    // Rows name the tab and the file made unwritable; every row expects the collection and the
    // index to end as they started.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("broken"); // the file that cannot be written
    QTest::addColumn<QString>("mojieAfter");
    QTest::addColumn<QString>("indexAfter");

    // The index goes first: when it fails, the collection is not touched; when
    // the collection fails, the index gets its line back.
    QTest::newRow("index cannot be written") << 1 << "mojiname.txt"
                                             << "neko inu"
                                             << "猫|犬";
    QTest::newRow("collection cannot be written: the index is put back") << 1 << "mojidata.txt"
                                                                         << "neko inu"
                                                                         << "猫|犬";
    QTest::newRow("favourites cannot be written") << 2 << "mydata.txt"
                                                  << "neko inu"
                                                  << "猫|犬";
}

// Makes one data file unwritable, deletes 猫 from the titles or the favourites, and checks the
// error and that memory matches the files that could be written.
void TestDataCommands::deletionWriteFailure()
{
    QFETCH(int, tab);
    QFETCH(QString, broken);
    QFETCH(QString, mojieAfter);
    QFETCH(QString, indexAfter);

    const QString sep = QStringLiteral("|");
    const QByteArray fav = recordBytes(QStringLiteral("fneko ftori"));
    frmMain *w
        = open(recordBytes(QStringLiteral("neko inu")), indexBytes({QStringLiteral("猫"), QStringLiteral("犬")}), fav);
    const QString brokenPath = m_box->path(broken);
    // The file is replaced by a directory of the same name so that writing it fails.
    QVERIFY(QFile::remove(brokenPath));
    QVERIFY(QDir().mkdir(brokenPath));
    const QString favBefore = w->FavData;

    w->sstView->setCurrentIndex(tab);
    QListWidget *list = tab == 1 ? w->lstDorsel : w->lstDorselFav;
    // Were 猫 missing, value(0) would give null and row() -1, which the next check catches.
    list->setCurrentRow(list->row(list->findItems(QStringLiteral("猫"), Qt::MatchExactly).value(0)));
    QVERIFY(list->currentRow() >= 0);
    const int countBefore = list->count();
    platform::script::answer(Answer::Ok);
    w->mnuDelete_Click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    // Two messages: the confirmation, then the error naming the unwritable path.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1].caption, QStringLiteral("えらー"));
    QCOMPARE(messages[1].icon, Icon::Exclamation);
    QCOMPARE(messages[1].buttons, Buttons::Ok);
    QVERIFY2(messages[1].text.contains(brokenPath), qPrintable(messages[1].text));
    // The entry left its list before the write was tried.
    QCOMPARE(list->count(), countBefore - 1);

    // Memory keeps agreeing with the files that could be written.
    if (broken != QLatin1String("mojidata.txt"))
        QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), recordBytes(mojieAfter));
    if (broken != QLatin1String("mojiname.txt"))
        QCOMPARE(readBytes(m_box->path(QStringLiteral("mojiname.txt"))), indexBytes(indexAfter.split(sep)));
    if (broken != QLatin1String("mydata.txt"))
        QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), fav);
    QCOMPARE(w->MojieData, codec::decode(recordBytes(mojieAfter)));
    QCOMPARE(w->TitleIndexText, codec::decode(indexBytes(indexAfter.split(sep))));
    // The favourites text is unchanged in every row: the title-list rows never touch it, and in
    // the favourites row its write failed.
    QCOMPARE(w->FavData, favBefore);
}

void TestDataCommands::deletionTwiceInARow_data()
{
    // Each row deletes 猫 from one view and gives what the collection and favourites hold after the
    // single deletion that should happen.
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("option"); // optSeek chosen for tab 3
    QTest::addColumn<QString>("mojieAfter");
    QTest::addColumn<QString>("favAfter");
    // Each list holds another entry for the view to move on to.
    QTest::newRow("title list") << 1 << 0 << "kuroneko inu"
                                << "fneko ftori fkuro";
    QTest::newRow("favourites") << 2 << 0 << "neko kuroneko inu"
                                << "ftori fkuro";
    QTest::newRow("search results, collection") << 3 << 0 << "kuroneko inu"
                                                << "fneko ftori fkuro";
    QTest::newRow("search results, favourites") << 3 << 1 << "neko kuroneko inu"
                                                << "ftori fkuro";
}

void TestDataCommands::deletionTwiceInARow()
{
    QFETCH(int, tab);
    QFETCH(int, option);
    QFETCH(QString, mojieAfter);
    QFETCH(QString, favAfter);

    // Three records and three favourites, so every view still has entries once 猫 is gone.
    frmMain *w = open(recordBytes(QStringLiteral("neko kuroneko inu")),
        indexBytes({QStringLiteral("猫"), QStringLiteral("黒猫"), QStringLiteral("犬")}),
        recordBytes(QStringLiteral("fneko ftori fkuro")));
    w->sstView->setCurrentIndex(tab);
    QAbstractItemView *list = tabList(w, tab);
    QVERIFY(list);
    if (tab == 3) {
        w->optSeek[option]->setChecked(true);
        frmMain::setTextOf(w->txtSeek, QStringLiteral("猫"));
        w->cmdSeek_Click();
    }
    const int found = int(itemTexts(list).indexOf(QStringLiteral("猫")));
    QVERIFY(found >= 0);
    list->setCurrentIndex(list->model()->index(found, 0));
    // More than one row, so a neighbour is there that could become current.
    QVERIFY(list->model()->rowCount() > 1);
    platform::script::takeMessages();

    platform::script::answer(Answer::Ok);
    w->mnuDelete_Click();
    // The first deletion shows the confirmation and nothing more.
    QCOMPARE(messageList(platform::script::takeMessages(), 4), QStringLiteral("[|この操作]"));
    // After deleting, no row is current or selected, so the second command cannot delete a
    // neighbour.
    QCOMPARE(list->currentIndex().row(), -1);
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());

    platform::script::answer(Answer::Ok);
    w->mnuDelete_Click();
    // The second command gets the confirmation and then the nothing-selected note, and the files
    // show a single deletion.
    const QList<platform::Message> second = platform::script::takeMessages();
    QCOMPARE(second.size(), 2);
    QCOMPARE(second[1].text, NothingText);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), recordBytes(mojieAfter));
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), recordBytes(favAfter));
}

// ---- Import -----------------------------------------------------------------

void TestDataCommands::import_data()
{
    // Each row is the collection before, the chosen file's bytes, the collection after and the
    // titles listed.
    QTest::addColumn<QByteArray>("before"); // mojidata.txt
    QTest::addColumn<QByteArray>("file"); // the chosen file
    QTest::addColumn<QByteArray>("after"); // mojidata.txt afterwards
    QTest::addColumn<QStringList>("titles"); // lstDorsel afterwards

    const QByteArray base = recordBytes(QStringLiteral("neko inu"));
    const QStringList baseTitles = {QStringLiteral("犬"), QStringLiteral("猫")};
    // added spells its first dash as U+301C and addedSjis as U+FF5E, so every converted row checks
    // that both end up as the same CP932 bytes.
    const QString added = record(QStringLiteral("新"), QStringLiteral("〜ｼﾝ～\r\n"));
    const QByteArray addedSjis = sjis(record(QStringLiteral("新"), QStringLiteral("～ｼﾝ～\r\n")));
    const QStringList withNew = {QStringLiteral("新"), QStringLiteral("犬"), QStringLiteral("猫")};
    // Encoders for the UTF-16 rows; their output follows a byte order mark added by hand.
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);

    // An empty file appends nothing, not even a line end.
    QTest::newRow("empty file: nothing appended") << base << QByteArray() << base << baseTitles;
    // Even when the collection lacks its final CR LF, an empty file leaves it untouched.
    QTest::newRow("empty file, collection without final CR LF: unchanged")
        << base.chopped(2) << QByteArray() << base.chopped(2) << baseTitles;
    QTest::newRow("CP932 records") << base << addedSjis << base + addedSjis << withNew;
    // Bytes that are no CP932 character are appended without conversion, and their title is still
    // listed.
    QTest::newRow("CP932 with foreign bytes kept as they are")
        << base << recordBytes(QStringLiteral("raw")) << base + recordBytes(QStringLiteral("raw"))
        << QStringList {QStringLiteral("壊"), QStringLiteral("犬"), QStringLiteral("猫")};
    // ﾎｰﾑｽ is CE B0 D1 BD in CP932, so the whole file is valid UTF-8 as well.
    const QByteArray kana = sjis(record(QStringLiteral("ﾎｰﾑｽ"), QStringLiteral("ﾎｰﾑｽ\r\n")));
    QTest::newRow("CP932 half-width katakana that is valid UTF-8 too")
        << base << kana << base + kana
        << QStringList {QStringLiteral("ﾎｰﾑｽ"), QStringLiteral("犬"), QStringLiteral("猫")};
    // The file's own missing final line end is not added.
    QTest::newRow("file without final CR LF appended as it is")
        << base << sjis(QStringLiteral("[MojieName=新]\r\nx\r\n[END]"))
        << base + sjis(QStringLiteral("[MojieName=新]\r\nx\r\n[END]")) << withNew;
    // When the collection lacks its final CR LF one is inserted first, so the result equals base
    // plus the file.
    QTest::newRow("collection without final CR LF gets one first")
        << base.chopped(2) << addedSjis << base + addedSjis << withNew;
    // A file without markers is still appended; it only adds no title.
    QTest::newRow("file without markers") << base << sjis(QStringLiteral("ただの文章\r\n"))
                                          << base + sjis(QStringLiteral("ただの文章\r\n")) << baseTitles;
    QTest::newRow("UTF-8 without BOM converted") << base << added.toUtf8() << base + addedSjis << withNew;
    QTest::newRow("UTF-8 with BOM converted")
        << base << QByteArray("\xEF\xBB\xBF") + added.toUtf8() << base + addedSjis << withNew;
    QTest::newRow("UTF-16 LE converted") << base << QByteArray("\xFF\xFE") + QByteArray(le(added)) << base + addedSjis
                                         << withNew;
    QTest::newRow("UTF-16 BE converted") << base << QByteArray("\xFE\xFF") + QByteArray(be(added)) << base + addedSjis
                                         << withNew;
    // The byte order mark is dropped and the ASCII rest is kept as it is.
    QTest::newRow("ASCII-only UTF-8 BOM file")
        << base << QByteArray("\xEF\xBB\xBF[MojieName=a]\r\nb\r\n[END]\r\n")
        << base + QByteArray("[MojieName=a]\r\nb\r\n[END]\r\n") << QStringList {u"a"_s, u"犬"_s, u"猫"_s};
}

// Imports a file from a subfolder of the data folder and checks the collection, the untouched
// source and favourites, the rebuilt index and the reload.
void TestDataCommands::import()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, titles);

    const QByteArray fav = recordBytes(QStringLiteral("fneko"));
    // The index deliberately out of order: the import rebuilds it.
    frmMain *w = open(before, indexBytes({QStringLiteral("猫"), QStringLiteral("犬")}), fav);
    // A subfolder, so the test can see the current directory follow the chosen file.
    QVERIFY(QDir().mkdir(m_box->dataDir() + QStringLiteral("/in")));
    const QString chosen = m_box->dataDir() + QStringLiteral("/in/追加.txt");
    writeBytes(chosen, file);
    w->lstSeek->addItem(QStringLiteral("古い検索結果")); // a reload clears it

    // Queues the name the open-file dialog returns.
    platform::script::fileName(chosen);
    w->mnuAppend_Click();

    QCOMPARE(messageList(platform::script::takeMessages()), QString());
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), after);
    QCOMPARE(readBytes(chosen), file);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mydata.txt"))), fav);
    // The list's order is not fixed here, so titles are compared sorted, but the index file must
    // hold the list's order exactly.
    const QStringList listed = itemTexts(w->lstDorsel);
    QStringList sorted = listed;
    sorted.sort();
    titles.sort();
    QCOMPARE(sorted, titles);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojiname.txt"))), indexBytes(listed));
    QCOMPARE(w->MojieData, codec::decode(after));
    QCOMPARE(w->TitleIndexText, codec::decode(indexBytes(listed)));
    // Reloaded: the search results are gone and the tree holds every title.
    QCOMPARE(w->lstSeek->count(), 0);
    for (const QString &t : titles)
        QVERIFY2(pictureNode(w->tvwDorsel, t), qPrintable(t));
    // After a successful import the current directory is the chosen file's folder.
    QCOMPARE(QDir::currentPath(), m_box->dataDir() + QStringLiteral("/in"));
}

void TestDataCommands::importOwnFiles_data()
{
    // Each row is a data-folder file or link that the import must refuse.
    QTest::addColumn<QString>("chosen"); // in the data folder
    QTest::addColumn<QString>("linkTo"); // when not empty, chosen is a link to this file
    QTest::newRow("the collection") << "mojidata.txt"
                                    << "";
    QTest::newRow("the title index") << "mojiname.txt"
                                     << "";
    QTest::newRow("the favourites") << "mydata.txt"
                                    << "";
    QTest::newRow("a link to the collection") << "link.txt"
                                              << "mojidata.txt";
    QTest::newRow("a copy a killed write left") << "mojidata.txt.aXbYcZ"
                                                << "";
}

// Appending the program's own files would double every picture or fill the
// collection with index lines.
void TestDataCommands::importOwnFiles()
{
    QFETCH(QString, chosen);
    QFETCH(QString, linkTo);
    const QByteArray base = recordBytes(QStringLiteral("neko inu kuroneko"));
    const QByteArray index = indexBytes({QStringLiteral("猫"), QStringLiteral("犬"), QStringLiteral("黒猫")});
    frmMain *w = open(base, index, recordBytes(QStringLiteral("fneko")));
    const QString path = m_box->path(chosen);
    // A link is made to the named file; otherwise a name that does not exist yet, only the
    // leftover copy, gets the collection's bytes so it reads like a collection.
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(m_box->path(linkTo), path));
    else if (!QFileInfo::exists(path))
        writeBytes(path, base);
    const QStringList listed = itemTexts(w->lstDorsel);

    platform::script::fileName(path);
    w->mnuAppend_Click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    // Exactly one warning naming the chosen path, while collection, index and list stay as they
    // were.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QVERIFY2(messages[0].text.contains(path), qPrintable(messages[0].text));
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), base);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojiname.txt"))), index);
    QCOMPARE(w->MojieData, codec::decode(base));
    QCOMPARE(itemTexts(w->lstDorsel), listed);
}

void TestDataCommands::importRefused_data()
{
    // Each file holds a character CP932 cannot hold; the refusal must name it with its code point.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named"); // what the message must name

    QTest::newRow("UTF-8 snowman") << QStringLiteral("[MojieName=雪]\r\n☃\r\n[END]\r\n").toUtf8() << "☃ (U+2603)";
    QTest::newRow("UTF-8 with BOM, emoji")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("[MojieName=顔]\r\n😀\r\n[END]\r\n").toUtf8() << "😀 (U+1F600)";
    QTest::newRow("UTF-8 private character that would turn into a raw byte")
        << QStringLiteral("[MojieName=a]\r\n%1\r\n[END]\r\n").arg(QChar(0xF781)).toUtf8() << "U+F781";
    QTest::newRow("UTF-16 LE hangul") << QByteArray("\xFF\xFE")
            + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(QStringLiteral("[MojieName=a]\r\n한\r\n[END]\r\n")))
                                      << "한 (U+D55C)";
    // Seven bytes: the byte order mark, then [, M and a lone A whose UTF-16 unit is cut off, which
    // decodes to U+FFFD. The length has to be given, since the literal holds NUL bytes and would
    // stop at the first.
    QTest::newRow("UTF-16 LE cut in the middle of a character") << QByteArray("\xFF\xFE[\x00M\x00\x41", 7) << "U+FFFD";
}

void TestDataCommands::importRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, named);

    const QByteArray base = recordBytes(QStringLiteral("neko inu"));
    const QByteArray index = indexBytes({QStringLiteral("猫"), QStringLiteral("犬")});
    frmMain *w = open(base, index, QByteArray());
    const QString mojiePath = m_box->path(QStringLiteral("mojidata.txt"));
    const QString indexPath = m_box->path(QStringLiteral("mojiname.txt"));
    const quint64 inodes[] = {inodeOf(mojiePath), inodeOf(indexPath)};
    const QString chosen = m_box->dataDir() + QStringLiteral("/外.txt");
    writeBytes(chosen, file);
    w->lstSeek->addItem(QStringLiteral("検索結果"));

    platform::script::fileName(chosen);
    w->mnuAppend_Click();

    const QList<platform::Message> messages = platform::script::takeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].caption, QStringLiteral("えらー"));
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QVERIFY2(messages[0].text.contains(chosen), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(named), qPrintable(messages[0].text));
    // Same bytes and same inodes show neither file was rewritten.
    QCOMPARE(readBytes(mojiePath), base);
    QCOMPARE(readBytes(indexPath), index);
    QCOMPARE(inodeOf(mojiePath), inodes[0]);
    QCOMPARE(inodeOf(indexPath), inodes[1]);
    QCOMPARE(w->MojieData, codec::decode(base));
    QCOMPARE(itemTexts(w->lstSeek), QStringList {QStringLiteral("検索結果")}); // no reload
}

void TestDataCommands::importCancelled()
{
    const QByteArray base = recordBytes(QStringLiteral("neko inu"));
    const QByteArray index = indexBytes({QStringLiteral("猫"), QStringLiteral("犬")});
    frmMain *w = open(base, index, QByteArray());
    const QString mojiePath = m_box->path(QStringLiteral("mojidata.txt"));
    const QString indexPath = m_box->path(QStringLiteral("mojiname.txt"));
    const quint64 inodes[] = {inodeOf(mojiePath), inodeOf(indexPath)};
    const QString cwd = QDir::currentPath();
    w->lstSeek->addItem(QStringLiteral("検索結果"));

    w->mnuAppend_Click(); // no file name queued: the dialog is cancelled

    QCOMPARE(messageList(platform::script::takeMessages()), QString());
    QCOMPARE(readBytes(mojiePath), base);
    QCOMPARE(inodeOf(mojiePath), inodes[0]);
    QCOMPARE(inodeOf(indexPath), inodes[1]);
    QCOMPARE(itemTexts(w->lstDorsel), (QStringList {QStringLiteral("犬"), QStringLiteral("猫")}));
    QCOMPARE(itemTexts(w->lstSeek), QStringList {QStringLiteral("検索結果")});
    // A cancelled dialog leaves the current directory where it was.
    QCOMPARE(QDir::currentPath(), cwd);
}

// After importing a file that ends in [END] without CR LF, a picture saved through frmSave must
// still start its marker on a new line.
void TestDataCommands::importThenNewRecordStartsOnNewLine()
{
    const QByteArray base = recordBytes(QStringLiteral("neko"));
    const QByteArray open_ = sjis(QStringLiteral("[MojieName=新]\r\nx\r\n[END]"));
    frmMain *w = open(base, indexBytes({QStringLiteral("猫")}), QByteArray());
    const QString chosen = m_box->dataDir() + QStringLiteral("/open.txt");
    writeBytes(chosen, open_);
    platform::script::fileName(chosen);
    w->mnuAppend_Click();
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), base + open_);

    w->mnuNewSave_Click();
    // The save dialog may be a child of the window or a top-level widget, so both are searched.
    QPointer<frmSave> dialog = w->findChild<frmSave *>();
    if (!dialog) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<frmSave *>(top))
                dialog = s;
    }
    QVERIFY(dialog);
    dialog->txtTitle->setText(QStringLiteral("次"));
    frmMain::setTextOf(dialog->txtMojie, QStringLiteral("ﾂｷﾞ"));
    // Queues Yes for the question the save asks before writing.
    platform::script::answer(Answer::Yes);
    dialog->cmdOk->click();
    // Spins the event loop until the dialog is deleted, which turns the QPointer null.
    QTRY_VERIFY(dialog.isNull());

    // The save puts CR LF before its record because the collection ended without one.
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))),
        base + open_ + sjis(QStringLiteral("\r\n") + record(QStringLiteral("次"), QStringLiteral("ﾂｷﾞ\r\n"))));
    // The new marker starts a line, so the reloaded catalogue lists it.
    QVERIFY(!w->lstDorsel->findItems(QStringLiteral("次"), Qt::MatchExactly).isEmpty());
    // GetMojie finds the new picture's body by its title.
    QCOMPARE(w->GetMojie(QStringLiteral("次")), QStringLiteral("ﾂｷﾞ\r\n"));
}

// Shows the real open-file dialog three times, cancelled, accepted with a typed name and cancelled
// again, to check its filters, mode and start folder.
void TestDataCommands::importDialogFiltersAndFolder()
{
    // The real open-file dialog, looked at while it is up.
    const QByteArray base = recordBytes(QStringLiteral("neko"));
    frmMain *w = open(base, indexBytes({QStringLiteral("猫")}), QByteArray());
    const QString start = m_box->dataDir();
    QVERIFY(QDir().mkdir(start + QStringLiteral("/in")));
    const QString chosen = start + QStringLiteral("/in/犬.txt");
    writeBytes(chosen, recordBytes(QStringLiteral("inu")));
    QVERIFY(QDir::setCurrent(start));

    // What the watcher read off the dialog while it was open.
    struct Seen {
        QStringList filters;
        QStringList shown; // what the file-type box offers the user
        QString selected;
        QString directory;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool found = false;
    };
    // The dialog runs its own event loop inside mnuAppend_Click, so a parentless timer polls every
    // 20 ms for it as the active modal widget, reads it once, stops and deletes itself, then
    // accepts or rejects it.
    auto watch = [](Seen *seen, bool accept, const QString &file) {
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [=] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            seen->found = true;
            seen->filters = dialog->nameFilters();
            seen->selected = dialog->selectedNameFilter();
            // fileTypeCombo and fileNameEdit are object names inside Qt's own widget-based file
            // dialog; when one is not found, shown stays empty or no name is typed.
            if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    seen->shown << types->itemText(i);
            seen->directory = dialog->directory().absolutePath();
            seen->mode = dialog->fileMode();
            if (accept) {
                // Scripted answers are turned back on so any message the import raises next is
                // answered.
                platform::script::begin(); // whatever the import asks next is answered here
                // Typed into the name box, as a user would.
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (edit)
                    edit->setText(file);
                // A box the dialog raises itself must not hang the test.
                QTimer::singleShot(10000, [] {
                    if (QWidget *stray = QApplication::activeModalWidget())
                        stray->close();
                });
                // QFileDialog declares accept protected; calling it through QDialog reaches the
                // same override, which takes the typed name.
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        timer->start();
    };

    // Scripting is switched off so mnuAppend_Click shows the real dialog instead of using a queued
    // name.
    platform::script::end();
    Seen cancelled;
    watch(&cancelled, false, QString());
    w->mnuAppend_Click();
    platform::script::begin();
    QVERIFY(cancelled.found);
    // The type box shows just the labels, while the filters handed to the dialog add each
    // extension in both cases; the text filter is preselected.
    QCOMPARE(cancelled.shown,
        (QStringList {QStringLiteral("テキストファイル(*.TXT)"), QStringLiteral("テンプレート(*.mlt;*.ast)"),
            QStringLiteral("全てのﾌｧｲﾙ(*.*)")}));
    QCOMPARE(cancelled.filters,
        (QStringList {QStringLiteral("テキストファイル(*.TXT) (*.TXT *.txt)"),
            QStringLiteral("テンプレート(*.mlt;*.ast) (*.mlt *.ast *.MLT *.AST)"),
            QStringLiteral("全てのﾌｧｲﾙ(*.*) (*)")}));
    QCOMPARE(cancelled.selected, QStringLiteral("テキストファイル(*.TXT)"));
    QCOMPARE(cancelled.directory, start);
    // Only an existing file can be chosen.
    QCOMPARE(cancelled.mode, QFileDialog::ExistingFile);
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), base);
    QCOMPARE(QDir::currentPath(), start);

    platform::script::end();
    Seen accepted;
    watch(&accepted, true, chosen);
    w->mnuAppend_Click();
    // Still active because the watcher turned scripting on before accepting.
    QVERIFY(platform::script::active());
    QVERIFY(accepted.found);
    QCOMPARE(messageList(platform::script::takeMessages()), QString());
    QCOMPARE(readBytes(m_box->path(QStringLiteral("mojidata.txt"))), base + recordBytes(QStringLiteral("inu")));
    // Accepting moved the current directory into the chosen file's folder, where the third dialog
    // then starts.
    QCOMPARE(QDir::currentPath(), start + QStringLiteral("/in"));

    // The next dialog opens where the last one left off.
    platform::script::end();
    Seen again;
    watch(&again, false, QString());
    w->mnuAppend_Click();
    platform::script::begin();
    QCOMPARE(again.directory, start + QStringLiteral("/in"));
}

// ---- Template files -------------------------------------------------------

void TestDataCommands::importTemplates_data()
{
    // how says whether a folder, a single file, the same folder twice, a cancelled progress or a
    // folder with a non-text file is imported; added lists the titles the list gains.
    QTest::addColumn<QString>("how"); // "folder", "file", "twice", "cancel", "not text"
    QTest::addColumn<QStringList>("added"); // titles the lists gain
    QTest::addColumn<QString>("said"); // a part of the last message
    // In a folder import titles carry the subfolder: 黒.mlt's two pages become 猫/黒 #1 and #2, and
    // 犬.ast's [AA][柴] becomes 犬 [柴].
    QTest::newRow("a folder: every page, filed by the words of its path")
        << "folder" << QStringList {u"猫/黒 #1"_s, u"猫/黒 #2"_s, u"犬 [柴]"_s} << u"3枚"_s;
    // Chosen as a single file, the pages get no folder prefix.
    QTest::newRow("one template file from the file dialog")
        << "file" << QStringList {u"黒 #1"_s, u"黒 #2"_s} << u"2枚"_s;
    QTest::newRow("the same folder twice: nothing doubled, and said")
        << "twice" << QStringList {u"猫/黒 #1"_s, u"猫/黒 #2"_s, u"犬 [柴]"_s} << u"3枚は同じタイトル"_s;
    QTest::newRow("cancelled part-way: nothing changed") << "cancel" << QStringList {} << u"キャンセル"_s;
    QTest::newRow("a file that is not text: named, nothing changed")
        << "not text" << QStringList {} << u"犬.ast」はテキストではない"_s;
}

// Builds a template folder beside the data folder, imports it in the row's way and checks the last
// message, the titles listed, the files and one preview.
void TestDataCommands::importTemplates()
{
    QFETCH(QString, how);
    QFETCH(QStringList, added);
    QFETCH(QString, said);
    const QByteArray base = recordBytes(u"neko inu"_s);
    const QByteArray index = indexBytes({u"猫"_s, u"犬"_s});
    frmMain *w = open(base, index, QByteArray());
    const QString folder = m_box->dataDir() + u"/../集"_s;
    QVERIFY(QDir().mkpath(folder + u"/猫"_s));
    writeBytes(folder + u"/猫/黒.mlt"_s, sjis(u"(=ﾟωﾟ)ﾉ\r\n[SPLIT]\r\n  ∧＿∧\r\n （ΦωΦ）"_s));
    // Eight bytes with an explicit length, as the literal holds a NUL byte.
    if (how == QLatin1String("not text"))
        writeBytes(folder + u"/犬.ast"_s, QByteArray("[AA][\0\x01]", 8));
    else
        writeBytes(folder + u"/犬.ast"_s, sjis(u"[AA][柴]\r\nU・ｪ・U"_s));
    writeBytes(folder + u"/読んでね.txt"_s, sjis(u"テンプレート集です。"_s)); // no records: left alone
    const QStringList before = itemTexts(w->lstDorsel);

    if (how == QLatin1String("file")) {
        platform::script::fileName(folder + u"/猫/黒.mlt"_s);
        w->mnuAppend_Click();
    } else {
        // Importing the folder once first makes the second import find every title present, so
        // added is the same as for one import.
        if (how == QLatin1String("twice")) {
            platform::script::directory(folder);
            w->mnuAppendFolder_Click();
        }
        // Scripts the progress display to be cancelled part-way through the folder.
        if (how == QLatin1String("cancel"))
            platform::script::cancelProgressAt(1);
        platform::script::directory(folder);
        // The window goes on answering while the files are read.
        bool answered = false;
        // A zero-time timer fires only if the event loop runs during the import, which shows the
        // window keeps responding.
        QTimer::singleShot(0, w, [&answered] { answered = true; });
        w->mnuAppendFolder_Click();
        QVERIFY(answered);
    }

    const QList<platform::Message> messages = platform::script::takeMessages();
    QVERIFY(!messages.isEmpty());
    // Only the last message, the summary of the import, must hold the row's words.
    QVERIFY2(messages.last().text.contains(said), qPrintable(messageList(messages)));
    // The lists are compared sorted, since the rows fix only which titles appear.
    QStringList expected = before + added;
    expected.sort();
    QStringList listed = itemTexts(w->lstDorsel);
    listed.sort();
    QCOMPARE(listed, expected);
    // When nothing is added, collection and index must stay byte for byte as they were.
    if (added.isEmpty()) {
        QCOMPARE(readBytes(m_box->path(u"mojidata.txt"_s)), base);
        QCOMPARE(readBytes(m_box->path(u"mojiname.txt"_s)), index);
        return;
    }
    // Filed by the words of the path, and each shows its page.
    if (how != QLatin1String("file"))
        QCOMPARE(filedUnder(w->tvwDorsel, u"猫/黒 #2"_s), QStringList {u"NEKO"_s});
    w->sstView->setCurrentIndex(1);
    // added.at(1) is the second page of 黒.mlt; its preview ends in a CR LF the page lacked in the
    // file.
    w->lstDorsel->setCurrentRow(itemTexts(w->lstDorsel).indexOf(added.at(1)));
    QCOMPARE(w->previewText(), u"  ∧＿∧\r\n （ΦωΦ）\r\n"_s);
}

// The real template folder through the window: every page listed and in the
// tree, each showing what the command line prints for it.
void TestDataCommands::importRealTemplateFolder()
{
    // Empty data files, so everything listed comes from the template folder.
    frmMain *w = open(QByteArray(), QByteArray(), QByteArray());
    const QString folder = corpusDir() + u"/mlt"_s;
    platform::script::directory(folder);
    w->mnuAppendFolder_Click();
    const QString said = messageList(platform::script::takeMessages());
    // The summary names the number of files read.
    QVERIFY2(said.contains(u"18個のファイルから"_s), qPrintable(said));
    // Titles are read back from the collection text, and each must appear in the list and in the
    // tree.
    const QStringList titles = records::markerTitles(w->MojieData);
    QCOMPARE(titles.size(), 578 + 261);
    QCOMPARE(w->lstDorsel->count(), titles.size());
    for (const QString &t : titles)
        QVERIFY2(pictureNode(w->tvwDorsel, t), qPrintable(t));
    // Headings name the pages after them.
    QVERIFY(!titles.filter(u"2ch/やる夫スレオリジナル/物部愛子 【ハンマーあり】 #"_s).isEmpty());
}

void TestDataCommands::exportTemplates_data()
{
    // Rows give the view whose entries go out, the target file name whose extension selects MLT or
    // AST, and the bytes expected.
    QTest::addColumn<int>("view"); // the tab whose entries go out
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("written"); // empty: nothing, and said so
    const QByteArray neko = sjis(u"  ∧＿∧\r\n （ΦωΦ）"_s);
    const QByteArray kuro = sjis(u"(=ﾟωﾟ)ﾉ"_s);
    // The NEKO node holds 黒猫 and 猫; the tree puts 黒猫 first, the pages are joined by a [SPLIT] line
    // and the last one has no final CR LF.
    QTest::newRow("a category node's pictures, in the tree's order, MLT")
        << 0 << u"猫.mlt"_s << kuro + "\r\n[SPLIT]\r\n" + neko;
    QTest::newRow("the favourites, AST") << 2 << u"好き.ast"_s << sjis(u"[AA][鳥]\r\nﾋﾟﾖﾋﾟﾖ"_s);
    // The title 黒猫 [(=ﾟωﾟ)ﾉ] goes out with its bracketed part as the AST name, [AA][(=ﾟωﾟ)ﾉ], the
    // reverse of how importing named 犬 [柴].
    QTest::newRow("the search results, named in brackets kept")
        << 3 << u"結果.ast"_s << QByteArray("[AA][") + kuro + "]\r\n" + kuro;
    // No search was run, so there is nothing to export.
    QTest::newRow("no search results: nothing written") << 3 << u"空.mlt"_s << QByteArray();
}

// Exports the entries of one view through the scripted save dialog and checks the message and the
// exact bytes written.
void TestDataCommands::exportTemplates()
{
    QFETCH(int, view);
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    // A title with a bracketed part, to see the AST name taken from it.
    const QByteArray kuro = sjis(record(u"黒猫 [(=ﾟωﾟ)ﾉ]"_s, u"(=ﾟωﾟ)ﾉ\r\n"_s));
    frmMain *w = open(recordBytes(u"neko"_s) + kuro + recordBytes(u"inu"_s),
        indexBytes({u"猫"_s, u"黒猫 [(=ﾟωﾟ)ﾉ]"_s, u"犬"_s}), recordBytes(u"ftori"_s));
    w->sstView->setCurrentIndex(view);
    if (view == 0)
        w->tvwDorsel->setCurrentItem(categoryNode(w->tvwDorsel, u"NEKO"_s));
    if (view == 3 && !written.isEmpty()) {
        // Searches the pictures' text for ﾉ, which only the 黒猫 body holds.
        frmMain::setTextOf(w->txtSeek, u"ﾉ"_s);
        w->cmdSeekEx_Click();
        QCOMPARE(w->lstSeek->count(), 1);
    }
    // Outside the data folder, one level up.
    const QString path = m_box->dataDir() + u"/../"_s + file;
    platform::script::fileName(path);
    w->mnuExport_Click();
    const QString said = messageList(platform::script::takeMessages());
    if (written.isEmpty()) {
        QVERIFY2(said.contains(u"書き出す文字絵がありません"_s), qPrintable(said));
        // With nothing to export the user is told so and no file is created.
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QVERIFY2(said.contains(u"書き出しました"_s), qPrintable(said));
    QCOMPARE(readBytes(path), written);
}

// QTEST_MAIN creates a full QApplication, which the window's widgets need.
QTEST_MAIN(TestDataCommands)
#include "tst_datacommands.moc"
