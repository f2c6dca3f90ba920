// MLT and AST template files: every variant found in the wild reads as its
// pages and writes back to the same text, and the real files do too.
#include "core/codec.h"
#include "core/encoding.h"
#include "store/templates.h"
#include "testsupport_core.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace kurvel;
using namespace kurvel::test;
using namespace Qt::StringLiterals;
using templates::Page;

namespace {

// Exercises the template parser and both writers through Qt Test's data-driven rows. Each parse
// case starts from CP932 bytes, decodes them, and parses them into pages, an AST flag and a
// final-line-end flag. It then checks that write gives back the decoded text and that encoding
// gives back the bytes. A brute-force pass sends every short string built from line ends and
// marker pieces through parse and write. Other cases check the canonical writers' exact text,
// heading detection on single pages, and real corpus files against their page counts, headings and
// bytes. The helpers split page lists into parallel name and text lists and join them back.
QStringList namesOf(const QList<Page> &pages)
{
    QStringList names;
    for (const Page &p : pages)
        names << p.name;
    return names;
}
QStringList textsOf(const QList<Page> &pages)
{
    QStringList texts;
    for (const Page &p : pages)
        texts << p.text;
    return texts;
}
// One page per text; names.value(i) gives an empty name when names is shorter, so the number of
// texts alone sets the number of pages.
QList<Page> pagesOf(const QStringList &names, const QStringList &texts)
{
    QList<Page> pages;
    for (qsizetype i = 0; i < texts.size(); ++i)
        pages.append({names.value(i), texts.at(i)});
    return pages;
}

} // namespace

// Each *_data slot fills the table that the slot of the same name reads, once per row.
class TestTemplates : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void roundTripEveryShortText();
    void canonical_data();
    void canonical();
    void heading_data();
    void heading();
    void corpus_data();
    void corpus();
};

