/*
 * Checks the search module through Qt Test data-driven slots: term splitting, the all-terms
 * substring rule, title search, data search over record bodies, progress reporting, long lists
 * searched in two halves, and the filter box's words and index. Data search results are compared
 * between two ways of finding a record body: the store's built lookup (RecordStore::lookupBuilt)
 * and ReferenceFetch, which caches the spans records::lookupReference finds. Random collections
 * and a real corpus read from disk drive those comparisons, so any disagreement between the two
 * lookups fails a test. The real corpus and its reference cache live in the test object, so later
 * rows reuse them.
 */
#include "core/codec.h"
#include "search/search.h"
#include "store/records.h"
#include "testsupport_core.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <memory>

using namespace kurvel;
using namespace Qt::StringLiterals;

namespace {

// The six lines the search box shows until the first search.
QString startupTip()
{
    // Joined with CR LF, the separator splitTerms breaks on, so the titleSearch row built from it
    // sees each line as its own term.
    return QStringList {
        QStringLiteral("検索したい文字を改行区切りで列挙してください。"),
        QStringLiteral("タイトル検索だとタイトルからand検索します。"),
        QStringLiteral("データ検索だとデータ内部をand検索します。"),
        QStringLiteral("つまり、モナーを書いてデータ検索すれば、"),
        QStringLiteral("データ内にモナーのあるAAを探し出します。"),
        QStringLiteral("また、Shift+Enterで即タイトル検索します。"),
    }
        .join(QStringLiteral("\r\n"));
}

// A small collection: bodies drawn with characters that none of the titles use.
QString smallCollection()
{
    // Each recordText call appends one titled record; dataSearch_data relies on these exact
    // bodies, titles and their order.
    QString text;
    text += records::recordText(QStringLiteral("モナー"), QStringLiteral("　　∧＿∧\r\n　　（　´∀｀）"));
    text += records::recordText(QStringLiteral("ギコ"), QStringLiteral("　∧∧\r\n（゜Д゜）"));
    text += records::recordText(QStringLiteral("しぃ"), QStringLiteral("　∧∧\r\n（*゜ー゜）"));
    text += records::recordText(QStringLiteral("草原"), QStringLiteral("ｗｗｗｗ"));
    // A record with no picture lines at all: its body is empty.
    text += QStringLiteral("[MojieName=空白]\r\n[END]\r\n");
    // Two records share a title; dataSearch_data expects only the first one's body to be searched.
    text += records::recordText(QStringLiteral("ダブリ"), QStringLiteral("一の絵"));
    text += records::recordText(QStringLiteral("ダブリ"), QStringLiteral("二の絵"));
    // The last word of this body lies past 65,535 characters (40,000 dots, CR LF, then 30,000
    // dots, so it starts at 70,002), for the row that searches beyond 16-bit positions.
    text += records::recordText(QStringLiteral("長い"),
        QString(40000, QLatin1Char('.')) + QStringLiteral("\r\n") + QString(30000, QLatin1Char('.'))
            + QStringLiteral("末尾"));
    return text;
}

// Splits on CR LF only and keeps empty parts, so a file ending in CR LF yields an empty last
// entry.
QStringList lines(const QString &text)
{
    return text.split(QStringLiteral("\r\n"));
}

// Reference bodies are cached per title: each lookup scans the whole text,
// and the same titles are searched with several term sets.
class ReferenceFetch
{
public:
    // Only a reference to the buffer is kept, so the buffer must outlive this object and must not
    // change while spans are cached.
    explicit ReferenceFetch(const QString &buffer)
        : m_buffer(buffer)
    { }
    // A search may call it from two threads.
    QStringView operator()(const QString &title) const
    {
        // The lock covers both the cache lookup and the insert, because QHash does not allow
        // concurrent writes.
        const QMutexLocker lock(&m_mutex);
        auto it = m_cache.constFind(title);
        // On a miss, the span from a full lookupReference scan is stored and the iterator is
        // repointed at the new entry; either way the cached span is then turned into a view of the
        // body.
        if (it == m_cache.constEnd())
            it = m_cache.insert(title, records::lookupReference(m_buffer, title));
        return records::bodyView(m_buffer, *it);
    }

private:
    const QString &m_buffer;
    mutable QMutex m_mutex;
    // Mutable so the const call operator can fill it; keyed by title, so records sharing a title
    // share one entry.
    mutable QHash<QString, records::Span> m_cache;
};

// Pieces that make the lookup rule's corners likely: titles that are prefixes
// of one another or hold "]", stray and missing "[END]", unclosed markers,
// markers in the middle of a line, records that share a title.
QString randomPiece(QRandomGenerator &gen, const QStringList &alphabet)
{
    QString s;
    // The upper bound is exclusive, so a piece holds zero to five picks and may be empty.
    const int n = gen.bounded(0, 6);
    for (int i = 0; i < n; ++i)
        s += alphabet.at(gen.bounded(int(alphabet.size())));
    return s;
}

// A generated text together with the titles a search walks, some of which may have no record in
// the text.
struct RandomCollection {
    QString buffer;
    QStringList titles;
};

RandomCollection randomCollection(quint32 seed)
{
    // Titles that are prefixes of one another, one holding "]", an empty one, one equal to the end
    // marker and one with a space.
    static const QStringList titlePool {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ab"),
        QStringLiteral("a]b"), QString(), QStringLiteral("[END]"), QStringLiteral("ヽ"), QStringLiteral("a b")};
    // Picture pieces include brackets, CR LF, a lone LF and the end marker itself, so bodies can
    // hold text that looks like markup.
    static const QStringList picturePool {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("　"),
        QStringLiteral("ｌ"), QStringLiteral("ヽ"), QStringLiteral("]"), QStringLiteral("["), QStringLiteral("\r\n"),
        QStringLiteral("[END]"), QStringLiteral("\n")};
    // Seeded, so each seed always rebuilds the same collection and a seed printed on failure can
    // be replayed.
    QRandomGenerator gen(seed);
    auto title = [&] { return titlePool.at(gen.bounded(int(titlePool.size()))); };
    RandomCollection c;
    // Zero to eleven pieces; zero gives an empty buffer.
    const int pieces = gen.bounded(0, 12);
    for (int i = 0; i < pieces; ++i) {
        // kind in 0..99 picks the piece: 60 in 100 are well-formed records, 10 stray end markers,
        // 10 a marker line with a body but no end marker, 10 a marker in mid-line with text on
        // both sides, and 10 a marker missing its closing bracket.
        const int kind = gen.bounded(100);
        if (kind < 60)
            c.buffer += records::recordText(title(), randomPiece(gen, picturePool));
        else if (kind < 70)
            c.buffer += QStringLiteral("[END]\r\n");
        else if (kind < 80)
            c.buffer
                += records::MarkerPrefix.toString() + title() + QStringLiteral("]\r\n") + randomPiece(gen, picturePool);
        else if (kind < 90)
            c.buffer += randomPiece(gen, picturePool) + records::MarkerPrefix.toString() + title() + QStringLiteral("]")
                + randomPiece(gen, picturePool);
        else
            c.buffer += records::MarkerPrefix.toString() + title() + QStringLiteral("\r\n");
    }
    // Zero to eleven titles to search; each is "zz" with chance one in eight, a title the pool
    // never yields, so it has no record.
    const int entries = gen.bounded(0, 12);
    for (int i = 0; i < entries; ++i)
        c.titles += gen.bounded(8) == 0 ? QStringLiteral("zz") : title();
    return c;
}

// One to three terms, each zero to two characters from the pool, so empty terms and terms holding
// a lone LF or "]" occur.
QStringList randomTerms(QRandomGenerator &gen)
{
    static const QStringList pool {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("　"), QStringLiteral("ｌ"),
        QStringLiteral("ヽ"), QStringLiteral("]"), QStringLiteral("\n"), QStringLiteral("E")};
    QStringList terms;
    const int n = gen.bounded(1, 4);
    for (int i = 0; i < n; ++i) {
        QString term;
        const int len = gen.bounded(0, 3);
        for (int k = 0; k < len; ++k)
            term += pool.at(gen.bounded(int(pool.size())));
        terms += term;
    }
    return terms;
}

} // namespace

