// The catalogue's steps without any window: load, delete, new record, import
// and index rebuild, each with the ways it fails. After every step, memory
// holds exactly what the files hold.
#include "core/codec.h"
#include "filesizelimit.h"
#include "store/catalogue.h"
#include "testsupport_core.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace kurvel;
using namespace kurvel::test;
using namespace Qt::StringLiterals;

namespace {

// Line end put after each title by index(), so every index line this file builds ends in CR LF,
// and so does the last one.
const QString CrLf = QStringLiteral("\r\n");

// Record whose body spans two lines. Most collections here start with it, and loadAfterReadAhead
// checks that exactly this body comes back from mojie().
QByteArray neko()
{
    return sjis(record(QStringLiteral("猫"), QStringLiteral("  ∧＿∧\r\n （ΦωΦ）\r\n")));
}
// Record with a one-line body. load() reads it back through mojie() to show that collection
// lookups work after loading.
QByteArray inu()
{
    return sjis(record(QStringLiteral("犬"), QStringLiteral("U・ｪ・U\r\n")));
}
// Record used as the favourites file. load() expects its title among favouriteTitles and never
// from the collection lookup mojie().
QByteArray tori()
{
    return sjis(record(QStringLiteral("鳥"), QStringLiteral("ﾋﾟﾖﾋﾟﾖ\r\n")));
}
// Builds index file bytes from titles in the given order, each with its own CR LF. For example,
// {猫, 犬} gives the encoded "猫\r\n" then "犬\r\n", and an empty list gives empty bytes.
QByteArray index(const QStringList &titles)
{
    QByteArray out;
    for (const QString &t : titles)
        out += sjis(t + CrLf);
    return out;
}

// Makes the file unwritable the way the table names: "folder" puts a folder
// in its place, "read-only" takes its write permission, "missing" removes it.
void breakFile(const QString &path, const QString &how)
{
    // The file is removed before mkdir because QDir::mkdir fails when something already exists at
    // the path.
    if (how == QLatin1String("folder")) {
        QFile::remove(path);
        QDir().mkdir(path);
    } else if (how == QLatin1String("read-only")) {
        // Leaves only the owner's read bit. Every test that uses this sets ReadOwner and
        // WriteOwner back before reading the files again.
        QFile::setPermissions(path, QFile::ReadOwner);
    } else if (how == QLatin1String("missing")) {
        // Any other value, the empty string included, leaves the file untouched; rebuildIndex
        // relies on that for its rows where nothing is wrong.
        QFile::remove(path);
    }
}

} // namespace

// Test class driving one Catalogue over a temporary app folder and data folder. Each test writes
// the data files, loads them, performs one step, then checks the bytes on disk, the text held in
// memory and the lookups.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no files or catalogue
    // state carry over from one row to the next.
    void init();

    // Each _data slot fills the table that its namesake reads with QFETCH, and QtTest runs the
    // test once per row.
    void load_data();
    void load();
    void loadTellsEachStep();
    void loadAfterReadAhead_data();
    void loadAfterReadAhead();

    void deletion_data();
    void deletion();
    void deletionOfRepeatedTitles_data();
    void deletionOfRepeatedTitles();
    void deletionFails_data();
    void deletionFails();

    void refusal_data();
    void refusal();
    void addRecord_data();
    void addRecord();
    void addRecordFails_data();
    void addRecordFails();

    void rebuildIndex_data();
    void rebuildIndex();

    void importTemplates_data();
    void importTemplates();
    void templateVariantsComeBack_data();
    void templateVariantsComeBack();
    void templatesComeBackAsTheyWere_data();
    void templatesComeBackAsTheyWere();
    void importFile_data();
    void importFile();

private:
    // Replaced in init(), so each row gets fresh folders; the old QTemporaryDir removes its
    // directory when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Also replaced in init(), after the fixture is written, so no loaded state leaks into the
    // next row.
    std::unique_ptr<Catalogue> m_cat;

    // Ends with a slash and is passed to load() in that form; tree.txt lives here.
    QString appDir() const { return m_dir->path() + QStringLiteral("/app/"); }
    // Full path of a file inside the data folder. Tests use it both to write fixtures and as the
    // text an error message must contain.
    QString data(const QString &name) const { return m_dir->filePath(QStringLiteral("data/") + name); }
    // Writes all three data files at once. Tests call it before loaded() so the load sees exactly
    // these bytes.
    void writeData(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav);
    Catalogue::Load loaded();
    // Empty when memory holds what each data file holds, else which differs.
    QString memoryAgrees() const;
};

void TestCatalogue::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkdir(QStringLiteral("app"));
    QDir(m_dir->path()).mkdir(QStringLiteral("data"));
    writeBytes(appDir() + QStringLiteral("tree.txt"), sjis(QStringLiteral("NEKO,猫\r\nTORI,鳥\r\n")));
    m_cat = std::make_unique<Catalogue>();
}

void TestCatalogue::writeData(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav)
{
    writeBytes(data(QStringLiteral("mojidata.txt")), mojie);
    writeBytes(data(QStringLiteral("mojiname.txt")), index);
    writeBytes(data(QStringLiteral("mydata.txt")), fav);
}

Catalogue::Load TestCatalogue::loaded()
{
    // Unlike appDir(), the data folder is passed without a trailing slash.
    return m_cat->load(appDir(), m_dir->filePath(QStringLiteral("data")));
}

QString TestCatalogue::memoryAgrees() const
{
    // Pairs each data file name with the text the catalogue holds for it, so one loop can compare
    // all three.
    const struct {
        QString name;
        const QString &text;
    } files[] = {{QStringLiteral("mojidata.txt"), m_cat->mojieData()},
        {QStringLiteral("mojiname.txt"), m_cat->titleIndexText()}, {QStringLiteral("mydata.txt"), m_cat->favData()}};
    QStringList differ;
    // Compares decoded file bytes with the text in memory. The names that differ are collected in
    // the array's order, for example "mojidata.txt mydata.txt" when both of those disagree.
    for (const auto &f : files)
        if (codec::decode(readBytes(data(f.name))) != f.text)
            differ << f.name;
    // Empty when nothing differs, which is why tests compare the result against QString().
    return differ.join(QLatin1Char(' '));
}

