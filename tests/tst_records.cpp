/*
 * Tests the lookup of "[MojieName=title]" … "[END]" records in a text buffer. The plain
 * records::lookupReference acts as the expected answer, and MarkerIndex and RecordStore must agree
 * with it field by field, and in the body they give, on three kinds of input: hand-written cases,
 * 30000 generated buffers and two collection files. The anonymous helpers build the generated
 * buffers and the titles to ask for, and they format a readable account of any mismatch. The
 * remaining slots check the functions that name, list, remove and write records:
 * titleOfMarkerLine, markerTitles, removeRecord, removeIndexLines and recordText.
 */
#include "core/codec.h"
#include "store/records.h"
#include "testsupport_core.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace kurvel;
using records::Span;
using test::record;

namespace {

// Keeps failure messages readable and on one line. It shows at most 300 characters, writes CR and
// LF as \r and \n, and appends the full length when the text was cut.
QString visible(QStringView text)
{
    QString out = text.left(300).toString();
    out.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    if (text.size() > 300)
        out += QStringLiteral("...(%1 chars)").arg(text.size());
    return out;
}

// Two spans agree only if all five fields match. A matching body alone is not enough.
bool sameSpan(const Span &a, const Span &b)
{
    return a.found == b.found && a.markerPos == b.markerPos && a.endPos == b.endPos && a.bodyStart == b.bodyStart
        && a.bodyLength == b.bodyLength;
}

// Prints every field that sameSpan compares, so a failure message shows which one differs.
QString describe(const Span &s)
{
    return QStringLiteral("{found %1 marker %2 end %3 start %4 length %5}")
        .arg(s.found)
        .arg(s.markerPos)
        .arg(s.endPos)
        .arg(s.bodyStart)
        .arg(s.bodyLength);
}

// The index against the plain lookup for one title; empty when they agree.
QString disagreement(const QString &buffer, records::MarkerIndex &index, QStringView title)
{
    // The expected body is cut from the caller's buffer and the actual one from index.buffer(). A
    // mismatch therefore also shows up if the index holds other text than the buffer given.
    const Span expected = records::lookupReference(buffer, title);
    const Span actual = index.lookup(title);
    const QString expectedBody = records::bodyOf(buffer, expected);
    const QString actualBody = records::bodyOf(index.buffer(), actual);
    if (sameSpan(expected, actual) && expectedBody == actualBody)
        return {};
    return QStringLiteral("title \"%1\": plain %2 \"%3\", index %4 \"%5\"; buffer \"%6\"")
        .arg(visible(title), describe(expected), visible(expectedBody), describe(actual), visible(actualBody),
            visible(buffer));
}

// Small alphabets, so markers, "]" and "[END]" collide in every way.
const QStringList TitlePool = {
    QString(),
    QStringLiteral("a"),
    QStringLiteral("b"),
    QStringLiteral("ab"),
    QStringLiteral("a]"),
    QStringLiteral("a]b"),
    QStringLiteral("]"),
    QStringLiteral("]]"),
    QStringLiteral("a[END]"),
    QStringLiteral("[END]"),
    QStringLiteral("[MojieName=a"),
    QStringLiteral("b[MojieName=a]"),
    QStringLiteral("a\r\n"),
    QStringLiteral("やる夫"),
};

// Markers, "[END]", "]" and CR LF appear twice, so pick draws them twice as often as the rest. The
// split pieces "[E"/"ND]" and "[Mojie" can join into real tokens or leave near-misses.
const QStringList Tokens = {
    QStringLiteral("[MojieName="),
    QStringLiteral("[MojieName="),
    QStringLiteral("[END]"),
    QStringLiteral("[END]"),
    QStringLiteral("]"),
    QStringLiteral("]"),
    QStringLiteral("\r\n"),
    QStringLiteral("\r\n"),
    QStringLiteral("\n"),
    QStringLiteral("\r"),
    QStringLiteral("["),
    QStringLiteral("a"),
    QStringLiteral("b"),
    QStringLiteral("ab"),
    QStringLiteral("[E"),
    QStringLiteral("ND]"),
    QStringLiteral("[Mojie"),
    QStringLiteral("やる夫"),
};

// Draws each list element with equal chance. The list must not be empty.
QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list.at(rng.bounded(int(list.size())));
}