// Each name_data slot fills a table whose rows Qt Test runs through the slot of the same name; the
// three private members keep the real corpus across the rows of
// indexAgreesWithReferenceOnRealCollection.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void splitTerms_data();
    void splitTerms();
    void typedVariantsFindStoredText_data();
    void typedVariantsFindStoredText();
    void matchesAll_data();
    void matchesAll();
    void titleSearch_data();
    void titleSearch();
    void dataSearch_data();
    void dataSearch();
    void dataSearchReportsProgressBeforeEachFetch();
    void listsBeyond16BitCounts();
    void indexAgreesWithReferenceOnRandomCollections();
    void indexAgreesWithReferenceOnRealCollection_data();
    void indexAgreesWithReferenceOnRealCollection();
    void filterWords_data();
    void filterWords();
    void filterIndexAgreesWithAScan_data();
    void filterIndexAgreesWithAScan();

private:
    // Loaded by the first row that needs it and reused by later rows.
    QString m_realBuffer;
    QStringList m_realTitles;
    std::unique_ptr<ReferenceFetch> m_realReference; // its cache outlives one row
};

// Rows pin the split rule: only the pair CR LF separates, empty parts are kept, nothing is
// trimmed, and apart from a fixed set of replaced characters the text is left as typed.
void TestSearch::splitTerms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("terms");

    QTest::newRow("no break is one term") << QStringLiteral("モナー") << QStringList {QStringLiteral("モナー")};
    // An empty text gives one empty term rather than an empty list.
    QTest::newRow("empty text is one empty term") << QString() << QStringList {QString()};
    QTest::newRow("two lines") << QStringLiteral("モナー\r\nギコ")
                               << QStringList {QStringLiteral("モナー"), QStringLiteral("ギコ")};
    QTest::newRow("trailing CR LF gives an empty last term")
        << QStringLiteral("モナー\r\n") << QStringList {QStringLiteral("モナー"), QString()};
    QTest::newRow("lone CR LF gives two empty terms") << QStringLiteral("\r\n") << QStringList {QString(), QString()};
    QTest::newRow("double CR LF gives an empty term between")
        << QStringLiteral("a\r\n\r\nb") << QStringList {QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("lone LF does not split") << QStringLiteral("a\nb") << QStringList {QStringLiteral("a\nb")};
    QTest::newRow("lone CR does not split") << QStringLiteral("a\rb") << QStringList {QStringLiteral("a\rb")};
    QTest::newRow("LF CR is no separator") << QStringLiteral("a\n\rb") << QStringList {QStringLiteral("a\n\rb")};
    // The split finds CR LF as a pair, so a CR just before it stays at the end of the preceding
    // term.
    QTest::newRow("CR before CR LF stays in the term")
        << QStringLiteral("a\r\r\nb") << QStringList {QStringLiteral("a\r"), QStringLiteral("b")};
    QTest::newRow("spaces kept") << QStringLiteral(" a \r\n　b　")
                                 << QStringList {QStringLiteral(" a "), QStringLiteral("　b　")};
    QTest::newRow("JIS-style characters become their CP932 forms")
        << QStringLiteral("〜‖−\r\n¢£¬—") << QStringList {QStringLiteral("～∥－"), QStringLiteral("￠￡￢―")};
    QTest::newRow("case, width and kana untouched")
        << QStringLiteral("Aa\r\nＡａ\r\nｱあア~-")
        << QStringList {QStringLiteral("Aa"), QStringLiteral("Ａａ"), QStringLiteral("ｱあア~-")};
}

