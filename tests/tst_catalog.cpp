#include "core/catalog.h"
#include "core/fileio.h"
#include "testsupport.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace kurvel::catalog;

namespace {

QStringList flatten(const QList<TreeItem> &items)
{
    QStringList out;
    for (const TreeItem &item : items)
        out << item.Key << item.Text;
    return out;
}

QList<TreeItem> pairs(const QStringList &flat)
{
    QList<TreeItem> items;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        items.append(TreeItem {flat.at(i), flat.at(i + 1)});
    return items;
}

// "A:0,2" per category, the catch-all last as "ETC:...".
QStringList describe(const QList<QList<qsizetype>> &filed, const QList<TreeItem> &items)
{
    QStringList out;
    for (qsizetype c = 0; c < filed.size(); ++c) {
        QStringList positions;
        for (qsizetype p : filed.at(c))
            positions << QString::number(p);
        const QString key = c < items.size() ? items.at(c).Key : QStringLiteral("ETC");
        out << key + QLatin1Char(':') + positions.join(QLatin1Char(','));
    }
    return out;
}

QString manyPairs(int count, int perLine)
{
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("K%1,猫%1").arg(i);
        text += (i % perLine == 0) ? QStringLiteral("\r\n") : QStringLiteral(",");
    }
    return text;
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void joinPathRule_data();
    void joinPathRule();

    void fileExists_data();
    void fileExists();

    void parseTreeReads_data();
    void parseTreeReads();
    void parseTreeRefuses_data();
    void parseTreeRefuses();

    void indexTitlesCuts_data();
    void indexTitlesCuts();

    void sortTitlesOrder_data();
    void sortTitlesOrder();
    void sortTitlesAgreesWithCollatorOnCorpus();

    void fileTitlesFiling_data();
    void fileTitlesFiling();
    void fileTitlesAgreesWithPlainSearchOnCorpus();

private:
    QTemporaryDir m_dir;
};

void TestCatalog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    kurvel::test::writeBytes(
        dir.filePath(QStringLiteral("mojidata.txt")), kurvel::test::sjis(QStringLiteral("猫\r\n")));
    kurvel::test::writeBytes(dir.filePath(QStringLiteral("empty.txt")), QByteArray());
    kurvel::test::writeBytes(dir.filePath(QStringLiteral("locked.txt")), QByteArray("x"));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked.txt")), QFileDevice::Permissions()));
    QVERIFY(dir.mkdir(QStringLiteral("sub")));
}

void TestCatalog::joinPathRule_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("separator added") << "/data/aa"
                                     << "mojidata.txt"
                                     << "/data/aa/mojidata.txt";
    QTest::newRow("trailing separator not doubled") << "/data/aa/"
                                                    << "mojidata.txt"
                                                    << "/data/aa/mojidata.txt";
    QTest::newRow("doubled separator left as given") << "/data/aa//"
                                                     << "mydata.txt"
                                                     << "/data/aa//mydata.txt";
    QTest::newRow("japanese folder name") << "/home/猫/文字絵"
                                          << "mojiname.txt"
                                          << "/home/猫/文字絵/mojiname.txt";
    QTest::newRow("empty folder is the root") << ""
                                              << "mojidata.txt"
                                              << "/mojidata.txt";
    QTest::newRow("root folder") << "/"
                                 << "mojidata.txt"
                                 << "/mojidata.txt";
}

void TestCatalog::joinPathRule()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(joinPath(folder, file), expected);
}

void TestCatalog::fileExists_data()
{
    // Paths relative to the test folder; "" stands for the empty path itself.
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<bool>("needsNonRoot");

    QTest::newRow("existing file") << "mojidata.txt" << true << "mojidata.txt" << false;
    QTest::newRow("empty file exists") << "empty.txt" << true << "empty.txt" << false;
    QTest::newRow("missing file") << "mojiname.txt" << false << "mojiname.txt" << false;
    QTest::newRow("folder is not a file") << "sub" << false << "sub" << false;
    QTest::newRow("folder with trailing separator") << "sub/" << false << "sub" << false;
    QTest::newRow("trailing separator stripped and written back") << "mojidata.txt/" << true << "mojidata.txt" << false;
    QTest::newRow("only one separator stripped") << "mojidata.txt//" << false << "mojidata.txt/" << false;
    QTest::newRow("unreadable file counts as missing") << "locked.txt" << false << "locked.txt" << true;
}

void TestCatalog::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QFETCH(QString, afterwards);
    QFETCH(bool, needsNonRoot);
    if (needsNonRoot && geteuid() == 0)
        QSKIP("root can read a file without read permission");

    const QString base = m_dir.path() + QLatin1Char('/');
    QString path = base + relative;
    QCOMPARE(FileExists(path), exists);
    QCOMPARE(path, base + afterwards);
}