// In LF-only buffers every line ends in LF. Otherwise, out of 12 draws: 1 gives no line end at
// all, 1 a lone LF, 1 a lone CR and 9 CR LF.
QString lineEnd(QRandomGenerator &rng, bool lfOnly)
{
    if (lfOnly)
        return QStringLiteral("\n");
    switch (rng.bounded(12)) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("\n");
    case 2:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\r\n");
    }
}

// Joins between 0 and maxTokens tokens, both ends included, since bounded excludes its argument.
QString soup(QRandomGenerator &rng, int maxTokens)
{
    QString text;
    const int n = rng.bounded(maxTokens + 1);
    for (int i = 0; i < n; ++i)
        text += pick(rng, Tokens);
    return text;
}

// Out of 20 buffers: 1 is empty, 5 are token soup of up to 40 tokens, and 14 are made of records.
QString randomBuffer(QRandomGenerator &rng)
{
    const int kind = rng.bounded(20);
    if (kind == 0)
        return QString();
    if (kind <= 5)
        return soup(rng, 40);

    // Records, with the usual damage: stray text, markers in bodies, lost
    // "[END]"s, odd line ends, and now and then a name too long to hash.
    const bool lfOnly = rng.bounded(8) == 0;
    QString text;
    // Each buffer gets 0 to 6 records.
    const int records = rng.bounded(7);
    for (int r = 0; r < records; ++r) {
        if (rng.bounded(6) == 0)
            text += soup(rng, 4);
        QString title = pick(rng, TitlePool);
        if (rng.bounded(80) == 0)
            title = QString(records::MarkerIndex::MaxHashedName - 2 + rng.bounded(5), u'a') + title;
        text += QStringLiteral("[MojieName=") + title;
        // One marker in 15 is left without its closing "]".
        if (rng.bounded(15) != 0)
            text += u']';
        text += lineEnd(rng, lfOnly);
        // Each record gets 0 to 2 body lines. One line in 4 starts with a marker of its own, so
        // marker text turns up inside bodies.
        const int lines = rng.bounded(3);
        for (int l = 0; l < lines; ++l) {
            if (rng.bounded(4) == 0)
                text += QStringLiteral("[MojieName=") + pick(rng, TitlePool) + u']';
            text += soup(rng, 3);
            text += lineEnd(rng, lfOnly);
        }
        // One record in 12 loses its "[END]". Every record but the last is followed by a line end;
        // the last one gets a line end in 2 of 3 buffers.
        if (rng.bounded(12) != 0)
            text += QStringLiteral("[END]");
        if (r + 1 < records || rng.bounded(3) != 0)
            text += lineEnd(rng, lfOnly);
    }
    return text;
}

// Titles worth asking for in a buffer: the pool, every name a marker could
// carry (up to each of the next few "]"), their neighbours, and fragments.
QStringList titlesToTry(QRandomGenerator &rng, const QString &buffer)
{
    // Starts from the whole pool, so fixed titles are always tried, including ones absent from
    // this buffer.
    QStringList titles = TitlePool;
    const QStringView text(buffer);
    // Steps one character past each match, so markers that sit inside another marker's title are
    // visited too.
    for (qsizetype p = text.indexOf(records::MarkerPrefix); p >= 0; p = text.indexOf(records::MarkerPrefix, p + 1)) {
        const qsizetype nameStart = p + records::MarkerPrefix.size();
        // Starting one before nameStart makes the first search begin at nameStart itself. Each
        // later pass moves on to the next "]", up to three in all.
        qsizetype close = nameStart - 1;
        for (int k = 0; k < 3; ++k) {
            close = text.indexOf(u']', close + 1);
            if (close < 0)
                break;
            const QString name = text.sliced(nameStart, close - nameStart).toString();
            // For "[MojieName=a]b]" the first pass gives "a", "", "" and "a]"; the second gives
            // "a]b", "a]", "]b" and "a]b]". chopped is passed 0 for an empty name, because it
            // cannot remove more than the name holds.
            titles << name << name.chopped(name.isEmpty() ? 0 : 1) << name.mid(1) << name + u']';
        }
        // An unclosed name: the rest of the buffer, or some of it.
        titles << text.sliced(nameStart).toString() << text.sliced(nameStart).left(rng.bounded(8)).toString();
    }
    // Adds six random substrings of 0 to 11 characters each. The loop is skipped for an empty
    // buffer, since a start is drawn from [0, size).
    for (int i = 0; i < 6 && !buffer.isEmpty(); ++i) {
        const qsizetype from = rng.bounded(buffer.size());
        titles << buffer.mid(from, rng.bounded(12));
    }
    return titles;
}