void TestTemplates::parse_data()
{
    QTest::addColumn<QByteArray>("file"); // CP932
    QTest::addColumn<bool>("ast");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("finalLineEnd");

    const QStringList none;
    // MLT rows expect one empty name per page, since only AST headers carry names; the text is
    // passed through sjis so each row starts from bytes.
    const auto mlt = [](const char *row, const QString &text, const QStringList &texts, bool finalLineEnd) {
        QTest::newRow(row) << sjis(text) << false << QStringList(texts.size(), QString()) << texts << finalLineEnd;
    };
    const auto ast
        = [](const char *row, const QString &text, const QStringList &names, const QStringList &texts,
              bool finalLineEnd) { QTest::newRow(row) << sjis(text) << true << names << texts << finalLineEnd; };

    // An empty file is no pages at all, not one empty page, so it differs from a file of one line
    // end.
    QTest::newRow("empty file") << QByteArray() << false << none << none << false;
    mlt("MLT as written",
        QStringLiteral("最終更新日　2010/01/01\r\n[SPLIT]\r\n【大群でお断りします】\r\n[SPLIT]\r\n  ∧＿∧\r\n（´∀｀）"),
        {QStringLiteral("最終更新日　2010/01/01"), QStringLiteral("【大群でお断りします】"),
            QStringLiteral("  ∧＿∧\r\n（´∀｀）")},
        false);
    // The single line end after the last page is held by finalLineEnd, not by the page, so the
    // page text has no trailing CR LF.
    mlt("MLT with CR LF after the last page", QStringLiteral("a\r\n[SPLIT]\r\nｷﾀ━\r\n"),
        {QStringLiteral("a"), QStringLiteral("ｷﾀ━")}, true);
    // A separator on the last line still opens a page, which is empty.
    mlt("MLT ending with a separator", QStringLiteral("a\r\n[SPLIT]"), {QStringLiteral("a"), QString()}, false);
    mlt("MLT ending with a separator and CR LF", QStringLiteral("a\r\n[SPLIT]\r\n"), {QStringLiteral("a"), QString()},
        true);
    mlt("MLT starting with a separator", QStringLiteral("[SPLIT]\r\nb"), {QString(), QStringLiteral("b")}, false);
    // A lone separator has an empty page on each side.
    mlt("MLT of a separator alone", QStringLiteral("[SPLIT]"), {QString(), QString()}, false);
    mlt("MLT with two separators in a row", QStringLiteral("a\r\n[SPLIT]\r\n[SPLIT]\r\nb"),
        {QStringLiteral("a"), QString(), QStringLiteral("b")}, false);
    // This gives the same pages as two separators in a row, yet write must restore the empty line,
    // so the parsed result has to tell the two forms apart.
    mlt("MLT with a page of one empty line", QStringLiteral("a\r\n[SPLIT]\r\n\r\n[SPLIT]\r\nb"),
        {QStringLiteral("a"), QString(), QStringLiteral("b")}, false);
    // Only the line end right before a separator belongs to it: of the two CR LF before [SPLIT],
    // the first stays in the page, giving a\r\n\r\nb\r\n. The line end after the separator is its
    // own too, so the next page keeps only the empty line that follows it.
    mlt("MLT pages with empty lines inside and at the end", QStringLiteral("a\r\n\r\nb\r\n\r\n[SPLIT]\r\n\r\nc"),
        {QStringLiteral("a\r\n\r\nb\r\n"), QStringLiteral("\r\nc")}, false);
    // One line end alone is a single empty page with finalLineEnd set, unlike the empty file.
    mlt("MLT of one line end", QStringLiteral("\r\n"), {QString()}, true);
    mlt("MLT with LF alone", QStringLiteral("a\nb\n[SPLIT]\nc\n"), {QStringLiteral("a\nb"), QStringLiteral("c")}, true);
    // A separator counts only when it is its whole line and in upper case; a space before or
    // after, other text, or lower case leaves it as page text.
    mlt("MLT with [SPLIT] not alone on its line", QStringLiteral("a [SPLIT]\r\n[SPLIT] \r\n[SPLIT]x\r\n[split]"),
        {QStringLiteral("a [SPLIT]\r\n[SPLIT] \r\n[SPLIT]x\r\n[split]")}, false);
    // Trailing half-width and ideographic spaces stay in the page.
    mlt("MLT with trailing spaces", QStringLiteral("ｿ  \r\n[SPLIT]\r\n　"),
        {QStringLiteral("ｿ  "), QStringLiteral("　")}, false);
    // Numeric references are kept as written, even a malformed one like &#;.
    mlt("MLT with numeric references", QStringLiteral("&#8202;|&#x200A;\r\n[SPLIT]\r\n&#X2005;&#;"),
        {QStringLiteral("&#8202;|&#x200A;"), QStringLiteral("&#X2005;&#;")}, false);
    // The first line end is the file's; a separator ended by another one is text.
    mlt("MLT in CR LF with a separator ended by LF", QStringLiteral("a\r\n[SPLIT]\nb\r\n[SPLIT]\r\nc"),
        {QStringLiteral("a\r\n[SPLIT]\nb"), QStringLiteral("c")}, false);
    mlt("MLT in LF with a separator ended by CR LF", QStringLiteral("a\n[SPLIT]\r\nb\n[SPLIT]\nc"),
        {QStringLiteral("a\n[SPLIT]\r\nb"), QStringLiteral("c")}, false);
    // A header line that is not first leaves the file MLT, and the line stays as text.
    mlt("MLT with a header line not at the start", QStringLiteral("a\r\n[AA][x]\r\nb"),
        {QStringLiteral("a\r\n[AA][x]\r\nb")}, false);

    // Each [AA][name] line opens a page whose text runs to the next header; the name may be empty.
    ast("AST as written", QStringLiteral("[AA][猫]\r\n ∧∧\r\n(ﾟーﾟ)\r\n[AA][]\r\n&#x200A;ｂ"),
        {QStringLiteral("猫"), QString()}, {QStringLiteral(" ∧∧\r\n(ﾟーﾟ)"), QStringLiteral("&#x200A;ｂ")}, false);
    ast("AST with CR LF after the last page", QStringLiteral("[AA][0]\r\na\r\n[AA][！]\r\nb\r\n"),
        {QStringLiteral("0"), QStringLiteral("！")}, {QStringLiteral("a"), QStringLiteral("b")}, true);
    // In AST files [SPLIT] is ordinary text.
    ast("AST with a [SPLIT] line in a page", QStringLiteral("[AA][a]\r\nx\r\n[SPLIT]\r\ny\r\n[AA][b]\r\nz"),
        {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x\r\n[SPLIT]\r\ny"), QStringLiteral("z")}, false);
    // The name is everything between [AA][ and the final ], so [AA][a]b]] names the page a]b] and
    // [AA][[c] names it [c.
    ast("AST name with ]", QStringLiteral("[AA][a]b]]\r\nx\r\n[AA][[c]\r\ny"),
        {QStringLiteral("a]b]"), QStringLiteral("[c")}, {QStringLiteral("x"), QStringLiteral("y")}, false);
    // A header right after a header gives an empty page with no line at all; the next row gives
    // the same pages from one empty line, and write must tell them apart.
    ast("AST header right after a header", QStringLiteral("[AA][a]\r\n[AA][b]\r\ny"),
        {QStringLiteral("a"), QStringLiteral("b")}, {QString(), QStringLiteral("y")}, false);
    ast("AST page of one empty line", QStringLiteral("[AA][a]\r\n\r\n[AA][b]\r\ny"),
        {QStringLiteral("a"), QStringLiteral("b")}, {QString(), QStringLiteral("y")}, false);
    ast("AST page with empty lines at its end", QStringLiteral("[AA][a]\r\nx\r\n\r\n\r\n[AA][b]\r\ny"),
        {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x\r\n\r\n"), QStringLiteral("y")}, false);
    // A header with nothing after it is one page with empty text.
    ast("AST of a header alone", QStringLiteral("[AA][a]"), {QStringLiteral("a")}, {QString()}, false);
    ast("AST of a header and CR LF", QStringLiteral("[AA][a]\r\n"), {QStringLiteral("a")}, {QString()}, true);
    ast("AST with LF alone", QStringLiteral("[AA][a]\nx\n[AA][b]\ny\n"), {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("x"), QStringLiteral("y")}, true);
    // A header must start the line with [AA][ and end it with ]: a missing bracket, a leading
    // space or a trailing space makes the line text of the current page.
    ast("AST with lines that are no header", QStringLiteral("[AA][a]\r\n[AA]b\r\n [AA][c]\r\n[AA][d] \r\n[AA][e"),
        {QStringLiteral("a")}, {QStringLiteral("[AA]b\r\n [AA][c]\r\n[AA][d] \r\n[AA][e")}, false);
    // Here the first line starts with [AA] but is no header, yet the file reads as AST, and the
    // lines before the first header form a page with an empty name. Compare the MLT row whose
    // header comes second.
    ast("AST whose first line is no header", QStringLiteral("[AA]x\r\ny\r\n[AA][b]\r\nz"),
        {QString(), QStringLiteral("b")}, {QStringLiteral("[AA]x\r\ny"), QStringLiteral("z")}, false);
}

// Checks both directions: the text must parse to the expected pages and flags, and write and
// encode must give back the exact bytes.
void TestTemplates::parse()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ast);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(bool, finalLineEnd);

    // The encoding is detected, not assumed, so each row also checks that the sjis bytes are seen
    // as CP932; the empty file decodes to an empty string.
    const QString text = encoding::decode(file, encoding::detect(file));
    const templates::Parsed parsed = templates::parse(text);
    QCOMPARE(parsed.ast, ast);
    QCOMPARE(textsOf(parsed.pages), texts);
    QCOMPARE(namesOf(parsed.pages), names);
    QCOMPARE(parsed.finalLineEnd, finalLineEnd);
    const QString written = templates::write(parsed);
    QCOMPARE(written, text);
    QCOMPARE(codec::encode(written).bytes, file);
}

void TestTemplates::roundTripEveryShortText()
{
    // Every text of up to five of these pieces: each line end, each marker
    // whole, cut or run into other text, in every order.
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
        QStringLiteral("[SPLIT]"), QStringLiteral("[AA]"), QStringLiteral("[AA]["), QStringLiteral("]"),
        QStringLiteral("[AA][x]")};
    // Digits count in base pieces.size(), lowest position first, and each value picks one piece
    // per position.
    QList<qsizetype> digits;
    int texts = 0;
    for (int length = 0; length <= 5; ++length) {
        digits.fill(0, length);
        while (true) {
            QString text;
            for (const qsizetype d : std::as_const(digits))
                text += pieces.at(d);
            const QString written = templates::write(templates::parse(text));
            // Percent-encoding the Latin-1 form makes CR, LF and brackets readable in the failure
            // message; every piece is ASCII, so nothing is lost.
            if (written != text)
                QFAIL(qPrintable(QStringLiteral("%1 written back as %2")
                                     .arg(QString::fromLatin1(text.toLatin1().toPercentEncoding()),
                                         QString::fromLatin1(written.toLatin1().toPercentEncoding()))));
            ++texts;
            // Odometer step: a digit that reaches 9 wraps to 0 and carries to the next. When the
            // carry runs past the last position, every sequence of this length is done. For length
            // 0 the empty text is tried once, then i equals length at once.
            qsizetype i = 0;
            while (i < length && ++digits[i] == pieces.size())
                digits[i++] = 0;
            if (i == length)
                break;
        }
    }
    // 9 to the powers 0 through 5, 66430 texts in all, which matches the number of sequences the
    // odometer should visit.
    QCOMPARE(texts, 1 + 9 + 81 + 729 + 6561 + 59049);
}

// Each row gives the pages and the exact text the canonical writer must produce. MLT joins page
// texts with CR LF, [SPLIT], CR LF. AST writes [AA][name] and CR LF before each text and joins the
// pages with CR LF. Neither adds a line end after the last page.
void TestTemplates::canonical_data()
{
    QTest::addColumn<bool>("ast");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("file");

    const QStringList none;
    // No pages write an empty string, the same as the empty-file parse row.
    QTest::newRow("MLT, no page") << false << none << none << QString();
    QTest::newRow("MLT, one page") << false << none << QStringList {QStringLiteral("a\r\nb")}
                                   << QStringLiteral("a\r\nb");
    QTest::newRow("MLT, three pages")
        << false << none
        << QStringList {QStringLiteral("最終更新日　2010/01/01"), QStringLiteral("【幽霊】"),
               QStringLiteral(" ∧∧\r\n(ﾟーﾟ)")}
        << QStringLiteral("最終更新日　2010/01/01\r\n[SPLIT]\r\n【幽霊】\r\n[SPLIT]\r\n ∧∧\r\n(ﾟーﾟ)");
    // Joining gives the leading CR LF: "" + sep + "" + sep + "c".
    QTest::newRow("MLT, empty pages") << false << none << QStringList {QString(), QString(), QStringLiteral("c")}
                                      << QStringLiteral("\r\n[SPLIT]\r\n\r\n[SPLIT]\r\nc");
    QTest::newRow("MLT, empty last page")
        << false << none << QStringList {QStringLiteral("a"), QString()} << QStringLiteral("a\r\n[SPLIT]\r\n");
    QTest::newRow("MLT, page with an empty line at its end")
        << false << none << QStringList {QStringLiteral("a\r\n"), QStringLiteral("b")}
        << QStringLiteral("a\r\n\r\n[SPLIT]\r\nb");
    QTest::newRow("AST, names empty, with ] and [SPLIT]")
        << true << QStringList {QString(), QStringLiteral("a]b"), QStringLiteral("[SPLIT]")}
        << QStringList {QStringLiteral("x"), QStringLiteral("y\r\n[SPLIT]\r\nz"), QStringLiteral("&#8202;")}
        << QStringLiteral("[AA][]\r\nx\r\n[AA][a]b]\r\ny\r\n[SPLIT]\r\nz\r\n[AA][[SPLIT]]\r\n&#8202;");
    // Each empty page still leaves its header's CR LF, so "[AA][a]\r\n" + "" + "\r\n" +
    // "[AA][b]\r\n" + "".
    QTest::newRow("AST, empty pages") << true << QStringList {QStringLiteral("a"), QStringLiteral("b")}
                                      << QStringList {QString(), QString()}
                                      << QStringLiteral("[AA][a]\r\n\r\n[AA][b]\r\n");
}

void TestTemplates::canonical()
{
    QFETCH(bool, ast);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(QString, file);

    // MLT rows use empty names because the MLT writer has nowhere to store them and parse returns
    // empty names, so the page comparison below would fail otherwise.
    const QList<Page> pages = pagesOf(ast ? names : QStringList(texts.size(), QString()), texts);
    const QString written = ast ? templates::writeAst(pages) : templates::writeMlt(pages);
    QCOMPARE(written, file);
    const templates::Parsed parsed = templates::parse(written);
    QCOMPARE(parsed.pages, pages);
    // write on the reparsed result must agree with the canonical writer byte for byte.
    QCOMPARE(templates::write(parsed), file);
}

// Rows mark where isHeading changes its answer: the number of lines, the length of a line, and
// titles in 【】 against art and kaomoji.
void TestTemplates::heading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("heading");

    QTest::newRow("bracketed title") << QStringLiteral("【大群でお断りします】") << true;
    QTest::newRow("two lines") << QStringLiteral("【幽霊＆悪霊】\r\n（小さめ）") << true;
    QTest::newRow("two lines, LF") << QStringLiteral("【幽霊】\nその２") << true;
    // Leading ideographic spaces, trailing spaces and a final line end still leave a heading.
    QTest::newRow("centred, trailing spaces and a line end") << QStringLiteral("　　【ミニ】  　\r\n") << true;
    // Trailing spaces are left out of the length: 30 あ plus 5 ideographic spaces is 35 characters
    // and still a heading. Leading spaces count, so 25 ideographic spaces and 6 other characters
    // make 31 and fail.
    QTest::newRow("30 characters and trailing spaces") << QString(QString(30, u'あ') + QString(5, u'　')) << true;
    QTest::newRow("indented to 31 characters") << QString(QString(25, u'　') + u"ﾑｲ/}介s") << false;
    QTest::newRow("art with numeric references") << QStringLiteral("&#x2009;λ､&#8202;&#x200A;") << false;
    QTest::newRow("title between numeric references") << QStringLiteral("&#8202;【幽霊】&#x200A;") << true;
    QTest::newRow("half-width brackets") << QStringLiteral("【UE[ユイ]】") << true;
    // 【, 28 あ and 】 make 30 characters and pass; with 29 あ the line is 31 and fails.
    QTest::newRow("30 characters") << QStringLiteral("【%1】").arg(QString(28, u'あ')) << true;
    QTest::newRow("31 characters") << QStringLiteral("【%1】").arg(QString(29, u'あ')) << false;
    QTest::newRow("three lines") << QStringLiteral("【a】\r\nb\r\nc") << false;
    // The empty line between counts as a line, so this is three lines and fails like the row
    // above.
    QTest::newRow("two lines and an empty one between") << QStringLiteral("【a】\r\n\r\nb") << false;
    QTest::newRow("date page") << QStringLiteral("最終更新日　2010/01/01") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces and line ends") << QStringLiteral("　 \r\n ") << false;
    QTest::newRow("one-line kaomoji") << QStringLiteral("(：-i )") << false;
    QTest::newRow("one-line art with kana") << QStringLiteral("ｷﾀ━━━(ﾟ∀ﾟ)━━━!!") << false;
    QTest::newRow("two-line picture") << QStringLiteral(" ∧＿∧\r\n（´∀｀）") << false;
    QTest::newRow("one-character title") << QStringLiteral("【猫】") << true;
    QTest::newRow("kaomoji, eyes of modifier letters") << QStringLiteral("(ﾟ∀ﾟ)") << false;
    QTest::newRow("kaomoji with a Greek letter") << QStringLiteral("(´・ω・｀)") << false;
    QTest::newRow("a letter and a mark") << QStringLiteral("λ､") << false;
}