void TestSearch::splitTerms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, terms);
    // The lists are compared whole, so both the number and the order of terms count.
    QCOMPARE(search::splitTerms(text), terms);
}

// A character typed on Linux must find what the CP932 bytes of a stored file decode to.
void TestSearch::typedVariantsFindStoredText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("wave dash") << QStringLiteral("〜") << QByteArray("\x81\x60");
    QTest::newRow("double vertical line") << QStringLiteral("‖") << QByteArray("\x81\x61");
    QTest::newRow("minus sign") << QStringLiteral("−") << QByteArray("\x81\x7C");
    QTest::newRow("cent sign") << QStringLiteral("¢") << QByteArray("\x81\x91");
    QTest::newRow("pound sign") << QStringLiteral("£") << QByteArray("\x81\x92");
    QTest::newRow("not sign") << QStringLiteral("¬") << QByteArray("\x81\xCA");
    QTest::newRow("em dash") << QStringLiteral("—") << QByteArray("\x81\x5C");
}

void TestSearch::typedVariantsFindStoredText()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);

    // The stored bytes are decoded as a file would be, then framed by two characters, so the match
    // must be found inside a title and not only as the whole title.
    const QString title = QStringLiteral("前") + codec::decode(stored) + QStringLiteral("後");
    // Guards the premise: if decoding gave back the typed character, the row would show nothing.
    QVERIFY2(!title.contains(typed), "the stored form differs from the typed one");
    // "前後" holds the frame but not the character, so finding only the second title shows the match
    // depends on that character.
    const QStringList source {QStringLiteral("前後"), title};
    QCOMPARE(search::titleSearch(source, search::splitTerms(typed)), QStringList {title});
    // The typed character must also be replaced when it follows other characters in a term, not
    // only as a one-character term.
    QCOMPARE(search::titleSearch(source, search::splitTerms(QStringLiteral("前") + typed)), QStringList {title});
}

