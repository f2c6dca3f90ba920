/*
 * Checks the catalog functions against data-driven rows: joining paths, testing whether a file
 * exists (which may rewrite the path it is given), parsing a tree of key/text pairs with quoting,
 * cutting an index text into titles, sorting titles, and filing titles under tree categories.
 * initTestCase creates fixture files in a temporary folder once, and the file-existence rows
 * depend on them. The local helpers convert between TreeItem lists and flat string lists, so each
 * expectation fits in a single QStringList. Two corpus tests read real files through fileio and
 * compare the results with reference implementations: QCollator for sorting and a plain substring
 * search for filing.
 */
#include "core/catalog.h"
#include "core/fileio.h"
#include "testsupport_core.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace kurvel::catalog;
using namespace Qt::StringLiterals;

namespace {

// Interleaves keys and texts so a parse result can be compared with one list; for example
// {A,猫},{B,子猫} becomes A,猫,B,子猫.
QStringList flatten(const QList<TreeItem> &items)
{
    QStringList out;
    for (const TreeItem &item : items)
        out << item.Key << item.Text;
    return out;
}

// Does the reverse of flatten. Stepping by two with the i + 1 < size guard drops an unpaired last
// entry, so A,猫,B gives only {A,猫}.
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
        // Lists below items.size() are named by their item's key, and the one extra list that
        // fileTitles returns past the last item is labelled ETC. For example, two items and three
        // lists give A:0, B:, ETC:1.
        const QString key = c < items.size() ? items.at(c).Key : QStringLiteral("ETC");
        out << key + QLatin1Char(':') + positions.join(QLatin1Char(','));
    }
    return out;
}

// Builds count pairs K1,猫1 … Kn,猫n with perLine pairs on each CRLF-ended line. For example, count
// 3 with perLine 2 gives K1,猫1,K2,猫2 CRLF K3,猫3 followed by a trailing comma, because 3 is not a
// multiple of 2.
QString manyPairs(int count, int perLine)
{
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("K%1,猫%1").arg(i);
        // A CRLF follows every perLine-th pair, so with perLine 1 pair k sits on line k; with 2,
        // pair k sits on line (k + 1) / 2.
        text += (i % perLine == 0) ? QStringLiteral("\r\n") : QStringLiteral(",");
    }
    return text;
}

} // namespace

// Each behaviour has a _data slot that supplies rows and a slot that QFETCHes and checks them.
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
    // Holds the fixture files for the whole run; the folder is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestCatalog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    // The file has content, so the existence rows can tell it apart from the zero-byte empty.txt.
    kurvel::test::writeBytes(
        dir.filePath(QStringLiteral("mojidata.txt")), kurvel::test::sjis(QStringLiteral("猫\r\n")));
    kurvel::test::writeBytes(dir.filePath(QStringLiteral("empty.txt")), QByteArray());
    kurvel::test::writeBytes(dir.filePath(QStringLiteral("locked.txt")), QByteArray("x"));
    // Clearing every permission makes locked.txt unreadable to a non-root user, which the row
    // saying an unreadable file counts as missing depends on.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked.txt")), QFileDevice::Permissions()));
    // sub gives the rows a folder that must not be reported as a file.
    QVERIFY(dir.mkdir(QStringLiteral("sub")));
}

void TestCatalog::joinPathRule_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    // One separator is added only when the folder does not already end with one; a doubled
    // separator is kept, and an empty folder becomes the root.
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
    // The path is passed as a modifiable QString, and "afterwards" is what the variable must hold
    // after FileExists returns.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("afterwards");
    // Marks rows that only hold when permission bits can stop a read.
    QTest::addColumn<bool>("needsNonRoot");

    QTest::newRow("existing file") << "mojidata.txt" << true << "mojidata.txt" << false;
    QTest::newRow("empty file exists") << "empty.txt" << true << "empty.txt" << false;
    QTest::newRow("missing file") << "mojiname.txt" << false << "mojiname.txt" << false;
    QTest::newRow("folder is not a file") << "sub" << false << "sub" << false;
    QTest::newRow("folder with trailing separator") << "sub/" << false << "sub" << false;
    QTest::newRow("trailing separator stripped and written back") << "mojidata.txt/" << true << "mojidata.txt" << false;
    // Only one trailing separator is stripped: mojidata.txt// becomes mojidata.txt/, which is
    // still not found.
    QTest::newRow("only one separator stripped") << "mojidata.txt//" << false << "mojidata.txt/" << false;
    QTest::newRow("unreadable file counts as missing") << "locked.txt" << false << "locked.txt" << true;
}