void TestCatalog::parseTreeReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // key, text, key, text, ...

    const QStringList catsAndKittens {"A", "猫", "B", "子猫"};
    QTest::newRow("one pair per line") << "A,猫\r\nB,子猫\r\n" << catsAndKittens;
    QTest::newRow("no line end at the end") << "A,猫\r\nB,子猫" << catsAndKittens;
    QTest::newRow("lone LF line ends") << "A,猫\nB,子猫\n" << catsAndKittens;
    QTest::newRow("lone CR line ends") << "A,猫\rB,子猫\r" << catsAndKittens;
    QTest::newRow("empty file") << "" << QStringList();
    QTest::newRow("quoted text keeps its comma") << "A,\"猫,犬\"\r\n" << QStringList {"A", "猫,犬"};
    QTest::newRow("quoted key keeps its comma") << "\"K,1\",猫\r\n" << QStringList {"K,1", "猫"};
    QTest::newRow("quoted field keeps its blanks") << "A,\" 猫\t\"\r\n" << QStringList {"A", " 猫\t"};
    QTest::newRow("text after closing quote dropped") << "A,\"猫\"xyz\r\nB,犬\r\n"
                                                      << QStringList {"A", "猫", "B", "犬"};
    QTest::newRow("quote inside a field is kept") << "A,5\"猫\r\n" << QStringList {"A", "5\"猫"};
    QTest::newRow("blanks before a field skipped") << "  A,\t 猫\r\n" << QStringList {"A", "猫"};
    QTest::newRow("blanks after a field trimmed") << "A \t,猫  \r\n" << QStringList {"A", "猫"};
    QTest::newRow("blanks inside a field kept") << "A,子 猫\r\n" << QStringList {"A", "子 猫"};
    QTest::newRow("ideographic space is not a blank") << "A,\u3000猫\r\n" << QStringList {"A", "\u3000猫"};
    QTest::newRow("blank line is an empty field") << "A\r\n\r\nB,犬\r\n" << QStringList {"A", "", "B", "犬"};
    QTest::newRow("line of blanks is an empty field") << "A\r\n  \r\nB,犬\r\n" << QStringList {"A", "", "B", "犬"};
    QTest::newRow("three fields on a line shift the pairs") << "A,猫,B\r\n子猫,C\r\n犬\r\n"
                                                            << QStringList {"A", "猫", "B", "子猫", "C", "犬"};
    QTest::newRow("trailing comma gives an empty text") << "A,\r\nB,犬\r\n" << QStringList {"A", "", "B", "犬"};
    QTest::newRow("keys are compared exactly") << "etc,その他\r\nDorsel,猫\r\n"
                                               << QStringList {"etc", "その他", "Dorsel", "猫"};

    QStringList full;
    for (int i = 1; i <= MaxTreeItems; ++i)
        full << QStringLiteral("K%1").arg(i) << QStringLiteral("猫%1").arg(i);
    QTest::newRow("257 pairs accepted") << manyPairs(MaxTreeItems, 1) << full;
}

void TestCatalog::parseTreeReads()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const TreeParse parsed = parseTree(text);
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    QCOMPARE(parsed.errorLine, 0);
    QCOMPARE(flatten(parsed.items), expected);
}

void TestCatalog::parseTreeRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("mentions"); // parts the message must name

    QTest::newRow("258 pairs") << manyPairs(MaxTreeItems + 1, 1) << 258 << QStringList {"258行目", "257"};
    QTest::newRow("258 pairs two to a line") << manyPairs(MaxTreeItems + 1, 2) << 129 << QStringList {"129行目", "257"};
    QTest::newRow("odd count: key without text") << "A,猫\r\nB\r\n" << 2 << QStringList {"2行目", "「B」", "奇数"};
    QTest::newRow("odd count: blank line at the end") << "A,猫\r\n\r\n" << 2 << QStringList {"2行目", "空行", "奇数"};
    QTest::newRow("odd count: trailing comma at the end") << "A,猫," << 1 << QStringList {"1行目", "奇数"};
    QTest::newRow("blank line in the middle becomes a key") << "A,猫\r\n\r\nB,犬\r\n"
                                                            << 2 << QStringList {"2行目", "空行"};
    QTest::newRow("empty key") << "A,猫\r\n,犬\r\n" << 2 << QStringList {"2行目", "空"};
    QTest::newRow("empty quoted key") << "\"\",犬\r\n" << 1 << QStringList {"1行目", "空"};
    QTest::newRow("repeated key") << "A,猫\r\nB,犬\r\nA,鳥\r\n" << 3 << QStringList {"3行目", "「A」", "1行目"};
    QTest::newRow("root key DORSEL") << "A,猫\r\nDORSEL,犬\r\n" << 2 << QStringList {"2行目", "「DORSEL」"};
    QTest::newRow("catch-all key ETC") << "ETC,その他\r\n" << 1 << QStringList {"1行目", "「ETC」"};
    QTest::newRow("lines counted through a quoted line end") << "\"A\r\nB\",猫\r\nC\r\n"
                                                             << 3 << QStringList {"3行目", "「C」"};
    QTest::newRow("lone CR and LF count as lines") << "A,猫\nB,犬\rC\r\n" << 3 << QStringList {"3行目", "「C」"};
    QTest::newRow("quote never closed: where it opens") << "A,猫\r\nB,\"犬\r\nC,鳥\r\nD,魚\r\n"
                                                        << 2 << QStringList {"2行目", "引用符", "閉じられていません"};
    QTest::newRow("quote never closed, even field count") << "A,猫\r\nB,犬\r\n\"C,鳥\r\n"
                                                          << 3 << QStringList {"3行目", "引用符"};
}