// Rows fix the matching rule: every term must occur as a case-sensitive substring; an empty item
// never matches, even with no terms or only empty terms.
void TestSearch::matchesAll_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<bool>("matches");

    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    QTest::newRow("term present") << QStringLiteral("xay") << QStringList {a} << true;
    QTest::newRow("term absent") << QStringLiteral("xy") << QStringList {a} << false;
    QTest::newRow("one of two absent") << QStringLiteral("xay") << QStringList {a, b} << false;
    QTest::newRow("absent first, present second") << QStringLiteral("xby") << QStringList {a, b} << false;
    QTest::newRow("repeated term needs one occurrence") << QStringLiteral("a") << QStringList {a, a} << true;
    // An empty term counts as found in any non-empty item.
    QTest::newRow("empty term in non-empty item") << QStringLiteral("x") << QStringList {QString()} << true;
    QTest::newRow("empty term in empty item") << QString() << QStringList {QString()} << false;
    QTest::newRow("two empty terms in empty item") << QString() << QStringList {QString(), QString()} << false;
    QTest::newRow("empty and absent term") << QStringLiteral("x") << QStringList {QString(), a} << false;
    // With no terms at all, only the item's emptiness decides.
    QTest::newRow("no terms, non-empty item") << QStringLiteral("x") << QStringList {} << true;
    QTest::newRow("no terms, empty item") << QString() << QStringList {} << false;
    QTest::newRow("term longer than item") << QStringLiteral("ab") << QStringList {QStringLiteral("abc")} << false;
    QTest::newRow("whole item") << QStringLiteral("abc") << QStringList {QStringLiteral("abc")} << true;
    QTest::newRow("term across a line break")
        << QStringLiteral("a\r\nb") << QStringList {QStringLiteral("a\r")} << true;
    QTest::newRow("found after near misses")
        << QStringLiteral("abaaabc") << QStringList {QStringLiteral("abc")} << true;
    QTest::newRow("near misses only") << QStringLiteral("abacad") << QStringList {QStringLiteral("ae")} << false;
    QTest::newRow("term at the very end") << QStringLiteral("xyzab") << QStringList {QStringLiteral("ab")} << true;
    // "a" occurs only as the last unit, where "ab" cannot fit, so a match must not run past the
    // end of the item.
    QTest::newRow("first unit too late to fit")
        << QStringLiteral("xxxa") << QStringList {QStringLiteral("ab")} << false;
    QTest::newRow("case differs") << QStringLiteral("ABC") << QStringList {QStringLiteral("abc")} << false;
    // 𠮷 and 𠮟 lie outside the BMP and are stored as surrogate pairs; the next row checks that
    // sharing the high surrogate is not enough to match.
    QTest::newRow("beyond the basic plane") << QStringLiteral("x𠮷y") << QStringList {QStringLiteral("𠮷y")} << true;
    QTest::newRow("same high surrogate, other character")
        << QStringLiteral("x𠮟y") << QStringList {QStringLiteral("𠮷")} << false;
    // Positions past what a 16-bit index holds.
    const QString tail = QString(40000, QLatin1Char('.')) + QStringLiteral("モナー");
    QTest::newRow("occurrence beyond 32,767") << tail << QStringList {QStringLiteral("モナー")} << true;
    // 70,000 dots, the word, then five dots: 70,007 units, with the word starting past 65,535.
    const QString far = QString(70000, QLatin1Char('.')) + QStringLiteral("ギコ") + QString(5, QLatin1Char('.'));
    QTest::newRow("occurrence beyond 65,535") << far << QStringList {QStringLiteral("ギコ")} << true;
    // "ギコ." is present but "モナー" is not, so the row fails on the second term only.
    QTest::newRow("long item, term absent")
        << far << QStringList {QStringLiteral("ギコ."), QStringLiteral("モナー")} << false;
}

void TestSearch::matchesAll()
{
    QFETCH(QString, item);
    QFETCH(QStringList, terms);
    QFETCH(bool, matches);
    QCOMPARE(search::matchesAll(item, terms), matches);
}