void TestCatalog::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QFETCH(QString, afterwards);
    QFETCH(bool, needsNonRoot);
    // An effective uid of 0 is root, which ignores the cleared read permission, so the locked row
    // could not fail as expected.
    if (needsNonRoot && geteuid() == 0)
        QSKIP("root can read a file without read permission");

    // base ends in a separator, so relative and afterwards are written without a leading one.
    const QString base = m_dir.path() + QLatin1Char('/');
    QString path = base + relative;
    QCOMPARE(FileExists(path), exists);
    QCOMPARE(path, base + afterwards);
}

void TestCatalog::parseTreeReads_data()
{
    QTest::addColumn<QString>("text");
    // Pairs are flattened with the flatten helper for comparison.
    QTest::addColumn<QStringList>("expected"); // key, text, key, text, ...

    const QStringList catsAndKittens {u"A"_s, u"猫"_s, u"B"_s, u"子猫"_s};
    QTest::newRow("one pair per line") << u"A,猫\r\nB,子猫\r\n"_s << catsAndKittens;
    QTest::newRow("no line end at the end") << u"A,猫\r\nB,子猫"_s << catsAndKittens;
    QTest::newRow("lone LF line ends") << u"A,猫\nB,子猫\n"_s << catsAndKittens;
    // A lone CR, a lone LF and CRLF all end a line.
    QTest::newRow("lone CR line ends") << u"A,猫\rB,子猫\r"_s << catsAndKittens;
    QTest::newRow("empty file") << u""_s << QStringList();
    QTest::newRow("quoted text keeps its comma") << u"A,\"猫,犬\"\r\n"_s << QStringList {u"A"_s, u"猫,犬"_s};
    QTest::newRow("quoted key keeps its comma") << u"\"K,1\",猫\r\n"_s << QStringList {u"K,1"_s, u"猫"_s};
    QTest::newRow("quoted field keeps its blanks") << u"A,\" 猫\t\"\r\n"_s << QStringList {u"A"_s, u" 猫\t"_s};
    // Characters between a closing quote and the next separator are discarded, not joined to the
    // field.
    QTest::newRow("text after closing quote dropped")
        << u"A,\"猫\"xyz\r\nB,犬\r\n"_s << QStringList {u"A"_s, u"猫"_s, u"B"_s, u"犬"_s};
    QTest::newRow("quote inside a field is kept") << u"A,5\"猫\r\n"_s << QStringList {u"A"_s, u"5\"猫"_s};
    QTest::newRow("blanks before a field skipped") << u"  A,\t 猫\r\n"_s << QStringList {u"A"_s, u"猫"_s};
    QTest::newRow("blanks after a field trimmed") << u"A \t,猫  \r\n"_s << QStringList {u"A"_s, u"猫"_s};
    QTest::newRow("blanks inside a field kept") << u"A,子 猫\r\n"_s << QStringList {u"A"_s, u"子 猫"_s};
    // Only ASCII blanks such as space and tab are trimmed; U+3000 stays in the field.
    QTest::newRow("ideographic space is not a blank") << u"A,\u3000猫\r\n"_s << QStringList {u"A"_s, u"\u3000猫"_s};
    QTest::newRow("blank line is an empty field")
        << u"A\r\n\r\nB,犬\r\n"_s << QStringList {u"A"_s, u""_s, u"B"_s, u"犬"_s};
    QTest::newRow("line of blanks is an empty field")
        << u"A\r\n  \r\nB,犬\r\n"_s << QStringList {u"A"_s, u""_s, u"B"_s, u"犬"_s};
    // Fields are paired in reading order across line ends, so a line with three fields moves the
    // following keys and texts.
    QTest::newRow("three fields on a line shift the pairs")
        << u"A,猫,B\r\n子猫,C\r\n犬\r\n"_s << QStringList {u"A"_s, u"猫"_s, u"B"_s, u"子猫"_s, u"C"_s, u"犬"_s};
    QTest::newRow("trailing comma gives an empty text")
        << u"A,\r\nB,犬\r\n"_s << QStringList {u"A"_s, u""_s, u"B"_s, u"犬"_s};
    QTest::newRow("keys are compared exactly")
        << u"etc,その他\r\nDorsel,猫\r\n"_s << QStringList {u"etc"_s, u"その他"_s, u"Dorsel"_s, u"猫"_s};

    QStringList full;
    // Rebuilds the exact flat list that manyPairs(MaxTreeItems, 1) should parse to, with one pair
    // per line.
    for (int i = 1; i <= MaxTreeItems; ++i)
        full << QStringLiteral("K%1").arg(i) << QStringLiteral("猫%1").arg(i);
    QTest::newRow("257 pairs accepted") << manyPairs(MaxTreeItems, 1) << full;
}