// ---- Load -------------------------------------------------------------------

void TestCatalogue::load_data()
{
    QTest::addColumn<QString>("change"); // what is done to the fixture first
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("missing"); // the first line for missing data
    QTest::addColumn<QStringList>("problems"); // a part of each problem, in order
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("favourites");

    using O = Catalogue::Load::Outcome;
    // Listed 犬 before 猫, although the fixture's index file lists 猫 first, so the rows pin down the
    // order that load reports titles in.
    const QStringList titles = {QStringLiteral("犬"), QStringLiteral("猫")};
    const QStringList favs = {QStringLiteral("鳥")};
    QTest::newRow("all there") << "" << int(O::Loaded) << "" << QStringList {} << titles << favs;
    // With tree.txt gone, the outcome is TreeMissing and no titles, favourites or problems are
    // reported.
    QTest::newRow("no tree.txt") << "no tree" << int(O::TreeMissing) << "" << QStringList {} << QStringList {}
                                 << QStringList {};
    QTest::newRow("no collection") << "no mojidata" << int(O::DataMissing) << "mojidata.txtが見つかりません。"
                                   << QStringList {} << QStringList {} << QStringList {};
    QTest::newRow("no index") << "no mojiname" << int(O::DataMissing) << "mojiname.txtが見つかりません。"
                              << QStringList {} << QStringList {} << QStringList {};
    // With both files missing, only mojidata.txt is named in missingLine.
    QTest::newRow("neither: the collection is named")
        << "no mojidata, no mojiname" << int(O::DataMissing) << "mojidata.txtが見つかりません。" << QStringList {}
        << QStringList {} << QStringList {};
    QTest::newRow("collection is a folder")
        << "mojidata folder" << int(O::DataMissing) << "mojidata.txtが見つかりません。" << QStringList {}
        << QStringList {} << QStringList {};
    // The load still succeeds; the test later checks that mydata.txt now exists with size 0.
    QTest::newRow("no favourites: created empty")
        << "no mydata" << int(O::Loaded) << "" << QStringList {} << titles << QStringList {};
    // A folder at the favourites path gives one problem naming mydata.txt. The folder is left
    // where it is and no favourites are listed.
    QTest::newRow("favourites a folder: said, left alone")
        << "mydata folder" << int(O::Loaded) << "" << QStringList {QStringLiteral("mydata.txt")} << titles
        << QStringList {};
    // The second line of the broken tree.txt has no comma. The row expects a problem naming
    // tree.txt and no tree items at all, not even the valid first line's.
    QTest::newRow("broken tree.txt: said, no categories")
        << "broken tree" << int(O::Loaded) << "" << QStringList {QStringLiteral("tree.txt")} << titles << favs;
    // The favourites gain a header with an empty title after tori(). The problem names a line, and
    // the favourite titles stay only 鳥.
    QTest::newRow("favourites header without a title")
        << "bare header" << int(O::Loaded) << "" << QStringList {QStringLiteral("4行目")} << titles << favs;
}

void TestCatalogue::load()
{
    QFETCH(QString, change);
    QFETCH(int, outcome);
    QFETCH(QString, missing);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, favourites);

    // Built before writeData so the bare-header row can append its malformed record to the
    // favourites file.
    QByteArray fav = tori();
    if (change == QLatin1String("bare header"))
        fav += sjis(QStringLiteral("[MojieName=\r\n（・∀・）\r\n[END]\r\n"));
    // The index lists the titles in the same order as the records in the collection.
    writeData(neko() + inu(), index({QStringLiteral("猫"), QStringLiteral("犬")}), fav);
    if (change == QLatin1String("no tree"))
        QFile::remove(appDir() + QStringLiteral("tree.txt"));
    // Uses contains() rather than ==, so the "no mojidata, no mojiname" row removes both files.
    if (change.contains(QLatin1String("no mojidata")))
        QFile::remove(data(QStringLiteral("mojidata.txt")));
    if (change.contains(QLatin1String("no mojiname")))
        QFile::remove(data(QStringLiteral("mojiname.txt")));
    if (change == QLatin1String("mojidata folder"))
        breakFile(data(QStringLiteral("mojidata.txt")), QStringLiteral("folder"));
    if (change == QLatin1String("no mydata"))
        QFile::remove(data(QStringLiteral("mydata.txt")));
    if (change == QLatin1String("mydata folder"))
        breakFile(data(QStringLiteral("mydata.txt")), QStringLiteral("folder"));
    if (change == QLatin1String("broken tree"))
        writeBytes(appDir() + QStringLiteral("tree.txt"), sjis(QStringLiteral("NEKO,猫\r\nINU\r\n")));

    // Every row writes its fixture and applies its change before this single load.
    const Catalogue::Load load = loaded();
    QCOMPARE(int(load.outcome), outcome);
    QCOMPARE(load.missingLine, missing);
    QCOMPARE(load.problems.size(), problems.size());
    // Each expected fragment is checked against the problem at the same position, so both the
    // order and the count of problems matter.
    for (qsizetype i = 0; i < problems.size(); ++i)
        QVERIFY2(load.problems[i].contains(problems[i]), qPrintable(load.problems[i]));
    QCOMPARE(load.titles, titles);
    QCOMPARE(load.favouriteTitles, favourites);
    // Rows whose load is not ok stop here; the checks on memory, tree items and lookups below
    // apply only after a successful load.
    if (!load.ok())
        return;
    QCOMPARE(memoryAgrees(), QString());
    QCOMPARE(m_cat->mojieDataPath(), data(QStringLiteral("mojidata.txt")));
    // tree.txt from init() has two lines, so two items are expected. The broken tree.txt yields
    // none.
    QCOMPARE(m_cat->treeItems().size(), change == QLatin1String("broken tree") ? 0 : 2);
    if (change == QLatin1String("no mydata"))
        QCOMPARE(QFileInfo(data(QStringLiteral("mydata.txt"))).size(), 0);
    if (change == QLatin1String("mydata folder"))
        QVERIFY(QFileInfo(data(QStringLiteral("mydata.txt"))).isDir());
    // value_or("?") turns a missing record into a visible mismatch instead of reading an empty
    // optional.
    QCOMPARE(m_cat->mojie(QStringLiteral("犬")).value_or(QStringLiteral("?")), QStringLiteral("U・ｪ・U\r\n"));
    // 鳥 exists only in the favourites, so the collection lookup must not find it.
    QVERIFY(!m_cat->mojie(QStringLiteral("鳥")));
}