void TestSearch::titleSearch_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    const QStringList pets {QStringLiteral("モナー 笑顔"), QStringLiteral("ギコ猫"), QStringLiteral("モナーとギコ"),
        QStringLiteral("しぃ"), QStringLiteral("ギコとモナー"), QStringLiteral("モナ")};

    QTest::newRow("one term, source order")
        << pets << QStringLiteral("モナー")
        << QStringList {QStringLiteral("モナー 笑顔"), QStringLiteral("モナーとギコ"), QStringLiteral("ギコとモナー")};
    // Only the titles holding both terms are found; "ギコ猫" and "モナー 笑顔" each hold one.
    QTest::newRow("two terms in either order")
        << pets << QStringLiteral("ギコ\r\nモナー")
        << QStringList {QStringLiteral("モナーとギコ"), QStringLiteral("ギコとモナー")};
    // Terms may overlap in a title, as "ab" and "bc" do in "abc"; "ab c" holds "ab" but not "bc".
    QTest::newRow("overlapping terms") << QStringList {QStringLiteral("abc"), QStringLiteral("ab c"),
        QStringLiteral("bc ab")} << QStringLiteral("ab\r\nbc")
                                       << QStringList {QStringLiteral("abc"), QStringLiteral("bc ab")};
    QTest::newRow("trailing line break same as without")
        << pets << QStringLiteral("モナー\r\n")
        << QStringList {QStringLiteral("モナー 笑顔"), QStringLiteral("モナーとギコ"), QStringLiteral("ギコとモナー")};
    // The lone CR LF splits to two empty terms, which match every title except the empty ones.
    QTest::newRow("lone line break lists every non-empty title")
        << QStringList {QStringLiteral("a"), QString(), QStringLiteral(" "), QString()} << QStringLiteral("\r\n")
        << QStringList {QStringLiteral("a"), QStringLiteral(" ")};
    QTest::newRow("empty title never matched")
        << QStringList {QString(), QStringLiteral("a")} << QStringLiteral("a\r\n") << QStringList {QStringLiteral("a")};
    QTest::newRow("lower case does not find upper case") << QStringList {QStringLiteral("Mona"), QStringLiteral("mona"),
        QStringLiteral("MONA")} << QStringLiteral("mona") << QStringList {QStringLiteral("mona")};
    QTest::newRow("half-width does not find full-width")
        << QStringList {QStringLiteral("ＡＢＣ"), QStringLiteral("ABC"), QStringLiteral("ﾓﾅｰ"),
               QStringLiteral("モナー")}
        << QStringLiteral("ABC") << QStringList {QStringLiteral("ABC")};
    QTest::newRow("half-width kana does not find full-width kana") << QStringList {QStringLiteral("ﾓﾅｰ"),
        QStringLiteral("モナー")} << QStringLiteral("ﾓﾅｰ") << QStringList {QStringLiteral("ﾓﾅｰ")};
    QTest::newRow("hiragana does not find katakana")
        << QStringList {QStringLiteral("もなー"), QStringLiteral("モナー")} << QStringLiteral("もなー")
        << QStringList {QStringLiteral("もなー")};
    // Spaces are not trimmed: " モナー" occurs only in the title with a space before モナー.
    QTest::newRow("leading space is part of the term")
        << QStringList {QStringLiteral("モナー"), QStringLiteral("モナー 笑"), QStringLiteral("笑 モナー")}
        << QStringLiteral(" モナー") << QStringList {QStringLiteral("笑 モナー")};
    QTest::newRow("trailing full-width space is part of the term") << QStringList {QStringLiteral("モナー 笑"),
        QStringLiteral("モナー　笑")} << QStringLiteral("モナー　") << QStringList {QStringLiteral("モナー　笑")};

    const QStringList tipLines = startupTip().split(QStringLiteral("\r\n"));
    // Only the title holding all six tip lines, joined by spaces, contains every term; the others
    // hold the first line, the first and fourth, or the first five.
    QTest::newRow("start-up tip matches nothing ordinary") << QStringList {QStringLiteral("モナー"), tipLines.at(0),
        tipLines.at(0) + tipLines.at(3), tipLines.mid(0, 5).join(QString()),
        tipLines.join(QStringLiteral(" "))} << startupTip() << QStringList {tipLines.join(QStringLiteral(" "))};
    QTest::newRow("empty source") << QStringList {} << QStringLiteral("モナー") << QStringList {};
    QTest::newRow("duplicate titles both listed")
        << QStringList {QStringLiteral("モナー"), QStringLiteral("ギコ"), QStringLiteral("モナー")}
        << QStringLiteral("モナー") << QStringList {QStringLiteral("モナー"), QStringLiteral("モナー")};
    QTest::newRow("nothing found") << pets << QStringLiteral("モナー\r\nしぃ") << QStringList {};
    // The typed character in the term is replaced before matching, so it finds the title holding
    // the stored form; the hyphen title is not found.
    QTest::newRow("typed wave dash finds the stored tilde") << QStringList {QStringLiteral("波～だ"),
        QStringLiteral("波-だ")} << QStringLiteral("波〜") << QStringList {QStringLiteral("波～だ")};
    QTest::newRow("beyond the basic plane") << QStringList {QStringLiteral("𠮷野家"), QStringLiteral("𠮟る")}
                                            << QStringLiteral("𠮷") << QStringList {QStringLiteral("𠮷野家")};
    // The word starts after 40,000 characters; "モナ" alone lacks the final character.
    const QString longTitle = QString(40000, QLatin1Char('x')) + QStringLiteral("モナー");
    QTest::newRow("word far into a long title")
        << QStringList {QStringLiteral("モナ"), longTitle} << QStringLiteral("モナー") << QStringList {longTitle};
}

void TestSearch::titleSearch()
{
    QFETCH(QStringList, source);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(search::titleSearch(source, search::splitTerms(text)), found);
    // The titles' signatures only pass over titles, never change what is found.
    QList<quint64> signatures;
    // Built in source order, so each signature lines up with its title.
    for (const QString &title : source)
        signatures << search::signatureOf(title);
    QCOMPARE(search::titleSearch(source, search::splitTerms(text), &signatures), found);
}

void TestSearch::dataSearch_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    const QString mona = QStringLiteral("モナー");
    const QString giko = QStringLiteral("ギコ");
    const QString shii = QStringLiteral("しぃ");
    const QString grass = QStringLiteral("草原");
    const QString blank = QStringLiteral("空白");
    const QString twin = QStringLiteral("ダブリ");
    const QString longOne = QStringLiteral("長い");
    const QString missing = QStringLiteral("無い");
    // Every record title of smallCollection, plus "無い", which has no record, with モナー and ダブリ
    // repeated at the end so duplicates in the list are tested.
    const QStringList all {mona, giko, shii, grass, blank, twin, longOne, missing, mona, twin};

    // Data search looks only at bodies, and no body contains モナー.
    QTest::newRow("word only in the title is not found") << all << mona << QStringList {};
    QTest::newRow("one character of several bodies")
        << all << QStringLiteral("∧") << QStringList {mona, giko, shii, mona};
    QTest::newRow("words in different lines of the picture")
        << all << QStringLiteral("（　´∀｀）\r\n∧＿∧") << QStringList {mona, mona};
    QTest::newRow("words that never meet in one body") << all << QStringLiteral("∧＿∧\r\n゜Д゜") << QStringList {};
    QTest::newRow("trailing line break same as without")
        << all << QStringLiteral("∧\r\n") << QStringList {mona, giko, shii, mona};
    // The empty body of 空白 and the recordless 無い are left out; the repeated titles appear again.
    QTest::newRow("lone line break lists every non-empty body")
        << all << QStringLiteral("\r\n") << QStringList {mona, giko, shii, grass, twin, longOne, mona, twin};
    // "一" is in the first ダブリ body, so both list entries for that title match.
    QTest::newRow("same title twice, both listed") << all << QStringLiteral("一") << QStringList {twin, twin};
    // "二の絵" is only in the second ダブリ record, and the lookup gives the first, so neither entry
    // matches.
    QTest::newRow("same title twice, neither listed: the first record counts")
        << all << QStringLiteral("二の絵") << QStringList {};
    QTest::newRow("half-width does not find full-width") << all << QStringLiteral("www") << QStringList {};
    // Bodies break lines with CR LF, so "\n（" matches the LF before a second line starting with
    // "（"; モナー's second line starts with spaces instead.
    QTest::newRow("line break inside a body is found by a term holding LF only")
        << all << QStringLiteral("\n（") << QStringList {giko, shii};
    // 末尾 starts past 70,000 characters into 長い's body.
    QTest::newRow("word beyond 16-bit positions") << all << QStringLiteral("末尾") << QStringList {longOne};
    QTest::newRow("title without a record never listed")
        << QStringList {missing, missing} << QStringLiteral("\r\n") << QStringList {};
    QTest::newRow("empty list") << QStringList {} << QStringLiteral("∧") << QStringList {};
}