// A collection file's decoded text and the titles markerTitles lists for it.
struct Corpus {
    QString text;
    QStringList titles;
};

// If the file cannot be opened, both text and titles stay empty. The collection test then fails,
// naming the file.
Corpus readCorpus(const QString &file)
{
    Corpus c;
    QFile f(QStringLiteral(KURVEL_CORPUS) + u'/' + file);
    if (f.open(QIODevice::ReadOnly))
        c.text = codec::decode(f.readAll());
    c.titles = records::markerTitles(c.text);
    return c;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void storeFollowsChangedBuffer();
    void indexMatchesPlainLookupOnGeneratedBuffers();
    void indexMatchesPlainLookupOnCollection_data();
    void indexMatchesPlainLookupOnCollection();
    void titleOfMarkerLine_data();
    void titleOfMarkerLine();
    void markerTitles_data();
    void markerTitles();
    void removeRecord_data();
    void removeRecord();
    void removeIndexLines_data();
    void removeIndexLines();
    void recordText_data();
    void recordText();
};

// Each row gives a buffer and a title to look up, and the expected result: whether a record is
// found, the position of its marker's "[" (−1 when not found) and the body that bodyOf returns.
void TestRecords::lookup_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qsizetype>("markerPos");
    QTest::addColumn<QString>("body");

    // test::record yields marker, CR LF, body, "[END]", CR LF. So position 15 of
    // "[MojieName=a]\r\nA\r\n…" is the first body character.
    const QString a = record(QStringLiteral("a"), QStringLiteral("A\r\n"));
    const QString b = record(QStringLiteral("b"), QStringLiteral("B\r\n"));
    const QString longName(5000, u'x');

    QTest::newRow("title without a record") << a + b << QStringLiteral("c") << false << qsizetype(-1) << QString();
    QTest::newRow("first record") << a + b << QStringLiteral("a") << true << qsizetype(0) << QStringLiteral("A\r\n");
    // A marker is found wherever it stands, so the second record's marker sits at a.size().
    QTest::newRow("second record") << a + b << QStringLiteral("b") << true << a.size() << QStringLiteral("B\r\n");
    QTest::newRow("Japanese title") << codec::decode(
        test::sjis(a + record(QStringLiteral("やる夫 01"), QStringLiteral("　∧＿∧\r\n"))))
                                    << QStringLiteral("やる夫 01") << true << a.size() << QStringLiteral("　∧＿∧\r\n");
    QTest::newRow("same title twice: the first wins")
        << a + record(QStringLiteral("a"), QStringLiteral("other\r\n")) << QStringLiteral("a") << true << qsizetype(0)
        << QStringLiteral("A\r\n");
    QTest::newRow("title that begins another title")
        << record(QStringLiteral("abc"), QStringLiteral("C\r\n"))
            + record(QStringLiteral("ab"), QStringLiteral("B\r\n"))
        << QStringLiteral("ab") << true << record(QStringLiteral("abc"), QStringLiteral("C\r\n")).size()
        << QStringLiteral("B\r\n");
    // "[MojieName=a" followed by "]" already matches "a". The "]" is at 12, so skipping the two
    // characters after it (13 and 14) starts the body at 15: "\r\nX\r\n".
    QTest::newRow("title and ] begin another marker")
        << record(QStringLiteral("a]b"), QStringLiteral("X\r\n")) + a << QStringLiteral("a") << true << qsizetype(0)
        << QStringLiteral("\r\nX\r\n");
    QTest::newRow("title with ] finds its own record")
        << record(QStringLiteral("a]b"), QStringLiteral("X\r\n")) << QStringLiteral("a]b") << true << qsizetype(0)
        << QStringLiteral("X\r\n");
    // The title must be followed by "]". So "a]b" does not match the first record's
    // "[MojieName=a]c" and is found in the second record.
    QTest::newRow("title with ] after a marker of the same name")
        << record(QStringLiteral("a]c"), QStringLiteral("C\r\n"))
            + record(QStringLiteral("a]b"), QStringLiteral("X\r\n"))
        << QStringLiteral("a]b") << true << record(QStringLiteral("a]c"), QStringLiteral("C\r\n")).size()
        << QStringLiteral("X\r\n");
    // The first record is 15 characters and "see " adds 4, so the marker text inside its body is
    // found at 19. Its body runs to the first "[END]".
    QTest::newRow("marker text inside an earlier body")
        << record(QStringLiteral("x"), QStringLiteral("see [MojieName=b]\r\nZ\r\n")) + b << QStringLiteral("b") << true
        << qsizetype(19) << QStringLiteral("Z\r\n");
    // The "]" is at 27, and the two characters after it ("cd") are skipped whatever they are. The
    // body then starts at "ef".
    QTest::newRow("marker text in mid-line: body starts two past ]")
        << record(QStringLiteral("x"), QStringLiteral("[MojieName=b]cdef\r\n")) + b << QStringLiteral("b") << true
        << qsizetype(15) << QStringLiteral("ef\r\n");
    // An "[END]" found before the place where the body would begin makes the lookup fail. Here it
    // is the "[END]" inside the title itself.
    QTest::newRow("title containing [END] fails") << record(QStringLiteral("a[END]b"), QStringLiteral("X\r\n"))
                                                  << QStringLiteral("a[END]b") << false << qsizetype(-1) << QString();
    QTest::newRow("[END] right after the ] fails")
        << QStringLiteral("[MojieName=a][END]\r\n") << QStringLiteral("a") << false << qsizetype(-1) << QString();
    QTest::newRow("title containing [MojieName=")
        << record(QStringLiteral("p[MojieName=q"), QStringLiteral("X\r\n")) << QStringLiteral("p[MojieName=q") << true
        << qsizetype(0) << QStringLiteral("X\r\n");
    // The inner "[MojieName=" starts after the 11-character prefix and "p", at 12, and it is
    // closed by the outer marker's "]".
    QTest::newRow("marker inside a title's marker")
        << record(QStringLiteral("p[MojieName=q"), QStringLiteral("X\r\n")) << QStringLiteral("q") << true
        << qsizetype(12) << QStringLiteral("X\r\n");
    QTest::newRow("empty body") << record(QStringLiteral("a"), QString()) << QStringLiteral("a") << true << qsizetype(0)
                                << QString();
    QTest::newRow("empty title") << record(QString(), QStringLiteral("E\r\n")) << QString() << true << qsizetype(0)
                                 << QStringLiteral("E\r\n");
    QTest::newRow("last [END] without CR LF")
        << a + b.chopped(2) << QStringLiteral("b") << true << a.size() << QStringLiteral("B\r\n");
    // With LF endings, the two skipped characters are "\n" and "A", so the body loses its first
    // character.
    QTest::newRow("LF-only line ends lose the first character")
        << QStringLiteral("[MojieName=a]\nAB\n[END]\n") << QStringLiteral("a") << true << qsizetype(0)
        << QStringLiteral("B\n");
    QTest::newRow("no [END] after the marker") << QStringLiteral("[END]\r\n[MojieName=a]\r\nA\r\n")
                                               << QStringLiteral("a") << false << qsizetype(-1) << QString();
    QTest::newRow("empty buffer") << QString() << QStringLiteral("a") << false << qsizetype(-1) << QString();
    QTest::newRow("empty buffer, empty title") << QString() << QString() << false << qsizetype(-1) << QString();
    // The first marker has no "]" after "ab", so it is passed over. The 25 characters before the
    // real record are 13 + 2 + 1 + 2 + 5 + 2.
    QTest::newRow("marker with no ] before a real one")
        << QStringLiteral("[MojieName=ab\r\nQ\r\n[END]\r\n") + record(QStringLiteral("ab"), QStringLiteral("R\r\n"))
        << QStringLiteral("ab") << true << qsizetype(25) << QStringLiteral("R\r\n");
    // These rows use 5000-character names, which the index must still answer in the same way as
    // the plain lookup.
    QTest::newRow("name too long to hash")
        << a + record(longName, QStringLiteral("L\r\n")) << longName << true << a.size() << QStringLiteral("L\r\n");
    QTest::newRow("name too long to hash, with ]")
        << a + record(longName + QStringLiteral("]y"), QStringLiteral("L\r\n")) << longName + QStringLiteral("]y")
        << true << a.size() << QStringLiteral("L\r\n");
    QTest::newRow("long title not in the buffer")
        << record(longName, QStringLiteral("L\r\n")) << longName + u'x' << false << qsizetype(-1) << QString();
}