void TestCatalog::parseTreeRefuses()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QStringList, mentions);
    const TreeParse parsed = parseTree(text);
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.errorLine, line);
    QVERIFY(parsed.items.isEmpty());
    for (const QString &part : mentions)
        QVERIFY2(parsed.error.contains(part), qPrintable(parsed.error + QStringLiteral(" / ") + part));
}

void TestCatalog::indexTitlesCuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("final line end") << "猫\r\n子猫の歌\r\n" << QStringList {"猫", "子猫の歌"};
    QTest::newRow("no final line end drops the last line") << "猫\r\n子猫の歌" << QStringList {"猫"};
    QTest::newRow("empty line in the middle is an empty title") << "猫\r\n\r\n犬\r\n" << QStringList {"猫", "", "犬"};
    QTest::newRow("only a line end is one empty title") << "\r\n" << QStringList {""};
    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("no line end at all") << "猫" << QStringList();
    QTest::newRow("lone LF does not cut") << "猫\n犬\r\n" << QStringList {"猫\n犬"};
    QTest::newRow("blanks kept") << " 猫 \r\n" << QStringList {" 猫 "};
}

void TestCatalog::indexTitlesCuts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(indexTitles(text), expected);
}

void TestCatalog::sortTitlesOrder_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("b A c") << QStringList {"b", "A", "c"} << QStringList {"A", "b", "c"};
    QTest::newRow("case ignored, not code order") << QStringList {"B", "a"} << QStringList {"a", "B"};
    QTest::newRow("kana in gojuon order")
        << QStringList {"う", "あ", "か", "い"} << QStringList {"あ", "い", "う", "か"};
    QTest::newRow("katakana among hiragana by sound") << QStringList {"か", "ア"} << QStringList {"ア", "か"};
    QTest::newRow("equal titles keep their order") << QStringList {"a", "b", "A"} << QStringList {"a", "A", "b"};
    QTest::newRow("equal titles keep their order reversed")
        << QStringList {"A", "b", "a"} << QStringList {"A", "a", "b"};
    QTest::newRow("empty title first") << QStringList {"猫", ""} << QStringList {"", "猫"};
    QTest::newRow("no titles") << QStringList() << QStringList();
}

void TestCatalog::sortTitlesOrder()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, expected);
    sortTitles(titles);
    QCOMPARE(titles, expected);
}

// The sort keys must order titles the way the collator compares them, and
// titles it finds equal must keep their order; checked over real titles.
void TestCatalog::sortTitlesAgreesWithCollatorOnCorpus()
{
    const auto read = kurvel::fileio::readWhole(kurvel::test::corpusDir() + QStringLiteral("/mojiname.txt"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QStringList titles = indexTitles(read.text);
    titles.removeDuplicates();
    QVERIFY(titles.size() > 1000);
    // Mix in case variants so that ties occur.
    const qsizetype n = titles.size();
    for (qsizetype i = 0; i < n; i += 7)
        titles << titles.at(i).toUpper() + QStringLiteral("x") << titles.at(i).toLower() + QStringLiteral("X");
    titles.removeDuplicates();

    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < titles.size(); ++i)
        position.insert(titles.at(i), i);
    QStringList sorted = titles;
    sortTitles(sorted);
    QCOMPARE(sorted.size(), titles.size());

    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const int c = collator.compare(sorted.at(i - 1), sorted.at(i));
        QVERIFY2(c <= 0, qPrintable(sorted.at(i - 1) + QStringLiteral(" > ") + sorted.at(i)));
        if (c == 0)
            QVERIFY2(position.value(sorted.at(i - 1)) < position.value(sorted.at(i)),
                qPrintable(sorted.at(i - 1) + QStringLiteral(" / ") + sorted.at(i)));
    }
    std::sort(titles.begin(), titles.end());
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, titles);
}