void TestSearch::dataSearch()
{
    QFETCH(QStringList, source);
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    // A fresh collection and store for each row.
    const QString collection = smallCollection();
    records::RecordStore store;
    // As in every test here, lookup is called once with the text, and an empty title, before any
    // lookupBuilt call for that text.
    store.lookup(collection, QString());
    // Turns the span the store finds into a view into the collection, as dataSearch expects from a
    // fetch.
    const auto fetch
        = [&](const QString &title) { return records::bodyView(collection, store.lookupBuilt(collection, title)); };
    QCOMPARE(search::dataSearch(source, search::splitTerms(text), fetch), found);
    // The rule is the same whichever way the body is found.
    ReferenceFetch reference(collection);
    // std::ref passes the ReferenceFetch by reference; it holds a QMutex and so cannot be copied.
    QCOMPARE(search::dataSearch(source, search::splitTerms(text), std::ref(reference)), found);
}

void TestSearch::dataSearchReportsProgressBeforeEachFetch()
{
    const QStringList source {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")};
    const QString body = QStringLiteral("body");
    QStringList events;
    const auto fetch = [&](const QString &title) {
        events += QStringLiteral("fetch ") + title;
        // Only "x" has a body; "y" gets an empty view, which no term matches.
        return title == QStringLiteral("x") ? QStringView(body) : QStringView();
    };
    // Progress calls are logged in the same list as the fetches, so their relative order can be
    // checked.
    const auto progress = [&](qsizetype i, qsizetype n) { events += QStringLiteral("%1/%2").arg(i).arg(n); };
    // "od" is inside "body", so both "x" entries match.
    const QStringList found = search::dataSearch(source, {QStringLiteral("od")}, fetch, progress);
    QCOMPARE(found, (QStringList {QStringLiteral("x"), QStringLiteral("x")}));
    // For three titles progress comes once, as 0 of 3, before the first fetch; every title is
    // fetched, including the repeated one.
    QCOMPARE(events,
        (QStringList {
            QStringLiteral("0/3"), QStringLiteral("fetch x"), QStringLiteral("fetch y"), QStringLiteral("fetch x")}));

    // An empty title list must call neither fetch nor progress.
    events.clear();
    QVERIFY(search::dataSearch({}, {QStringLiteral("od")}, fetch, progress).isEmpty());
    QVERIFY(events.isEmpty());

    // Without a progress callback the search still runs.
    QCOMPARE(search::dataSearch(source, {QString()}, fetch), (QStringList {QStringLiteral("x"), QStringLiteral("x")}));
}

// A list box of the old program held at most 32,767 entries; these lists don't stop there.
void TestSearch::listsBeyond16BitCounts()
{
    // 70,000 titles, "t0" to "t69999", past both 32,767 and 65,535.
    const qsizetype n = 70000;
    QStringList source;
    source.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        source += QStringLiteral("t%1").arg(i);

    // "t6999" and the ten titles "t69990" to "t69999" hold the term, listed in source order.
    const QStringList titles = search::titleSearch(source, search::splitTerms(QStringLiteral("t6999")));
    QCOMPARE(titles,
        (QStringList {QStringLiteral("t6999"), QStringLiteral("t69990"), QStringLiteral("t69991"),
            QStringLiteral("t69992"), QStringLiteral("t69993"), QStringLiteral("t69994"), QStringLiteral("t69995"),
            QStringLiteral("t69996"), QStringLiteral("t69997"), QStringLiteral("t69998"), QStringLiteral("t69999")}));
    // Each half reads the signatures of its own titles; made in two halves too.
    QList<quint64> signatures;
    for (const QString &title : std::as_const(source))
        signatures << search::signatureOf(title);
    // signaturesOf must give the same list as signatureOf applied one title at a time.
    QCOMPARE(search::signaturesOf(source), signatures);
    QCOMPARE(search::titleSearch(source, search::splitTerms(QStringLiteral("t6999")), &signatures), titles);
    QCOMPARE(search::titleSearch(source, search::splitTerms(QStringLiteral("t69999")), &signatures),
        QStringList {QStringLiteral("t69999")});

    // Long enough to be searched in two halves at once: the results still
    // come in source order, and progress comes on this thread, growing.
    QVERIFY(n >= search::ParallelFrom);
    qsizetype calls = 0;
    qsizetype lastDone = -1;
    bool growing = true;
    bool elsewhere = false;
    // Titles ending in 7 are their own body and others get an empty view; the CR LF text splits
    // into two empty terms, which match any non-empty body, so exactly the titles ending in 7 must
    // be found.
    const auto fetch = [](const QString &title) { return title.endsWith(u'7') ? QStringView(title) : QStringView(); };
    const auto progress = [&](qsizetype done, qsizetype count) {
        // Stays true only if every call reports n as the count, done rises strictly and stays
        // below n, and the first call reports 0.
        growing = growing && count == n && done > lastDone && done < n && (calls > 0 || done == 0);
        // thread() is this test object's thread, the one running the test, so a progress call from
        // any other thread sets the flag.
        elsewhere = elsewhere || QThread::currentThread() != thread();
        lastDone = done;
        ++calls;
    };
    const QStringList found = search::dataSearch(source, search::splitTerms(QStringLiteral("\r\n")), fetch, progress);
    QVERIFY(growing);
    QVERIFY(!elsewhere);
    // At least one progress call per ProgressStep titles over half the list.
    QVERIFY(calls >= n / 2 / search::ProgressStep);
    QStringList expected;
    for (const QString &t : std::as_const(source))
        if (t.endsWith(u'7'))
            expected << t;
    QCOMPARE(found, expected);
}

void TestSearch::indexAgreesWithReferenceOnRandomCollections()
{
    records::RecordStore store; // shared, so each new text must make it rebuild
    int nonTrivial = 0;
    // 3,000 seeds, each a new collection searched with four random term sets.
    for (quint32 seed = 1; seed <= 3000; ++seed) {
        const RandomCollection c = randomCollection(seed);
        ReferenceFetch reference(c.buffer);
        // The shared store is given each new text before lookupBuilt is used with it.
        store.lookup(c.buffer, QString());
        const auto indexed
            = [&](const QString &title) { return records::bodyView(c.buffer, store.lookupBuilt(c.buffer, title)); };
        // The term generator's seed is derived from the collection's seed, so every run repeats
        // the same term sets.
        QRandomGenerator gen(seed ^ 0x5eedu);
        for (int round = 0; round < 4; ++round) {
            const QStringList terms = randomTerms(gen);
            // ReferenceFetch gives the expected result; the store's lookup must agree title for
            // title.
            const QStringList expected = search::dataSearch(c.titles, terms, std::ref(reference));
            const QStringList actual = search::dataSearch(c.titles, terms, indexed);
            // On a mismatch the seed, terms, titles and text are printed before QCOMPARE fails, so
            // the case can be rebuilt from the seed.
            if (actual != expected) {
                qWarning().noquote() << "seed" << seed << "terms" << terms << "titles" << c.titles << "text"
                                     << c.buffer;
            }
            QCOMPARE(actual, expected);
            // A search counts as non-trivial when it finds something but fewer entries than the
            // list holds.
            if (!expected.isEmpty() && expected.size() < c.titles.size())
                ++nonTrivial;
        }
    }
    // The generator must produce searches that split their lists, or the comparison shows little.
    QVERIFY2(nonTrivial > 1000, qPrintable(QString::number(nonTrivial)));
}

void TestSearch::indexAgreesWithReferenceOnRealCollection_data()
{
    QTest::addColumn<QStringList>("terms");

    QTest::newRow("full-width space") << QStringList {QStringLiteral("　")};
    QTest::newRow("full-width l") << QStringList {QStringLiteral("ｌ")};
    QTest::newRow("iteration mark") << QStringList {QStringLiteral("ヽ")};
    QTest::newRow("two terms") << QStringList {QStringLiteral("ヽ"), QStringLiteral("ｌ")};
    QTest::newRow("two terms, one of them rare") << QStringList {QStringLiteral("´∀｀"), QStringLiteral("　")};
    // An empty term matches every non-empty body, so this row compares which titles have a body at
    // all.
    QTest::newRow("one empty term") << QStringList {QString()};
    QTest::newRow("two empty terms") << QStringList {QString(), QString()};
    QTest::newRow("term and empty term") << QStringList {QStringLiteral("ｌ"), QString()};
}

void TestSearch::indexAgreesWithReferenceOnRealCollection()
{
    QFETCH(QStringList, terms);

    // The corpus is read once, on the first row, and kept in the test object.
    if (m_realBuffer.isEmpty()) {
        const QString dir = QStringLiteral(KURVEL_CORPUS);
        // Bodies come from the data file and titles from the name file, one per CR LF line.
        m_realBuffer = codec::decode(test::readBytes(dir + QStringLiteral("/mojidata.txt")));
        m_realTitles = lines(codec::decode(test::readBytes(dir + QStringLiteral("/mojiname.txt"))));
        // The size checks fail the row if the corpus is empty or far too small to make the
        // comparison meaningful.
        QVERIFY(m_realBuffer.size() > 1000000);
        QVERIFY(m_realTitles.size() > 1000);
    }
    // Made once after the buffer is loaded; it refers to m_realBuffer, which lives as long as the
    // test object, so its cache carries over to later rows.
    if (!m_realReference)
        m_realReference = std::make_unique<ReferenceFetch>(m_realBuffer);
    ReferenceFetch &reference = *m_realReference;
    // A new store for each row, unlike the reference, so each row's lookup is built afresh.
    records::RecordStore store;
    store.lookup(m_realBuffer, QString());
    const auto indexed
        = [&](const QString &title) { return records::bodyView(m_realBuffer, store.lookupBuilt(m_realBuffer, title)); };

    const QStringList expected = search::dataSearch(m_realTitles, terms, std::ref(reference));
    const QStringList actual = search::dataSearch(m_realTitles, terms, indexed);
    // Comparing sizes first gives a short failure message before the full list comparison.
    QCOMPARE(actual.size(), expected.size());
    QCOMPARE(actual, expected);
    QVERIFY2(!expected.isEmpty(), "the term set finds nothing, so the comparison shows little");
}

// Blanks, half-width spaces, full-width spaces and a tab, give no words; words are taken from
// between them and typed variants are replaced as in splitTerms.
void TestSearch::filterWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("nothing") << QString() << QStringList {};
    QTest::newRow("blanks only") << QStringLiteral(" 　\t") << QStringList {};
    // Runs of spaces and leading or trailing spaces give no empty words.
    QTest::newRow("half- and full-width spaces")
        << QStringLiteral(" 猫　犬  鳥 ") << QStringList {u"猫"_s, u"犬"_s, u"鳥"_s};
    QTest::newRow("typed variants become the stored ones") << QStringLiteral("〜 −") << QStringList {u"～"_s, u"－"_s};
}