void TestCatalogue::loadTellsEachStep()
{
    // The favourites file is written and then removed, so the load goes down the path that creates
    // it.
    writeData(neko(), index({QStringLiteral("猫")}), QByteArray());
    QFile::remove(data(QStringLiteral("mydata.txt")));
    QStringList heard;
    // The third argument is a callback that receives each step message; here they are gathered in
    // order.
    const Catalogue::Load load = m_cat->load(
        appDir(), m_dir->filePath(QStringLiteral("data")), [&heard](const QString &step) { heard << step; });
    QVERIFY(load.ok());
    // Exact order expected; the favourites read message appears twice, once first and once again
    // later in the sequence.
    QCOMPARE(heard,
        (QStringList {QStringLiteral("お気に入りを読み込みます..."),
            QStringLiteral("お気に入りは見つかりませんでした、新規生成します"),
            QStringLiteral("アイテムデータを読み込みます..."), QStringLiteral("タイトルインデックスを読み込みます..."),
            QStringLiteral("文字絵データを読み込みます..."), QStringLiteral("お気に入りを読み込みます..."),
            QStringLiteral("タイトルインデックスを一覧に登録します..."),
            QStringLiteral("お気に入りのデータを解析します...")}));
}

// ---- Deletion ---------------------------------------------------------------

void TestCatalogue::deletion_data()
{
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("mojieAfter");
    QTest::addColumn<QByteArray>("indexAfter");
    QTest::addColumn<QByteArray>("favAfter");

    // The index as written before any deletion. Rows where nothing should change expect it back
    // unchanged.
    const QByteArray i = index({QStringLiteral("猫"), QStringLiteral("犬")});
    // Deleting 猫 from the collection leaves only inu() and an index holding just 犬; the favourites
    // are untouched.
    QTest::newRow("from the collection") << false << "猫" << inu() << index({QStringLiteral("犬")}) << tori();
    // Removing the only favourite leaves mydata.txt empty.
    QTest::newRow("from the favourites") << true << "鳥" << neko() + inu() << i << QByteArray();
    // An unknown title is not an error: empty result, and all three files stay byte for byte the
    // same.
    QTest::newRow("no such record: nothing written") << false << "魚" << neko() + inu() << i << tori();
    // deleteFavourite with a title that exists only in the collection changes nothing.
    QTest::newRow("a collection title among the favourites: nothing") << true << "猫" << neko() + inu() << i << tori();
}

// Several records of one title: what the record rules remove, the index follows.
void TestCatalogue::deletionOfRepeatedTitles_data()
{
    QTest::addColumn<QByteArray>("mojie");
    QTest::addColumn<QByteArray>("mojieAfter");
    QTest::addColumn<QByteArray>("indexAfter");
    // Same title as neko() but a different body.
    const QByteArray other = sjis(record(QStringLiteral("猫"), QStringLiteral("=^･ω･^=\r\n")));
    // Both identical copies are removed, and so are both 猫 lines of the index.
    QTest::newRow("identical copies go together, and all their index lines")
        << neko() + inu() + neko() << inu() << index({QStringLiteral("犬")});
    // The record with the other body stays. Of the index lines 猫, 犬, 猫, the first 猫 goes, leaving
    // 犬 then 猫.
    QTest::newRow("same title, other body: it stays, and one index line with it")
        << neko() + inu() + other << inu() + other << index({QStringLiteral("犬"), QStringLiteral("猫")});
}

void TestCatalogue::deletionOfRepeatedTitles()
{
    QFETCH(QByteArray, mojie);
    QFETCH(QByteArray, mojieAfter);
    QFETCH(QByteArray, indexAfter);
    // Three records and an index with 猫 twice, to match the two records of that title.
    writeData(mojie, index({QStringLiteral("猫"), QStringLiteral("犬"), QStringLiteral("猫")}), QByteArray());
    QVERIFY(loaded().ok());
    QCOMPARE(m_cat->deleteMojie(QStringLiteral("猫")), QString());
    QCOMPARE(readBytes(data(QStringLiteral("mojidata.txt"))), mojieAfter);
    QCOMPARE(readBytes(data(QStringLiteral("mojiname.txt"))), indexAfter);
    QCOMPARE(memoryAgrees(), QString());
}

void TestCatalogue::deletion()
{
    QFETCH(bool, favourite);
    QFETCH(QString, title);
    QFETCH(QByteArray, mojieAfter);
    QFETCH(QByteArray, indexAfter);
    QFETCH(QByteArray, favAfter);

    writeData(neko() + inu(), index({QStringLiteral("猫"), QStringLiteral("犬")}), tori());
    QVERIFY(loaded().ok());
    // Success is an empty QString; every row here expects success.
    const QString err = favourite ? m_cat->deleteFavourite(title) : m_cat->deleteMojie(title);
    QCOMPARE(err, QString());
    QCOMPARE(readBytes(data(QStringLiteral("mojidata.txt"))), mojieAfter);
    QCOMPARE(readBytes(data(QStringLiteral("mojiname.txt"))), indexAfter);
    QCOMPARE(readBytes(data(QStringLiteral("mydata.txt"))), favAfter);
    QCOMPARE(memoryAgrees(), QString());
    // The index follows the change: the record is gone for lookups too.
    QCOMPARE(favourite ? bool(m_cat->favourite(title)) : bool(m_cat->mojie(title)),
        (favourite ? favAfter : mojieAfter).contains(sjis(title)));
}