void TestTemplates::heading()
{
    QFETCH(QString, text);
    QFETCH(bool, heading);
    // The page name is empty, so only the text decides.
    QCOMPARE(templates::isHeading({QString(), text}), heading);
}

void TestTemplates::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("finalLineEnd");
    QTest::addColumn<int>("bare"); // pages without a line: a header right after a header
    QTest::addColumn<QStringList>("headings"); // as the corpus notes name them

    // As the corpus notes count them.
    const auto row = [](const QString &path, int pages, bool finalLineEnd, const QStringList &headings, int bare = 0) {
        QTest::newRow(qPrintable(path)) << path << pages << finalLineEnd << bare << headings;
    };
    // Paths are relative to the mlt folder in the corpus directory.
    const QString y = QStringLiteral("2ch/やる夫スレオリジナル/");
    row(y + u"やる夫スレオリジナルその他.mlt", 5, true,
        {QStringLiteral("【さおりちゃん】"), QStringLiteral("【多分ニワトリ男】")});
    row(y + u"冷奴（クールガイ）.mlt", 9, true, {QStringLiteral("【冷奴（クールガイ）】")});
    row(y + u"クシナ.mlt", 6, true, {});
    row(y + u"マンドラゴラ.mlt", 38, true, {});
    row(y + u"ロボット.mlt", 9, true, {QStringLiteral("【作業用ロボット】")});
    row(y + u"劫咲八重火.mlt", 9, true, {QStringLiteral("【劫咲八重火（おびやざき　やえか）】")});
    row(y + u"白道　豊月.mlt", 7, true, {});
    row(y + u"UE[ユイ].mlt", 10, true, {QStringLiteral("【UE[ユイ]】")});
    row(QStringLiteral("2ch/やる夫派生/できない夫/できない夫09（小型）.mlt"), 61, true,
        {QStringLiteral("【ちゅるや型】"), QStringLiteral("【縮小】"), QStringLiteral("【ミニ】"),
            QStringLiteral("【絡み】"), QStringLiteral("【一行】")});
    row(QStringLiteral("2ch/うるふ.mlt"), 82, true, {});
    // This file lacks a final CR LF, unlike the MLT files around it.
    row(y + u"物部愛子.mlt", 18, false, {QStringLiteral("【ハンマーあり】")});
    row(y + u"幽霊・悪霊.mlt", 324, true,
        {QStringLiteral("【幽霊】"), QStringLiteral("【悪霊】"), QStringLiteral("【幽霊＆悪霊】")});
    const QString o = QStringLiteral("OrinrinEditor/");
    row(o + u"package/Templates/UserItem.ast", 3, false, {});
    row(o + u"package/ひらがな.ast", 85, true, {});
    row(o + u"package/カタカナ.ast", 91, true, {});
    row(o + u"package/数字.ast", 10, false, {});
    row(o + u"package/説明書.ast", 36, false, {});
    // This is the only row with bare pages, six, so its canonical-writer check is skipped.
    row(o + u"old-00f87e6/package/説明書.ast", 36, true, {}, 6);
}