void TestCatalog::parseTreeReads()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const TreeParse parsed = parseTree(text);
    // On success, ok() holds and errorLine stays 0; the error text is printed if it does not.
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    QCOMPARE(parsed.errorLine, 0);
    QCOMPARE(flatten(parsed.items), expected);
}

void TestCatalog::parseTreeRefuses_data()
{
    QTest::addColumn<QString>("text");
    // The expected 1-based line that parseTree reports.
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("mentions"); // parts the message must name

    QTest::newRow("258 pairs") << manyPairs(MaxTreeItems + 1, 1) << 258 << QStringList {u"258行目"_s, u"257"_s};
    // With two pairs per line, pair 258 lies on line (258 + 1) / 2 = 129.
    QTest::newRow("258 pairs two to a line")
        << manyPairs(MaxTreeItems + 1, 2) << 129 << QStringList {u"129行目"_s, u"257"_s};
    QTest::newRow("odd count: key without text")
        << u"A,猫\r\nB\r\n"_s << 2 << QStringList {u"2行目"_s, u"「B」"_s, u"奇数"_s};
    QTest::newRow("odd count: blank line at the end")
        << u"A,猫\r\n\r\n"_s << 2 << QStringList {u"2行目"_s, u"空行"_s, u"奇数"_s};
    QTest::newRow("odd count: trailing comma at the end") << u"A,猫,"_s << 1 << QStringList {u"1行目"_s, u"奇数"_s};
    QTest::newRow("blank line in the middle becomes a key")
        << u"A,猫\r\n\r\nB,犬\r\n"_s << 2 << QStringList {u"2行目"_s, u"空行"_s};
    QTest::newRow("empty key") << u"A,猫\r\n,犬\r\n"_s << 2 << QStringList {u"2行目"_s, u"空"_s};
    QTest::newRow("empty quoted key") << u"\"\",犬\r\n"_s << 1 << QStringList {u"1行目"_s, u"空"_s};
    QTest::newRow("repeated key") << u"A,猫\r\nB,犬\r\nA,鳥\r\n"_s << 3
                                  << QStringList {u"3行目"_s, u"「A」"_s, u"1行目"_s};
    QTest::newRow("root key DORSEL") << u"A,猫\r\nDORSEL,犬\r\n"_s << 2 << QStringList {u"2行目"_s, u"「DORSEL」"_s};
    QTest::newRow("catch-all key ETC") << u"ETC,その他\r\n"_s << 1 << QStringList {u"1行目"_s, u"「ETC」"_s};
    QTest::newRow("lines counted through a quoted line end")
        << u"\"A\r\nB\",猫\r\nC\r\n"_s << 3 << QStringList {u"3行目"_s, u"「C」"_s};
    QTest::newRow("lone CR and LF count as lines")
        << u"A,猫\nB,犬\rC\r\n"_s << 3 << QStringList {u"3行目"_s, u"「C」"_s};
    // An unclosed quote is reported at the line where it opens (2), even though it swallows every
    // line after it.
    QTest::newRow("quote never closed: where it opens")
        << u"A,猫\r\nB,\"犬\r\nC,鳥\r\nD,魚\r\n"_s << 2
        << QStringList {u"2行目"_s, u"引用符"_s, u"閉じられていません"_s};
    QTest::newRow("quote never closed, even field count")
        << u"A,猫\r\nB,犬\r\n\"C,鳥\r\n"_s << 3 << QStringList {u"3行目"_s, u"引用符"_s};
}