void TestCatalogue::deletionFails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how"); // see breakFile(), or "disk full"
    QTest::newRow("index is a folder") << "mojiname.txt"
                                       << "folder";
    QTest::newRow("collection is a folder") << "mojidata.txt"
                                            << "folder";
    QTest::newRow("collection is read-only") << "mojidata.txt"
                                             << "read-only";
    QTest::newRow("disk full while writing the collection") << "mojidata.txt"
                                                            << "disk full";
    QTest::newRow("favourites are read-only") << "mydata.txt"
                                              << "read-only";
    QTest::newRow("disk full while writing the favourites") << "mydata.txt"
                                                            << "disk full";
}

// Nothing changes, in memory or on disk, and the error names the file.
void TestCatalogue::deletionFails()
{
    QFETCH(QString, file);
    QFETCH(QString, how);
    // Forty copies of inu() make the collection far larger than the limit of 16 used for the
    // disk-full rows.
    const QByteArray mojie = neko() + inu().repeated(40);
    const QByteArray idx = index({QStringLiteral("猫"), QStringLiteral("犬")});
    // The favourites also hold a 猫 record, so deleteFavourite("猫") has something to remove.
    const QByteArray fav = tori() + neko();
    writeData(mojie, idx, fav);
    QVERIFY(loaded().ok());
    const QString path = data(file);
    // Only the mydata.txt rows delete a favourite; all the other rows delete from the collection.
    const bool favourites = file == QLatin1String("mydata.txt");
    QString err;
    if (how == QLatin1String("disk full")) {
        // The limit object exists only inside this block, so the checks below run without it.
        const FileSizeLimit limit(16);
        err = favourites ? m_cat->deleteFavourite(QStringLiteral("猫")) : m_cat->deleteMojie(QStringLiteral("猫"));
    } else {
        // The file is broken after the load, so memory still holds the original text that the
        // checks compare against.
        breakFile(path, how);
        err = favourites ? m_cat->deleteFavourite(QStringLiteral("猫")) : m_cat->deleteMojie(QStringLiteral("猫"));
    }
    // Restores write permission before the reads below. For the folder rows this is applied to the
    // folder itself.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The error must contain the full path of the file that was broken.
    QVERIFY2(err.contains(path), qPrintable(err));
    // A folder now stands where the file was and cannot be read as bytes, so only that row skips
    // that file's comparison.
    if (how != QLatin1String("folder") || file != QLatin1String("mojidata.txt"))
        QCOMPARE(readBytes(data(QStringLiteral("mojidata.txt"))), mojie);
    if (how != QLatin1String("folder") || file != QLatin1String("mojiname.txt"))
        QCOMPARE(readBytes(data(QStringLiteral("mojiname.txt"))), idx);
    // No row replaces mydata.txt with a folder, so it is always compared.
    QCOMPARE(readBytes(data(QStringLiteral("mydata.txt"))), fav);
    // Memory must also keep the original text, so a failed write leaves nothing half applied.
    QCOMPARE(m_cat->mojieData(), codec::decode(mojie));
    QCOMPARE(m_cat->titleIndexText(), codec::decode(idx));
    QCOMPARE(m_cat->favData(), codec::decode(fav));
}

// ---- New record -------------------------------------------------------------

void TestCatalogue::refusal_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("says"); // part of the reason; empty: accepted

    // Accepted even though the picture spans two lines.
    QTest::newRow("plain record") << u"猫"_s << u"（=・ω・=）\r\n∧∧"_s << QString();
    QTest::newRow("title with [END]") << u"猫[END]"_s << u"絵"_s << u"[END]"_s;
    QTest::newRow("picture with [END] in mid-line") << u"題"_s << u"上\r\nあ[END]い"_s << u"[END]"_s;
    QTest::newRow("picture line that is [END]") << u"題"_s << u"上\r\n[END]\r\n下"_s << u"[END]"_s;
    QTest::newRow("picture starting with a marker") << u"題"_s << u"[MojieName=偽]"_s << u"[MojieName="_s;
    QTest::newRow("picture line starting with a marker") << u"題"_s << u"上\r\n[MojieName=偽]x"_s << u"[MojieName="_s;
    // A marker that does not start a line is accepted, unlike the two rows above.
    QTest::newRow("marker in mid-line is fine") << u"題"_s << u"上[MojieName=偽]"_s << QString();
    // Every kind of line break in a title is refused: CR LF, LF alone, and CR alone.
    QTest::newRow("title with CR LF") << u"上\r\n下"_s << u"絵"_s << u"改行"_s;
    QTest::newRow("title with LF") << u"上\n下"_s << u"絵"_s << u"改行"_s;
    QTest::newRow("title with CR") << u"上\r下"_s << u"絵"_s << u"改行"_s;
    // The reason names the character followed by its code point in the form shown.
    QTest::newRow("snowman in the title") << u"雪☃"_s << u"絵"_s << u"☃ (U+2603)"_s;
    // Several characters are all listed, in the order they appear, joined by "、".
    QTest::newRow("hangul and emoji in the picture") << u"題"_s << u"한\r\n😀"_s << u"한 (U+D55C)、😀 (U+1F600)"_s;
    QTest::newRow("character that stands for a raw byte") << u"題"_s << QString(QChar(0xF781)) << u"U+F781"_s;
    // The converter would write it as the code of №, which reads back as №.
    QTest::newRow("private character the code page only substitutes")
        << u"題"_s << QStringLiteral("No") + QChar(0xF86F) << u"U+F86F"_s;
}

void TestCatalogue::refusal()
{
    QFETCH(QString, title);
    QFETCH(QString, picture);
    QFETCH(QString, says);
    // refusal() is static and needs no loaded catalogue.
    const QString why = Catalogue::refusal(title, picture);
    // An empty says column requires the reason to be exactly empty; otherwise the reason need only
    // contain that part.
    if (says.isEmpty())
        QCOMPARE(why, QString());
    else
        QVERIFY2(why.contains(says), qPrintable(why));
}