// Runs the same row through the plain lookup and through a freshly built index, then requires the
// two spans to be identical.
void TestRecords::lookup()
{
    QFETCH(QString, buffer);
    QFETCH(QString, title);
    QFETCH(bool, found);
    QFETCH(qsizetype, markerPos);
    QFETCH(QString, body);

    records::MarkerIndex index;
    index.rebuild(buffer);
    const Span plain = records::lookupReference(buffer, title);
    const Span indexed = index.lookup(title);
    for (const Span &span : {plain, indexed}) {
        QCOMPARE(span.found, found);
        QCOMPARE(span.markerPos, markerPos);
        QCOMPARE(records::bodyOf(buffer, span), body);
    }
    QVERIFY2(sameSpan(plain, indexed), qPrintable(describe(plain) + u' ' + describe(indexed)));
}

// RecordStore is given the buffer on every call, and it must follow the buffer as it changes.
void TestRecords::storeFollowsChangedBuffer()
{
    records::RecordStore store;
    QString buffer = record(QStringLiteral("a"), QStringLiteral("A\r\n"));
    QCOMPARE(store.get(buffer, u"a"), QStringLiteral("A\r\n"));

    // Same size, same place in the text, changed in place.
    buffer[15] = u'Z';
    // Length and layout stay the same and only the body character at 15 changes, so the store
    // cannot rely on the size alone to reuse what it had.
    QCOMPARE(store.get(buffer, u"a"), QStringLiteral("Z\r\n"));

    // A new text with different content must drop the old record "a" entirely.
    buffer = record(QStringLiteral("b"), QStringLiteral("B\r\n"));
    QCOMPARE(store.get(buffer, u"a"), QString());
    QCOMPARE(store.get(buffer, u"b"), QStringLiteral("B\r\n"));

    // removeRecord edits the buffer in place and returns how many copies it removed. The next
    // lookup must see that change.
    QCOMPARE(records::removeRecord(buffer, store.lookup(buffer, u"b")), 1);
    QVERIFY(!store.lookup(buffer, u"b").found);
}