void TestCatalog::parseTreeRefuses()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QStringList, mentions);
    const TreeParse parsed = parseTree(text);
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.errorLine, line);
    // A refused parse returns no items, so callers never see a partial tree.
    QVERIFY(parsed.items.isEmpty());
    // Each fragment is checked separately, so the failure message shows the full error and the
    // fragment that is missing.
    for (const QString &part : mentions)
        QVERIFY2(parsed.error.contains(part), qPrintable(parsed.error + QStringLiteral(" / ") + part));
}

void TestCatalog::indexTitlesCuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Titles are cut only at CRLF, so text after the last CRLF is dropped and a lone LF stays
    // inside a title.
    QTest::newRow("final line end") << u"猫\r\n子猫の歌\r\n"_s << QStringList {u"猫"_s, u"子猫の歌"_s};
    QTest::newRow("no final line end drops the last line") << u"猫\r\n子猫の歌"_s << QStringList {u"猫"_s};
    QTest::newRow("empty line in the middle is an empty title")
        << u"猫\r\n\r\n犬\r\n"_s << QStringList {u"猫"_s, u""_s, u"犬"_s};
    // A single CRLF yields one empty title, while empty text yields none.
    QTest::newRow("only a line end is one empty title") << u"\r\n"_s << QStringList {u""_s};
    QTest::newRow("empty text") << u""_s << QStringList();
    QTest::newRow("no line end at all") << u"猫"_s << QStringList();
    QTest::newRow("lone LF does not cut") << u"猫\n犬\r\n"_s << QStringList {u"猫\n犬"_s};
    QTest::newRow("blanks kept") << u" 猫 \r\n"_s << QStringList {u" 猫 "_s};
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

    // The expected order is case-insensitive and follows Japanese kana order, not code-point
    // order.
    QTest::newRow("b A c") << QStringList {u"b"_s, u"A"_s, u"c"_s} << QStringList {u"A"_s, u"b"_s, u"c"_s};
    QTest::newRow("case ignored, not code order") << QStringList {u"B"_s, u"a"_s} << QStringList {u"a"_s, u"B"_s};
    QTest::newRow("kana in gojuon order")
        << QStringList {u"う"_s, u"あ"_s, u"か"_s, u"い"_s} << QStringList {u"あ"_s, u"い"_s, u"う"_s, u"か"_s};
    QTest::newRow("katakana among hiragana by sound")
        << QStringList {u"か"_s, u"ア"_s} << QStringList {u"ア"_s, u"か"_s};
    // a and A compare equal, and their output order follows the input in both rows, which shows
    // the sort is stable.
    QTest::newRow("equal titles keep their order")
        << QStringList {u"a"_s, u"b"_s, u"A"_s} << QStringList {u"a"_s, u"A"_s, u"b"_s};
    QTest::newRow("equal titles keep their order reversed")
        << QStringList {u"A"_s, u"b"_s, u"a"_s} << QStringList {u"A"_s, u"a"_s, u"b"_s};
    QTest::newRow("empty title first") << QStringList {u"猫"_s, u""_s} << QStringList {u""_s, u"猫"_s};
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
    // mojiname.txt is read from the corpus folder given by the test support code.
    const auto read = kurvel::fileio::readWhole(kurvel::test::corpusDir() + QStringLiteral("/mojiname.txt"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QStringList titles = indexTitles(read.text);
    // Duplicates are removed so that each title has exactly one input position in the map below.
    titles.removeDuplicates();
    QVERIFY(titles.size() > 1000);
    // Mix in case variants so that ties occur.
    const qsizetype n = titles.size();
    // Every seventh title gets an uppercase-plus-x variant and a lowercase-plus-X variant; these
    // compare equal when case is ignored, so ties are certain.
    for (qsizetype i = 0; i < n; i += 7)
        titles << titles.at(i).toUpper() + QStringLiteral("x") << titles.at(i).toLower() + QStringLiteral("X");
    titles.removeDuplicates();

    // Each title's input index is stored so that ties can be checked for stability.
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < titles.size(); ++i)
        position.insert(titles.at(i), i);
    QStringList sorted = titles;
    sortTitles(sorted);
    QCOMPARE(sorted.size(), titles.size());

    // The reference ordering is a Japanese-locale collator that ignores case; sortTitles must
    // agree with it.
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Every adjacent pair must compare as not greater, and an equal pair must keep its input
    // order.
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const int c = collator.compare(sorted.at(i - 1), sorted.at(i));
        QVERIFY2(c <= 0, qPrintable(sorted.at(i - 1) + QStringLiteral(" > ") + sorted.at(i)));
        if (c == 0)
            QVERIFY2(position.value(sorted.at(i - 1)) < position.value(sorted.at(i)),
                qPrintable(sorted.at(i - 1) + QStringLiteral(" / ") + sorted.at(i)));
    }
    // Sorting both copies by code point shows that sortTitles only reordered the list, losing and
    // duplicating nothing.
    std::sort(titles.begin(), titles.end());
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, titles);
}