void TestCatalogue::addRecord_data()
{
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<QByteArray>("mojieBefore");
    QTest::addColumn<QByteArray>("mojieAfter");
    QTest::addColumn<QByteArray>("indexAfter");
    QTest::addColumn<QByteArray>("favAfter");

    const QByteArray fish = sjis(record(QStringLiteral("魚"), QStringLiteral(">ﾟ)))彡\r\n")));
    // The index before the new record is added; the favourites row expects it unchanged.
    const QByteArray i = index({QStringLiteral("猫")});
    // The new record goes after the existing one, and its title is added as the index's last line.
    QTest::newRow("to the collection, with its index line")
        << false << neko() << neko() + fish << index({QStringLiteral("猫"), QStringLiteral("魚")}) << tori();
    QTest::newRow("to the favourites: the index untouched") << true << neko() << neko() << i << tori() + fish;
    // chopped(2) removes the last two bytes of neko(). The expected file equals neko() + fish, so
    // the line end is restored before the new record.
    QTest::newRow("collection without a final line end: the record starts a line")
        << false << neko().chopped(2) << neko() + fish << index({QStringLiteral("猫"), QStringLiteral("魚")}) << tori();
}

void TestCatalogue::addRecord()
{
    QFETCH(bool, favourite);
    QFETCH(QByteArray, mojieBefore);
    QFETCH(QByteArray, mojieAfter);
    QFETCH(QByteArray, indexAfter);
    QFETCH(QByteArray, favAfter);

    writeData(mojieBefore, index({QStringLiteral("猫")}), tori());
    QVERIFY(loaded().ok());
    QCOMPARE(m_cat->addRecord(QStringLiteral("魚"), QStringLiteral(">ﾟ)))彡"), favourite), QString());
    QCOMPARE(readBytes(data(QStringLiteral("mojidata.txt"))), mojieAfter);
    QCOMPARE(readBytes(data(QStringLiteral("mojiname.txt"))), indexAfter);
    QCOMPARE(readBytes(data(QStringLiteral("mydata.txt"))), favAfter);
    QCOMPARE(memoryAgrees(), QString());
    const std::optional<QString> body = favourite ? m_cat->favourite(u"魚") : m_cat->mojie(u"魚");
    QCOMPARE(body.value_or(QString()), QStringLiteral(">ﾟ)))彡\r\n"));
}

void TestCatalogue::addRecordFails_data()
{
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how");
    // A failure on the index must also keep the record out of the collection, so the two files
    // change together or not at all.
    QTest::newRow("index read-only: the record does not go in either") << false << "mojiname.txt"
                                                                       << "read-only";
    QTest::newRow("collection is a folder") << false << "mojidata.txt"
                                            << "folder";
    QTest::newRow("disk full") << false << "mojidata.txt"
                               << "disk full";
    QTest::newRow("favourites read-only") << true << "mydata.txt"
                                          << "read-only";
}

void TestCatalogue::addRecordFails()
{
    QFETCH(bool, favourite);
    QFETCH(QString, file);
    QFETCH(QString, how);
    // Twenty copies set the base size; the disk-full limit below allows only four bytes beyond it.
    const QByteArray mojie = neko().repeated(20);
    const QByteArray idx = index({QStringLiteral("猫")});
    writeData(mojie, idx, tori());
    QVERIFY(loaded().ok());
    const QString path = data(file);
    QString err;
    if (how == QLatin1String("disk full")) {
        const FileSizeLimit limit(mojie.size() + 4);
        err = m_cat->addRecord(QStringLiteral("魚"), QStringLiteral(">ﾟ)))彡"), favourite);
    } else {
        breakFile(path, how);
        err = m_cat->addRecord(QStringLiteral("魚"), QStringLiteral(">ﾟ)))彡"), favourite);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY2(err.contains(path), qPrintable(err));
    // Only the folder row cannot read mojidata.txt back as bytes.
    if (how != QLatin1String("folder"))
        QCOMPARE(readBytes(data(QStringLiteral("mojidata.txt"))), mojie);
    QCOMPARE(readBytes(data(QStringLiteral("mojiname.txt"))), idx);
    QCOMPARE(readBytes(data(QStringLiteral("mydata.txt"))), tori());
    QCOMPARE(m_cat->mojieData(), codec::decode(mojie));
    QCOMPARE(m_cat->titleIndexText(), codec::decode(idx));
    QCOMPARE(m_cat->favData(), codec::decode(tori()));
}

// ---- Index rebuild ----------------------------------------------------------

void TestCatalogue::rebuildIndex_data()
{
    QTest::addColumn<QByteArray>("mojie");
    QTest::addColumn<QString>("how"); // what is wrong with mojiname.txt
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("indexAfter");
    // Old index content that does not match the collection. Rows that must not rewrite the index
    // expect it unchanged.
    const QByteArray old = index({QStringLiteral("古い")});
    const QStringList both = {QStringLiteral("犬"), QStringLiteral("猫")};
    // The collection holds 猫 then 犬, but the rebuilt index and the reported titles come out 犬 then
    // 猫.
    QTest::newRow("sorted as the lists show them")
        << neko() + inu() << "" << true << both << index({QStringLiteral("犬"), QStringLiteral("猫")});
    // An empty collection reports no titles, sets done to false, and leaves the old index on disk.
    QTest::newRow("empty collection: nothing at all") << QByteArray() << "" << false << QStringList {} << old;
    // The titles are still reported and done is true, but the error names the index and the file
    // keeps its old content.
    QTest::newRow("index read-only: the titles all the same, the file as it was")
        << neko() + inu() << "read-only" << true << both << old;
}

void TestCatalogue::rebuildIndex()
{
    QFETCH(QByteArray, mojie);
    QFETCH(QString, how);
    QFETCH(bool, rebuilt);
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, indexAfter);
    writeData(mojie, index({QStringLiteral("古い")}), QByteArray());
    QVERIFY(loaded().ok());
    const QString path = data(QStringLiteral("mojiname.txt"));
    const quint64 inode = inodeOf(path);
    // An empty how leaves the index as it is, since breakFile ignores unknown values.
    breakFile(path, how);
    QStringList got;
    // Starts at the opposite of the expected value, so the test passes only if rebuildIndex sets
    // it.
    bool done = !rebuilt;
    const QString err = m_cat->rebuildIndex(&got, &done);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(done, rebuilt);
    QCOMPARE(got, titles);
    // An error naming the index is expected exactly when the row broke the file.
    QCOMPARE(err.contains(path), !how.isEmpty());
    QCOMPARE(readBytes(path), indexAfter);
    QCOMPARE(inodeOf(path) == inode, indexAfter == index({QStringLiteral("古い")}));
    QCOMPARE(memoryAgrees(), QString());
}