void TestSearch::filterWords()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    QCOMPARE(search::filterWords(typed), words);
}

// The filter box's index against the plain definition, every title looked
// at, on real titles: a word in many titles, in few, in none, several, one
// beyond the BMP, and typing on from what an earlier text found.
void TestSearch::filterIndexAgreesWithAScan_data()
{
    QTest::addColumn<QString>("before"); // empty: the whole list
    QTest::addColumn<QString>("typed");
    QTest::newRow("one character in many titles") << QString() << QStringLiteral("の");
    QTest::newRow("a word") << QString() << QStringLiteral("やらない夫");
    QTest::newRow("two words") << QString() << QStringLiteral("AA の");
    QTest::newRow("in no title") << QString() << QStringLiteral("☃");
    QTest::newRow("a character no CP932 title holds") << QString() << QStringLiteral("𠮷");
    // Each character is in many titles, the word in none: the index only
    // narrows, the titles themselves decide.
    QTest::newRow("common characters, rare order") << QString() << QStringLiteral("夫ないらや");
    QTest::newRow("typing on") << QStringLiteral("の") << QStringLiteral("の 1");
    // Fewer titles found before than hold the rarest character: those are looked at.
    QTest::newRow("typing on from a few") << QStringLiteral("A") << QStringLiteral("A の");
}