void TestCatalog::fileTitlesFiling_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("tree"); // key, text, key, text, ...
    // 0 files a title under only its first matching category, and any other value files it under
    // every match; the -1 row checks this.
    QTest::addColumn<int>("treeMulti");
    QTest::addColumn<QStringList>("expected");

    const QStringList songAndDog {u"子猫の歌"_s, u"犬"_s};
    const QStringList catKitten {u"A"_s, u"猫"_s, u"B"_s, u"子猫"_s};
    // 子猫の歌 contains the text of both A and B, but with 0 only A receives it; 犬 matches nothing and
    // falls to ETC.
    QTest::newRow("first match only") << songAndDog << catKitten << 0 << QStringList {u"A:0"_s, u"B:"_s, u"ETC:1"_s};
    QTest::newRow("every match") << songAndDog << catKitten << 1 << QStringList {u"A:0"_s, u"B:0"_s, u"ETC:1"_s};
    QTest::newRow("any non-zero setting files everywhere")
        << songAndDog << catKitten << -1 << QStringList {u"A:0"_s, u"B:0"_s, u"ETC:1"_s};
    // A is checked first, so it wins even though its text appears later in the title than B's.
    QTest::newRow("tree order wins, not the place in the title")
        << QStringList {u"子猫の歌"_s} << QStringList {u"A"_s, u"歌"_s, u"B"_s, u"子猫"_s} << 0
        << QStringList {u"A:0"_s, u"B:"_s, u"ETC:"_s};
    QTest::newRow("empty tree puts everything in ETC")
        << QStringList {u"猫"_s, u"犬"_s, u""_s} << QStringList() << 0 << QStringList {u"ETC:0,1,2"_s};
    // An empty text matches every title that reaches it. 犬 stops at B, so C never gets it when
    // only the first match counts.
    QTest::newRow("empty text catches what reaches it")
        << QStringList {u"猫"_s, u"犬"_s, u"鳥"_s} << QStringList {u"A"_s, u"猫"_s, u"B"_s, u""_s, u"C"_s, u"犬"_s} << 0
        << QStringList {u"A:0"_s, u"B:1,2"_s, u"C:"_s, u"ETC:"_s};
    QTest::newRow("empty text catches everything when every match counts")
        << QStringList {u"猫"_s, u"犬"_s, u"鳥"_s} << QStringList {u"A"_s, u"猫"_s, u"B"_s, u""_s, u"C"_s, u"犬"_s} << 1
        << QStringList {u"A:0"_s, u"B:0,1,2"_s, u"C:1"_s, u"ETC:"_s};
    QTest::newRow("empty title goes to ETC")
        << QStringList {u""_s, u"猫"_s} << QStringList {u"A"_s, u"猫"_s} << 1 << QStringList {u"A:1"_s, u"ETC:0"_s};
    QTest::newRow("empty title caught by empty text")
        << QStringList {u""_s, u"猫"_s} << QStringList {u"A"_s, u"犬"_s, u"B"_s, u""_s} << 0
        << QStringList {u"A:"_s, u"B:0,1"_s, u"ETC:"_s};
    // Kana type, letter case and character width are not folded, so none of the three titles match
    // either text.
    QTest::newRow("no case, width or kana folding")
        << QStringList {u"ネコ"_s, u"NEKO"_s, u"ｎｅｋｏ"_s} << QStringList {u"A"_s, u"ねこ"_s, u"B"_s, u"neko"_s} << 1
        << QStringList {u"A:"_s, u"B:"_s, u"ETC:0,1,2"_s};
    // A title is added to a category at most once, however many times the text occurs in it.
    QTest::newRow("filed once however often the text occurs")
        << QStringList {u"猫と猫"_s} << QStringList {u"A"_s, u"猫"_s} << 1 << QStringList {u"A:0"_s, u"ETC:"_s};
    QTest::newRow("equal titles filed separately")
        << QStringList {u"猫"_s, u"猫"_s} << QStringList {u"A"_s, u"猫"_s} << 0 << QStringList {u"A:0,1"_s, u"ETC:"_s};
}