// A collection read ahead is the one loaded only when it is the folder's.
void TestCatalogue::loadAfterReadAhead_data()
{
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("read ahead from the folder loaded") << true;
    QTest::newRow("read ahead from another folder") << false;
}

void TestCatalogue::loadAfterReadAhead()
{
    QFETCH(bool, sameFolder);
    // The data folder's own collection, with the bodies that load must end up holding.
    writeData(neko() + inu(), index({u"猫"_s, u"犬"_s}), tori());
    const QString other = m_dir->filePath(u"other"_s);
    QVERIFY(QDir().mkpath(other));
    // A collection in a different folder with a different body under 猫, so reading from the wrong
    // folder would show.
    writeBytes(other + u"/mojidata.txt"_s, sjis(record(u"猫"_s, u"よその猫\r\n"_s)));
    Catalogue::readAhead(sameFolder ? m_dir->filePath(u"data"_s) : other);
    QVERIFY(loaded().ok());
    QCOMPARE(memoryAgrees(), QString());
    QCOMPARE(m_cat->mojie(u"猫"_s).value_or(QString()), u"  ∧＿∧\r\n （ΦωΦ）\r\n"_s);
    QCOMPARE(m_cat->mojie(u"犬"_s).value_or(QString()), u"U・ｪ・U\r\n"_s);
    // A second load reads again, whatever was read ahead.
    writeData(inu(), index({u"犬"_s}), tori());
    QVERIFY(loaded().ok());
    QCOMPARE(m_cat->mojie(u"猫"_s), std::nullopt);
}

// ---- Import -----------------------------------------------------------------

void TestCatalogue::importTemplates_data()
{
    QTest::addColumn<QByteArray>("file"); // imported twice when twice is set
    QTest::addColumn<QString>("how"); // "twice", "cancel", "folder" (a folder where the file should be)
    QTest::addColumn<QStringList>("titles"); // added by the (last) run after 前.mlt's
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("error"); // a part of it; empty: none

    // Three pages separated by [SPLIT]; the first page is a bracketed heading.
    const QByteArray mlt = sjis(u"【猫】\r\n[SPLIT]\r\n(=ﾟωﾟ)ﾉ\r\n[SPLIT]\r\n  ∧＿∧\r\n （ΦωΦ）"_s);
    // Page titles are built from the title given for the file, the heading, and the page number.
    QTest::newRow("MLT: heading and page number")
        << mlt << "" << QStringList {u"絵/猫 【猫】 #1"_s, u"絵/猫 【猫】 #2"_s, u"絵/猫 【猫】 #3"_s} << 0
        << QString();
    // "絵/猫 #1" is already taken by the existing record with a different picture, so the first page
    // gets " (2)".
    QTest::newRow("MLT without a heading")
        << sjis(u"(ﾟωﾟ)\r\n[SPLIT]\r\n∧∧"_s) << "" << QStringList {u"絵/猫 #1 (2)"_s, u"絵/猫 #2"_s} << 0 << QString();
    QTest::newRow("AST: page names in brackets, an empty one numbered")
        << sjis(u"[AA][白猫]\r\nΦ\r\n[AA][]\r\nω"_s) << "" << QStringList {u"絵/猫 [白猫]"_s, u"絵/猫 [] #2"_s} << 0
        << QString();
    // The second run finds all four pages already present (one from 前.mlt and three from this
    // file), so it adds nothing and skips four.
    QTest::newRow("the same file twice: nothing doubled") << mlt << "twice" << QStringList {} << 4 << QString();
    QTest::newRow("title in use with another picture: numbered")
        << sjis(u"(´・ω・｀)"_s) << "" << QStringList {u"絵/猫 #1 (2)"_s} << 0 << QString();
    // FF FE is the little-endian byte order mark, followed by the same text as the headingless MLT
    // row encoded as UTF-16LE.
    QTest::newRow("UTF-16 with a byte order mark")
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(u"(ﾟωﾟ)\r\n[SPLIT]\r\n∧∧"_s))
        << "" << QStringList {u"絵/猫 #1 (2)"_s, u"絵/猫 #2"_s} << 0 << QString();
    // Records keep their own titles. The second collides with the existing "絵/猫 #1" and is
    // numbered " (2)".
    QTest::newRow("records keep their titles")
        << sjis(record(u"鳥"_s, u"ﾋﾟﾖ\r\n"_s) + record(u"絵/猫 #1"_s, u"別の猫\r\n"_s)) << ""
        << QStringList {u"鳥"_s, u"絵/猫 #1 (2)"_s} << 0 << QString();
    QTest::newRow("a title another's marker would hide: numbered")
        << sjis(record(u"x]y"_s, u"1\r\n"_s) + record(u"x"_s, u"2\r\n"_s)) << "" << QStringList {u"x]y"_s, u"x (2)"_s}
        << 0 << QString();
    // The last record has no [END], so the whole import is refused and the error names a line.
    QTest::newRow("records without their end: nothing written")
        << sjis(record(u"鳥"_s, u"ﾋﾟﾖ\r\n"_s) + u"[MojieName=犬]\r\nU・ｪ・U\r\n"_s) << "" << QStringList {} << 0
        << u"6行目"_s;
    QTest::newRow("a page with [END]: nothing written")
        << sjis(u"a\r\n[SPLIT]\r\nb[END]"_s) << "" << QStringList {} << 0 << u"2ページ目"_s;
    QTest::newRow("a page starting a record: nothing written")
        << sjis(u"a\r\n[MojieName=偽]\r\nb"_s) << "" << QStringList {} << 0 << u"1ページ目"_s;
    // Bytes containing NUL and control characters are refused as not text.
    QTest::newRow("not text") << QByteArray("MLT\0\x01\x02", 6) << "" << QStringList {} << 0 << u"テキスト"_s;
    // A folder stands at the file's path, so it cannot be opened.
    QTest::newRow("unreadable: nothing written") << mlt << "folder" << QStringList {} << 0 << u"開けませんでした"_s;
    QTest::newRow("cancelled after the first file: nothing written")
        << mlt << "cancel" << QStringList {} << 0 << QString();
}