// A fixed seed makes every failure repeat with the same buffer number.
void TestRecords::indexMatchesPlainLookupOnGeneratedBuffers()
{
    QRandomGenerator rng(20240611);
    records::RecordStore store;
    qsizetype lookups = 0;
    qsizetype found = 0;
    for (int n = 0; n < 30000; ++n) {
        const QString buffer = randomBuffer(rng);
        const QStringList titles = titlesToTry(rng, buffer);
        for (const QString &title : titles) {
            const Span expected = records::lookupReference(buffer, title);
            const Span actual = store.lookup(buffer, title);
            if (!sameSpan(expected, actual) || records::bodyOf(buffer, expected) != store.get(buffer, title)) {
                // The index is rebuilt only to build the failure message from the same buffer.
                records::MarkerIndex index;
                index.rebuild(buffer);
                QFAIL(qPrintable(QStringLiteral("buffer %1: ").arg(n) + disagreement(buffer, index, title)));
            }
            ++lookups;
            found += expected.found;
        }
    }
    // The generator must produce hits and misses alike, or it proves little.
    QVERIFY2(found > lookups / 10 && found < lookups * 9 / 10,
        qPrintable(QStringLiteral("%1 of %2").arg(found).arg(lookups)));
}

void TestRecords::indexMatchesPlainLookupOnCollection_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("collection") << QStringLiteral("mojidata.txt");
    QTest::newRow("favourites") << QStringLiteral("mydata.txt");
}

// Reads each collection file through codec::decode and checks that the index matches the plain
// lookup for its listed titles and for fragments around them.
void TestRecords::indexMatchesPlainLookupOnCollection()
{
    QFETCH(QString, file);
    const Corpus corpus = readCorpus(file);
    QVERIFY2(!corpus.titles.isEmpty(), qPrintable(file));

    records::MarkerIndex index;
    index.rebuild(corpus.text);
    // isFor must accept the text the index was just built from.
    QVERIFY(index.isFor(corpus.text));

    // Every title, then fragments around titles: pieces of them, with a
    // "]" and more after it, and with text of the neighbouring line.
    QStringList titles = corpus.titles;
    QRandomGenerator rng(7);
    for (int i = 0; i < 600; ++i) {
        const QString &t = corpus.titles.at(rng.bounded(int(corpus.titles.size())));
        // An empty title is cut at 0, since bounded needs a range of at least one.
        const qsizetype cut = t.isEmpty() ? 0 : rng.bounded(t.size());
        titles << t.left(cut) << t.mid(cut) << t + QStringLiteral("]") << t.left(cut) + u']' + t.mid(cut)
               << t + QStringLiteral("]\r\n");
        // Also asks for raw slices of 0 to 29 characters, taken at random places in the text.
        const qsizetype at = rng.bounded(corpus.text.size());
        titles << corpus.text.mid(at, rng.bounded(30));
    }
    qsizetype found = 0;
    for (const QString &title : std::as_const(titles)) {
        const QString problem = disagreement(corpus.text, index, title);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        found += index.lookup(title).found;
    }
    // Each listed title must be found at least once. The fragments can only add to that count.
    QVERIFY(found >= corpus.titles.size());
}