void TestSearch::filterIndexAgreesWithAScan()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    // Read again for each row, from the larger corpus.
    const QStringList titles
        = lines(codec::decode(test::readBytes(test::corpusDir() + QStringLiteral("/big/mojiname.txt"))));
    QVERIFY(titles.size() > 10000);
    // The plain definition: every title, or only the rows listed in among, tested with matchesAll,
    // with rows returned in ascending order.
    const auto scan = [&](const QStringList &words, const QList<qsizetype> *among) {
        // A set keeps the membership test fast over the whole list.
        const QSet<qsizetype> allowed = among ? QSet<qsizetype>(among->begin(), among->end()) : QSet<qsizetype> {};
        QList<qsizetype> rows;
        for (qsizetype i = 0; i < titles.size(); ++i)
            if ((!among || allowed.contains(i)) && search::matchesAll(titles[i], words))
                rows << i;
        return rows;
    };
    // The index is built from the same titles it is later queried with.
    search::TitleIndex index;
    index.build(titles);
    // For a typing-on row, the rows the earlier text finds by scanning become the set the new
    // words are searched among.
    const QList<qsizetype> found = before.isEmpty() ? QList<qsizetype> {} : scan(search::filterWords(before), nullptr);
    // A null pointer means the whole list is searched.
    const QList<qsizetype> *among = before.isEmpty() ? nullptr : &found;
    const QStringList words = search::filterWords(typed);
    const QList<qsizetype> expected = scan(words, among);
    // Both the index and the free matchingRows function must return exactly the scan's rows, in
    // the same order.
    QCOMPARE(index.matchingRows(titles, words, among), expected);
    QCOMPARE(search::matchingRows(titles, words, among), expected);
}

// Creates a QCoreApplication rather than a QApplication and runs every slot; the moc include
// supplies the Q_OBJECT code for the class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