void TestCatalogue::importTemplates()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, how);
    QFETCH(QStringList, titles);
    QFETCH(int, skipped);
    QFETCH(QString, error);
    // One picture is there already, under a title a page of 絵/猫 may get.
    const QByteArray before = sjis(record(u"絵/猫 #1"_s, u"前からある\r\n"_s));
    const QByteArray beforeIndex = index({u"絵/猫 #1"_s});
    writeData(before, beforeIndex, QByteArray());
    QVERIFY(loaded().ok());
    // A good file goes first, so a failure shows that the run is all or nothing.
    const QString first = m_dir->filePath(u"前.mlt"_s);
    writeBytes(first, sjis(u"(*ﾟーﾟ)"_s));
    const QString path = m_dir->filePath(u"in.mlt"_s);
    if (how == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        writeBytes(path, file);
    // Each entry pairs a file path with the title its pages are named after.
    const QList<Catalogue::TemplateFile> files = {{first, u"前"_s}, {path, u"絵/猫"_s}};
    QList<qsizetype> heard;
    // Called with a running count. Returning false cancels, and for the cancel rows that happens
    // once the count reaches 1.
    const auto goOn = [&](qsizetype read) {
        heard << read;
        return how != QLatin1String("cancel") || read < 1;
    };
    Catalogue::TemplateImport done;
    // In twice mode, done holds only the second run's result.
    for (int run = 0; run < (how == QLatin1String("twice") ? 2 : 1); ++run)
        done = m_cat->importTemplates(files, goOn);
    // Memory must match the files whether the import succeeded, failed or was cancelled.
    QCOMPARE(memoryAgrees(), QString());
    if (!error.isEmpty() || how == QLatin1String("cancel")) {
        // When an error is expected it must name the file's path as well. For the cancel row the
        // error fragment is empty, so both contains() checks pass trivially.
        QVERIFY2(done.error.contains(error) && done.error.contains(error.isEmpty() ? QString() : path),
            qPrintable(done.error));
        QCOMPARE(done.cancelled, how == QLatin1String("cancel"));
        QCOMPARE(done.added, QStringList());
        QCOMPARE(readBytes(data(u"mojidata.txt"_s)), before);
        QCOMPARE(readBytes(data(u"mojiname.txt"_s)), beforeIndex);
        return;
    }
    QCOMPARE(done.error, QString());
    QVERIFY(!done.cancelled);
    // With two files in the list, the final run's last three reports are 0, 1 and 2.
    QCOMPARE(heard.mid(heard.size() - 3), (QList<qsizetype> {0, 1, 2}));
    // A single run adds "前 #1" for 前.mlt's only page ahead of the row's titles. In twice mode the
    // last run adds only the row's titles, which are empty.
    const QStringList expected = how == QLatin1String("twice") ? titles : QStringList {u"前 #1"_s} + titles;
    QCOMPARE(done.added, expected);
    QCOMPARE(done.skipped, skipped);
    // Each new title finds its page again, and the index lists it once.
    const QStringList listed = catalog::indexTitles(m_cat->titleIndexText());
    for (const QString &t : std::as_const(titles)) {
        QVERIFY2(m_cat->mojie(t).has_value(), qPrintable(t));
        QCOMPARE(listed.count(t), 1);
    }
    // The existing picture keeps its body, even when a new page was numbered around its title.
    QCOMPARE(m_cat->mojie(u"絵/猫 #1"_s).value_or(QString()), u"前からある\r\n"_s);
}

// The forms files take in the wild, through the collection and out again.
void TestCatalogue::templateVariantsComeBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("exported"); // empty: the file itself
    QTest::newRow("MLT") << u"a\r\n[SPLIT]\r\nb"_s << QString();
    QTest::newRow("MLT with a final line end") << u"a\r\n[SPLIT]\r\nb\r\n"_s << QString();
    QTest::newRow("MLT ending with a separator") << u"a\r\n[SPLIT]"_s << QString();
    QTest::newRow("MLT starting with a separator") << u"[SPLIT]\r\na"_s << QString();
    QTest::newRow("two separators in a row") << u"a\r\n[SPLIT]\r\n[SPLIT]\r\nb"_s << QString();
    QTest::newRow("a page of one empty line") << u"a\r\n[SPLIT]\r\n\r\n[SPLIT]\r\nb"_s << QString();
    QTest::newRow("a page ending with empty lines") << u"a\r\n\r\n\r\n[SPLIT]\r\nb"_s << QString();
    // LF-only input comes back out with CR LF line ends.
    QTest::newRow("LF only: out with CR LF") << u"a\n[SPLIT]\nb\n"_s << u"a\r\n[SPLIT]\r\nb\r\n"_s;
    QTest::newRow("AST") << u"[AA][一]\r\na\r\n[AA][二]\r\nb"_s << QString();
    QTest::newRow("AST with a final line end") << u"[AA][一]\r\na\r\n[AA][二]\r\nb\r\n"_s << QString();
    QTest::newRow("AST: names empty, alike, with brackets and spaces")
        << u"[AA][]\r\na\r\n[AA][x]\r\nb\r\n[AA][x]\r\nc\r\n[AA][ [y] z]\r\nd"_s << QString();
    QTest::newRow("AST: a page without a line") << u"[AA][]\r\n[AA][二]\r\nb"_s << QString();
}