// Each row gives a marker line and the title titleOfMarkerLine reads from it.
void TestRecords::titleOfMarkerLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("title");
    QTest::newRow("marker line") << QStringLiteral("[MojieName=a b]") << QStringLiteral("a b");
    QTest::newRow("Japanese") << codec::decode(test::sjis(QStringLiteral("[MojieName=やらない夫 02]")))
                              << QStringLiteral("やらない夫 02");
    QTest::newRow("empty title") << QStringLiteral("[MojieName=]") << QString();
    // The function drops the prefix and then the last character, whatever that character is. So
    // "a]bc" becomes "a]b", and "ab" with no "]" becomes "a".
    QTest::newRow("text after ] keeps all but its last character")
        << QStringLiteral("[MojieName=a]bc") << QStringLiteral("a]b");
    QTest::newRow("no ]: the last character goes anyway") << QStringLiteral("[MojieName=ab") << QStringLiteral("a");
    // With nothing after the prefix there is nothing to drop, and the title is empty.
    QTest::newRow("bare marker") << QStringLiteral("[MojieName=") << QString();
}

void TestRecords::titleOfMarkerLine()
{
    QFETCH(QString, line);
    QFETCH(QString, title);
    QCOMPARE(records::titleOfMarkerLine(line), title);
}

// Each row gives a text, the titles markerTitles should list, and the line numbers it should
// report for bare marker lines.
void TestRecords::markerTitles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<qsizetype>>("bareLines");

    QTest::newRow("records in file order")
        << record(QStringLiteral("b"), QStringLiteral("B\r\n")) + record(QStringLiteral("a"), QString())
        << QStringList {QStringLiteral("b"), QStringLiteral("a")} << QList<qsizetype>();
    QTest::newRow("same title twice") << record(QStringLiteral("a"), QString()) + record(QStringLiteral("a"), QString())
                                      << QStringList {QStringLiteral("a"), QStringLiteral("a")} << QList<qsizetype>();
    QTest::newRow("Japanese titles") << codec::decode(
        test::sjis(record(QStringLiteral("やる夫 yaruo_01 1"), QStringLiteral("（ ´∀｀）\r\n"))))
                                     << QStringList {QStringLiteral("やる夫 yaruo_01 1")} << QList<qsizetype>();
    // Only line starts count. A body line that begins with a marker is listed as a title, while
    // marker text in the middle of a line (next row) is not.
    QTest::newRow("body line beginning with a marker")
        << record(QStringLiteral("a"), QStringLiteral("[MojieName=in body]\r\n"))
        << QStringList {QStringLiteral("a"), QStringLiteral("in body")} << QList<qsizetype>();
    QTest::newRow("marker in mid-line") << QStringLiteral("x[MojieName=a]\r\n") << QStringList() << QList<qsizetype>();
    QTest::newRow("characters after ]") << QStringLiteral("[MojieName=a]bc\r\n") << QStringList {QStringLiteral("a]b")}
                                        << QList<qsizetype>();
    // "[MojieName=]" counts as a record with an empty title. A line holding only the prefix does
    // not.
    QTest::newRow("empty title") << record(QString(), QString()) << QStringList {QString()} << QList<qsizetype>();
    QTest::newRow("bare marker lines skipped and reported")
        << QStringLiteral("[MojieName=\r\n[END]\r\n") + record(QStringLiteral("a"), QString())
            + QStringLiteral("[MojieName=\r\n[END]\r\n")
        << QStringList {QStringLiteral("a")} << QList<qsizetype> {1, 5};
    // LF and lone CR do not split lines. The whole first line, minus its last character, becomes
    // one title.
    QTest::newRow("LF-only text is one line")
        << QStringLiteral("[MojieName=a]\nA\n[END]\n[MojieName=b]\n")
        << QStringList {QStringLiteral("a]\nA\n[END]\n[MojieName=b]")} << QList<qsizetype>();
    QTest::newRow("LF-only text not starting with a marker")
        << QStringLiteral("x\n[MojieName=a]\n") << QStringList() << QList<qsizetype>();
    QTest::newRow("lone CR does not split") << QStringLiteral("[MojieName=a]\r[MojieName=b]\r\n")
                                            << QStringList {QStringLiteral("a]\r[MojieName=b")} << QList<qsizetype>();
    QTest::newRow("last line without CR LF")
        << QStringLiteral("[END]\r\n[MojieName=z]") << QStringList {QStringLiteral("z")} << QList<qsizetype>();
    QTest::newRow("empty text") << QString() << QStringList() << QList<qsizetype>();
}