void TestCatalog::fileTitlesFiling()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, tree);
    QFETCH(int, treeMulti);
    QFETCH(QStringList, expected);
    const QList<TreeItem> items = pairs(tree);
    // treeMulti is narrowed to qint16 for fileTitles, and describe labels each returned list by
    // its key.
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
    // An empty title and a title with a character outside the Basic Multilingual Plane are added
    // to the real titles.
    const QStringList titles = indexTitles(index.text) << QString() << QStringLiteral("𠮷野家の猫");
    TreeParse tree = parseTree(treeText.text);
    QVERIFY2(tree.ok(), qPrintable(tree.error));
    QVERIFY(tree.items.size() > 10);
    // These extra items exercise a search text that is a surrogate pair and a single-digit text.
    tree.items << TreeItem {QStringLiteral("KICHI"), QStringLiteral("𠮷")}
               << TreeItem {QStringLiteral("NUM"), QStringLiteral("0")};

    for (qint16 multi : {qint16(0), qint16(1)}) {
        // One list per tree item plus a last catch-all list, the same shape that fileTitles
        // returns.
        QList<QList<qsizetype>> expected(tree.items.size() + 1);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            bool found = false;
            // The reference scan stops after the first match when multi is 0. An empty text
            // matches every title, as in the filing rows.
            for (qsizetype j = 0; j < tree.items.size() && !(found && multi == 0); ++j) {
                const QString &text = tree.items.at(j).Text;
                if (text.isEmpty() || titles.at(i).indexOf(text) >= 0) {
                    expected[j] << i;
                    found = true;
                }
            }
            // Titles that match no item go to the catch-all list.
            if (!found)
                expected.last() << i;
        }
        // The lists must be equal exactly, including the order of positions within each category.
        QCOMPARE(fileTitles(titles, tree.items, multi), expected);
    }
}

// Runs the tests without a GUI application object; the moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