void TestCatalogue::templateVariantsComeBack()
{
    QFETCH(QString, file);
    QFETCH(QString, exported);
    // Empty data files, so done.added holds only this file's pages.
    writeData(QByteArray(), QByteArray(), QByteArray());
    QVERIFY(loaded().ok());
    const bool ast = file.startsWith(u"[AA]"_s);
    // The file name contains spaces and brackets; templateFilesIn() turns the path into the list
    // that importTemplates takes.
    const QString path = m_dir->filePath(ast ? u"x [y].ast"_s : u"x [y].mlt"_s);
    writeBytes(path, sjis(file));
    const Catalogue::TemplateImport done = m_cat->importTemplates(Catalogue::templateFilesIn(path));
    QCOMPARE(done.error, QString());
    QCOMPARE(memoryAgrees(), QString());
    QStringList missing;
    // Rebuilds the template text from the collection using the added titles. The ast flag picks
    // the format, and missing must stay empty.
    QCOMPARE(
        Catalogue::templateOf(m_cat->mojieData(), done.added, ast, &missing), exported.isEmpty() ? file : exported);
    QCOMPARE(missing, QStringList());
}

// Every real template file goes into an empty collection and out again, from
// its printed titles, as the very bytes it was.
void TestCatalogue::templatesComeBackAsTheyWere_data()
{
    QTest::addColumn<QString>("path");
    // corpusDir() comes from the test support; every .mlt and .ast file under it becomes a row.
    const QString root = corpusDir() + u"/mlt"_s;
    QDirIterator it(root, {u"*.mlt"_s, u"*.ast"_s}, QDir::Files, QDirIterator::Subdirectories);
    int found = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // Each row is named by its path relative to the corpus folder.
        QTest::newRow(qPrintable(QDir(root).relativeFilePath(path))) << path;
        ++found;
    }
    // Fails when the corpus holds no template files, so an empty corpus cannot pass silently.
    QVERIFY2(found > 0, qPrintable(u"no template files in "_s + root));
}

void TestCatalogue::templatesComeBackAsTheyWere()
{
    QFETCH(QString, path);
    writeData(QByteArray(), QByteArray(), QByteArray());
    QVERIFY(loaded().ok());
    const Catalogue::TemplateImport done = m_cat->importTemplates(Catalogue::templateFilesIn(path));
    QCOMPARE(done.error, QString());
    QVERIFY(!done.added.isEmpty());
    QCOMPARE(memoryAgrees(), QString());
    QStringList missing;
    const bool ast = path.endsWith(u".ast"_s);
    const QString text = Catalogue::templateOf(m_cat->mojieData(), done.added, ast, &missing);
    QCOMPARE(missing, QStringList());
    const QByteArray original = readBytes(path);
    const QByteArray back = sjis(text);
    // Reports the first byte that differs. For example, if the first 10 bytes agree, at is 10.
    if (back != original) {
        qsizetype at = 0;
        while (at < back.size() && at < original.size() && back[at] == original[at])
            ++at;
        QFAIL(qPrintable(u"differs at byte %1 of %2 (written %3)"_s.arg(at).arg(original.size()).arg(back.size())));
    }
}

void TestCatalogue::importFile_data()
{
    QTest::addColumn<QString>("chosen"); // in the data folder
    QTest::addColumn<QByteArray>("content"); // written there unless empty
    QTest::addColumn<QString>("how"); // what is wrong
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QByteArray>("mojieAfter");
    // The records are appended after the existing collection.
    QTest::newRow("records appended") << "in.txt" << tori() << "" << true << neko() + tori();
    // UTF-8 input yields the same collection bytes as the encoded row above.
    QTest::newRow("UTF-8 converted") << "in.txt" << QStringLiteral("[MojieName=鳥]\r\nﾋﾟﾖﾋﾟﾖ\r\n[END]\r\n").toUtf8()
                                     << "" << true << neko() + tori();
    // Importing the collection file or the favourites file is refused with an error naming the
    // chosen path.
    QTest::newRow("the collection itself refused") << "mojidata.txt" << QByteArray() << "" << false << neko();
    QTest::newRow("the favourites refused") << "mydata.txt" << QByteArray() << "" << false << neko();
    // The content is empty, so nothing is written and the chosen file does not exist.
    QTest::newRow("a file that is gone") << "gone.txt" << QByteArray() << "" << false << neko();
    QTest::newRow("collection read-only") << "in.txt" << tori() << "read-only" << false << neko();
    // Fifty copies against a limit of neko().size() + 8.
    QTest::newRow("disk full") << "in.txt" << tori().repeated(50) << "disk full" << false << neko();
}

void TestCatalogue::importFile()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    QFETCH(QString, how);
    QFETCH(bool, appended);
    QFETCH(QByteArray, mojieAfter);
    writeData(neko(), index({QStringLiteral("猫")}), tori());
    QVERIFY(loaded().ok());
    const QString path = data(chosen);
    // Empty content leaves the chosen file as it is, so the mojidata.txt and mydata.txt rows keep
    // their real files.
    if (!content.isEmpty())
        writeBytes(path, content);
    const QString mojiePath = data(QStringLiteral("mojidata.txt"));
    if (how == QLatin1String("read-only"))
        breakFile(mojiePath, how);
    // Starts opposite to the expected value, so the call must set it.
    bool done = !appended;
    QString err;
    {
        // Null unless the row is disk full. The block ends the limit's life before the permission
        // reset below.
        const std::unique_ptr<FileSizeLimit> limit(
            how == QLatin1String("disk full") ? new FileSizeLimit(neko().size() + 8) : nullptr);
        err = m_cat->importFile(path, &done);
    }
    QFile::setPermissions(mojiePath, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(done, appended);
    QCOMPARE(err.isEmpty(), appended);
    // When how is empty the error names the chosen path; otherwise it names the collection path.
    if (!appended)
        QVERIFY2(err.contains(how.isEmpty() ? path : mojiePath), qPrintable(err));
    QCOMPARE(readBytes(mojiePath), mojieAfter);
    QCOMPARE(memoryAgrees(), QString());
    // 鳥 is found in the collection exactly when the import appended it.
    QCOMPARE(bool(m_cat->mojie(u"鳥")), appended);
}

// Runs the tests with a non-GUI application object, since no window is needed.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