void TestRecords::markerTitles()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(QList<qsizetype>, bareLines);
    QList<qsizetype> reported;
    QCOMPARE(records::markerTitles(text, &reported), titles);
    QCOMPARE(reported, bareLines);
}

// Each row gives a buffer, the title whose span is removed, the number of copies removed and the
// buffer afterwards.
void TestRecords::removeRecord_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("after");

    const QString a = record(QStringLiteral("a"), QStringLiteral("A\r\n"));
    const QString b = record(QStringLiteral("b"), QStringLiteral("B\r\n"));
    const QString yaruo = record(QStringLiteral("やる夫 01"), QStringLiteral("　（＿＿）\r\n"));

    QTest::newRow("one record of three") << a + yaruo + b << QStringLiteral("やる夫 01") << 1 << a + b;
    // Every record with exactly the found record's text goes, not just the first: three copies of
    // a leave b + b.
    QTest::newRow("identical copies go together") << a + b + a + b + a << QStringLiteral("a") << 3 << b + b;
    QTest::newRow("same title, other body stays")
        << a + record(QStringLiteral("a"), QStringLiteral("C\r\n")) << QStringLiteral("a") << 1
        << record(QStringLiteral("a"), QStringLiteral("C\r\n"));
    QTest::newRow("title that ends another title") << record(QStringLiteral("xa"), QStringLiteral("X\r\n"))
            + a << QStringLiteral("a") << 1 << record(QStringLiteral("xa"), QStringLiteral("X\r\n"));
    QTest::newRow("title not found") << a + b << QStringLiteral("c") << 0 << a + b;
    QTest::newRow("title with [END] is never found")
        << record(QStringLiteral("a[END]"), QStringLiteral("X\r\n")) << QStringLiteral("a[END]") << 0
        << record(QStringLiteral("a[END]"), QStringLiteral("X\r\n"));
    QTest::newRow("empty body") << a + record(QStringLiteral("e"), QString()) << QStringLiteral("e") << 1 << a;
    QTest::newRow("[END] at the end without CR LF") << a + b.chopped(2) << QStringLiteral("b") << 1 << a;
    QTest::newRow("[END] followed by the next marker") << a.chopped(2) + b << QStringLiteral("a") << 1 << b;
    // Only a full CR LF after "[END]" is removed with the record. A lone LF, or a lone CR at the
    // end, is left in place.
    QTest::newRow("[END] followed by LF only") << a.chopped(2) + u'\n' + b << QStringLiteral("a") << 1 << u'\n' + b;
    QTest::newRow("[END] followed by a lone CR at the end")
        << a.chopped(1) << QStringLiteral("a") << 1 << QStringLiteral("\r");
    // The lookup finds the marker text inside x's body, at 15, and removes it up to and including
    // the "[END]" and CR LF. The real record a has a different body, so it stays.
    QTest::newRow("marker text in another body: that text goes, the record stays")
        << record(QStringLiteral("x"), QStringLiteral("[MojieName=a]\r\nQ\r\n")) + a << QStringLiteral("a") << 1
        << QStringLiteral("[MojieName=x]\r\n") + a;
    // The "[MojieName=a]…[END]\r\n" text after "zz" is identical to record a, so it is removed. x
    // is left with "zz" and its own "[END]".
    QTest::newRow("record text inside another body goes too") << record(QStringLiteral("x"),
        QStringLiteral("zz") + a) << QStringLiteral("a") << 1 << QStringLiteral("[MojieName=x]\r\nzz[END]\r\n");
}