void TestTemplates::corpus()
{
    QFETCH(QString, path);
    QFETCH(int, pages);
    QFETCH(bool, finalLineEnd);
    QFETCH(int, bare);
    QFETCH(QStringList, headings);

    const QByteArray bytes = readBytes(corpusDir() + u"/mlt/" + path);
    // A missing or empty file fails with its path rather than as a parse mismatch.
    QVERIFY2(!bytes.isEmpty(), qPrintable(path));
    // All are CP932 with CR LF; nothing else is in the corpus.
    QCOMPARE(encoding::detect(bytes), encoding::Kind::Cp932);
    const QString text = encoding::decode(bytes, encoding::Kind::Cp932);

    const templates::Parsed parsed = templates::parse(text);
    // The parser must call a file AST exactly when its extension is .ast.
    QCOMPARE(parsed.ast, path.endsWith(u".ast"));
    QCOMPARE(parsed.pages.size(), pages);
    QCOMPARE(parsed.finalLineEnd, finalLineEnd);
    QCOMPARE(parsed.lineEnd, QStringLiteral("\r\n"));
    QCOMPARE(parsed.bare.size(), bare);
    QCOMPARE(templates::write(parsed), text);

    QStringList found;
    // Headings are collected in page order and trimmed of surrounding spaces and line ends before
    // the comparison.
    for (const Page &page : parsed.pages) {
        if (templates::isHeading(page))
            found << page.text.trimmed();
    }
    QCOMPARE(found, headings);
    // A first page that starts with 最終更新日 must not count as a heading, matching the date-page row
    // above.
    if (parsed.pages.constFirst().text.startsWith(u"最終更新日"))
        QVERIFY(!templates::isHeading(parsed.pages.constFirst()));
    qInfo("%s: %lld pages, %lld headings%s%s", qPrintable(path), qlonglong(parsed.pages.size()),
        qlonglong(found.size()), finalLineEnd ? ", CR LF after the last page" : "",
        found.isEmpty() ? "" : qPrintable(u": "_s + found.join(u' ')));
    // The canonical writer gives the file's bytes, less its final line end,
    // unless it has headers right after headers: it writes an empty page as
    // one empty line.
    if (bare > 0)
        return;
    // MLT files that end in CR LF give their bytes less the last two, since the canonical writer
    // adds no final line end.
    const QString canonical = parsed.ast ? templates::writeAst(parsed.pages) : templates::writeMlt(parsed.pages);
    const codec::Encoded encoded = codec::encode(canonical);
    // Every character must encode in the target encoding, or the byte comparison below would mean
    // nothing.
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.bytes, finalLineEnd ? bytes.chopped(2) : bytes);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