void TestCatalog::fileTitlesFiling_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("tree"); // key, text, key, text, ...
    QTest::addColumn<int>("treeMulti");
    QTest::addColumn<QStringList>("expected");

    const QStringList songAndDog {"子猫の歌", "犬"};
    const QStringList catKitten {"A", "猫", "B", "子猫"};
    QTest::newRow("first match only") << songAndDog << catKitten << 0 << QStringList {"A:0", "B:", "ETC:1"};
    QTest::newRow("every match") << songAndDog << catKitten << 1 << QStringList {"A:0", "B:0", "ETC:1"};
    QTest::newRow("any non-zero setting files everywhere")
        << songAndDog << catKitten << -1 << QStringList {"A:0", "B:0", "ETC:1"};
    QTest::newRow("tree order wins, not the place in the title")
        << QStringList {"子猫の歌"} << QStringList {"A", "歌", "B", "子猫"} << 0 << QStringList {"A:0", "B:", "ETC:"};
    QTest::newRow("empty tree puts everything in ETC")
        << QStringList {"猫", "犬", ""} << QStringList() << 0 << QStringList {"ETC:0,1,2"};
    QTest::newRow("empty text catches what reaches it")
        << QStringList {"猫", "犬", "鳥"} << QStringList {"A", "猫", "B", "", "C", "犬"} << 0
        << QStringList {"A:0", "B:1,2", "C:", "ETC:"};
    QTest::newRow("empty text catches everything when every match counts") << QStringList {"猫", "犬",
        "鳥"} << QStringList {"A", "猫", "B", "", "C", "犬"} << 1 << QStringList {"A:0", "B:0,1,2", "C:1", "ETC:"};
    QTest::newRow("empty title goes to ETC")
        << QStringList {"", "猫"} << QStringList {"A", "猫"} << 1 << QStringList {"A:1", "ETC:0"};
    QTest::newRow("empty title caught by empty text")
        << QStringList {"", "猫"} << QStringList {"A", "犬", "B", ""} << 0 << QStringList {"A:", "B:0,1", "ETC:"};
    QTest::newRow("no case, width or kana folding")
        << QStringList {"ネコ", "NEKO", "ｎｅｋｏ"} << QStringList {"A", "ねこ", "B", "neko"} << 1
        << QStringList {"A:", "B:", "ETC:0,1,2"};
    QTest::newRow("filed once however often the text occurs")
        << QStringList {"猫と猫"} << QStringList {"A", "猫"} << 1 << QStringList {"A:0", "ETC:"};
    QTest::newRow("equal titles filed separately")
        << QStringList {"猫", "猫"} << QStringList {"A", "猫"} << 0 << QStringList {"A:0,1", "ETC:"};
}

void TestCatalog::fileTitlesFiling()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, tree);
    QFETCH(int, treeMulti);
    QFETCH(QStringList, expected);
    const QList<TreeItem> items = pairs(tree);
    QCOMPARE(describe(fileTitles(titles, items, qint16(treeMulti)), items), expected);
}

// Filing skips most title/category pairs before searching; over the real
// index and tree it must file exactly what a plain substring search files.
void TestCatalog::fileTitlesAgreesWithPlainSearchOnCorpus()
{
    const QString corpus = kurvel::test::corpusDir();
    const auto index = kurvel::fileio::readWhole(corpus + QStringLiteral("/mojiname.txt"));
    const auto treeText = kurvel::fileio::readWhole(corpus + QStringLiteral("/tree.txt"));
    QVERIFY2(index.ok(), qPrintable(index.error));
    QVERIFY2(treeText.ok(), qPrintable(treeText.error));
    const QStringList titles = indexTitles(index.text) << QString() << QStringLiteral("𠮷野家の猫");
    TreeParse tree = parseTree(treeText.text);
    QVERIFY2(tree.ok(), qPrintable(tree.error));
    QVERIFY(tree.items.size() > 10);
    tree.items << TreeItem {QStringLiteral("KICHI"), QStringLiteral("𠮷")}
               << TreeItem {QStringLiteral("NUM"), QStringLiteral("0")};

    for (qint16 multi : {qint16(0), qint16(1)}) {
        QList<QList<qsizetype>> expected(tree.items.size() + 1);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            bool found = false;
            for (qsizetype j = 0; j < tree.items.size() && !(found && multi == 0); ++j) {
                const QString &text = tree.items.at(j).Text;
                if (text.isEmpty() || titles.at(i).indexOf(text) >= 0) {
                    expected[j] << i;
                    found = true;
                }
            }
            if (!found)
                expected.last() << i;
        }
        QCOMPARE(fileTitles(titles, tree.items, multi), expected);
    }
}

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