void TestRecords::removeRecord()
{
    QFETCH(QString, buffer);
    QFETCH(QString, title);
    QFETCH(int, removed);
    QFETCH(QString, after);
    QCOMPARE(records::removeRecord(buffer, records::lookupReference(buffer, title)), removed);
    QCOMPARE(buffer, after);
}

// Each row gives a text, a title, a count, and the text after removeIndexLines drops up to count
// whole lines equal to the title, the earliest first.
void TestRecords::removeIndexLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("after");

    QTest::newRow("first two of three") << QStringLiteral("a\r\nb\r\na\r\na\r\n") << QStringLiteral("a") << 2
                                        << QStringLiteral("b\r\na\r\n");
    QTest::newRow("count beyond the lines")
        << QStringLiteral("a\r\nb\r\na\r\n") << QStringLiteral("a") << 5 << QStringLiteral("b\r\n");
    QTest::newRow("Japanese title") << QStringLiteral("やる夫 2\r\nやる夫 1\r\n") << QStringLiteral("やる夫 1") << 1
                                    << QStringLiteral("やる夫 2\r\n");
    // A line must equal the title exactly. Lines that only begin or end with it stay.
    QTest::newRow("line ending with the title stays")
        << QStringLiteral("xa\r\na\r\n") << QStringLiteral("a") << 1 << QStringLiteral("xa\r\n");
    QTest::newRow("line beginning with the title stays")
        << QStringLiteral("ab\r\na\r\n") << QStringLiteral("a") << 1 << QStringLiteral("ab\r\n");
    QTest::newRow("last line without CR LF")
        << QStringLiteral("b\r\na") << QStringLiteral("a") << 1 << QStringLiteral("b\r\n");
    // Only CR LF ends a line, so "a\nb" is one line and does not equal "a".
    QTest::newRow("lone LF stays inside the line")
        << QStringLiteral("a\nb\r\na\r\n") << QStringLiteral("a") << 1 << QStringLiteral("a\nb\r\n");
    QTest::newRow("empty line for an empty title")
        << QStringLiteral("a\r\n\r\nb\r\n") << QString() << 1 << QStringLiteral("a\r\nb\r\n");
    // After the last CR LF there is no empty line to remove, so the text stays as it was.
    QTest::newRow("nothing after the last CR LF is not a line")
        << QStringLiteral("a\r\n") << QString() << 1 << QStringLiteral("a\r\n");
    QTest::newRow("count zero") << QStringLiteral("a\r\n") << QStringLiteral("a") << 0 << QStringLiteral("a\r\n");
    QTest::newRow("title absent") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("c") << 1
                                  << QStringLiteral("a\r\nb\r\n");
}

void TestRecords::removeIndexLines()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QString, after);
    records::removeIndexLines(text, title, count);
    QCOMPARE(text, after);
}

// Each row gives a title, a picture, and the bytes codec::encode should produce for the record
// text.
void TestRecords::recordText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("one line") << QStringLiteral("a") << QStringLiteral("A")
                              << QByteArray("[MojieName=a]\r\nA\r\n[END]\r\n");
    QTest::newRow("several lines, Japanese")
        << QStringLiteral("やる夫") << QStringLiteral("　∧＿∧\r\n（ ´∀｀）")
        << test::sjis(QStringLiteral("[MojieName=やる夫]\r\n　∧＿∧\r\n（ ´∀｀）\r\n[END]\r\n"));
    // An empty picture still gets its own CR LF, giving an empty line before "[END]".
    QTest::newRow("empty picture") << QStringLiteral("e") << QString() << QByteArray("[MojieName=e]\r\n\r\n[END]\r\n");
}

// Checks that recordText writes the picture with one CR LF added, framed by marker and "[END]".
// Appended after another record, it must be found again by lookupReference and listed last by
// markerTitles.
void TestRecords::recordText()
{
    QFETCH(QString, title);
    QFETCH(QString, picture);
    QFETCH(QByteArray, bytes);
    const QString text = records::recordText(title, picture);
    QCOMPARE(codec::encode(text).bytes, bytes);

    // What is appended is found again, after whatever stood before it.
    const QString buffer = record(QStringLiteral("x"), QStringLiteral("X\r\n")) + text;
    QCOMPARE(records::bodyOf(buffer, records::lookupReference(buffer, title)), picture + QStringLiteral("\r\n"));
    QCOMPARE(records::markerTitles(buffer).last(), title);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
