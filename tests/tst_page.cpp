/*
 * Tests for the preview page, from the bytes it is built of to how it is shown. pageText assembles
 * a fixed board-style frame: Head, the title, PostHeader, the body with each CR LF pair turned
 * into <BR>, Tail and a final CR LF. pageBytes gives the same page in CP932, with characters CP932
 * cannot hold written as numeric references. The main window's BrowserView, and switching
 * sstPreview to index 1, write that page to temp.htm in the program folder and show it in
 * wbrPreview. WebPreview::Navigate loads such a file, picking its charset from a byte order mark
 * or a declaration and falling back to CP932.
 */
#include "core/aplMain.h"
#include "core/codec.h"
#include "preview/page.h"
#include "testsupport.h"
#include "ui/WebPreview.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using kurvel::test::readBytes;
using kurvel::test::sjis;
using kurvel::test::writeBytes;

namespace {

// The page's fixed pieces, as a board shows them.
const QString Head = QStringLiteral(
    "<HTML><HEAD><TITLE>2chシミュレータ</TITLE></HEAD><BODY bgcolor=#efefef><NOBR><P><FONT size=+1 color=red>");
// Sits between the title and the body, and ends in <DD>, where the body begins.
const QString PostHeader = QStringLiteral(
    "</FONT></P><DL><DT>1 名前：<FONT color=forestgreen><B> 名無しさん </B></FONT> 投稿日：2001/01/13(金) 09:16<DD>");
const QString Tail = QStringLiteral("</P></NOBR>");

// Builds the page exactly as pageText is expected to, then encodes it with sjis. For example,
// title "T" and body "ab" give Head + "T" + PostHeader + "ab</P></NOBR>\r\n" as CP932 bytes.
QByteArray expectedPage(const QString &title, const QString &body)
{
    return sjis(Head + title + PostHeader + body + Tail + QStringLiteral("\r\n"));
}

} // namespace

// Each _data slot supplies rows to the slot of the same name, which reads them with QFETCH.
class TestPage : public QObject
{
    Q_OBJECT
private slots:
    void piecesAreTheBoardsOwn();
    void pageBytes_data();
    void pageBytes();
    void browserViewWritesThePageAndShowsIt_data();
    void browserViewWritesThePageAndShowsIt();
    void switchBeforeAnyLookup();
    void unencodableCharactersBecomeReferences();
    void escapesAmongUnencodableCharacters_data();
    void escapesAmongUnencodableCharacters();
    void everyCharacterGivesAPage();
    void navigate_data();
    void navigate();
    void navigateAboutBlankClears();
};

// The check is on raw bytes, not on decoded text, so a page written in UTF-8 would fail here even
// if it decoded to the same characters.
void TestPage::piecesAreTheBoardsOwn()
{
    // CP932 on disk, not UTF-8: "名前：" and the half-width "(金)" as the board writes them.
    const QByteArray page = kurvel::preview::pageBytes(QStringLiteral("ab"), QStringLiteral("T"));
    QVERIFY(page.contains(QByteArray("1 \x96\xBC\x91\x4F\x81\x46<FONT")));
    QVERIFY(page.contains(QByteArray("2001/01/13(\x8B\xE0) 09:16<DD>ab</P></NOBR>\r\n")));
    QVERIFY(page.startsWith("<HTML><HEAD><TITLE>2ch\x83\x56\x83\x7E\x83\x85\x83\x8C\x81\x5B\x83\x5E</TITLE>"));
}

void TestPage::pageBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    // Only a CR directly followed by LF becomes <BR>. For "a\r\r\nb" the first CR has no LF after
    // it and stays, then "\r\n" becomes <BR>, which gives "a\r<BR>b".
    QTest::newRow("two lines ab and cd, title T")
        << QStringLiteral("ab\r\ncd") << QStringLiteral("T") << QStringLiteral("ab<BR>cd");
    QTest::newRow("empty text: header straight into the tail") << QString() << QStringLiteral("T") << QString();
    QTest::newRow("text ending in CR LF ends in <BR>")
        << QStringLiteral("ab\r\ncd\r\n") << QStringLiteral("T") << QStringLiteral("ab<BR>cd<BR>");
    QTest::newRow("empty line gives two <BR> in a row")
        << QStringLiteral("ab\r\n\r\ncd") << QStringLiteral("T") << QStringLiteral("ab<BR><BR>cd");
    QTest::newRow("lone LF kept") << QStringLiteral("a\nb") << QStringLiteral("T") << QStringLiteral("a\nb");
    QTest::newRow("lone CR kept") << QStringLiteral("a\rb") << QStringLiteral("T") << QStringLiteral("a\rb");
    QTest::newRow("CR before a CR LF kept")
        << QStringLiteral("a\r\r\nb") << QStringLiteral("T") << QStringLiteral("a\r<BR>b");
    QTest::newRow("LF CR is no pair") << QStringLiteral("a\n\rb") << QStringLiteral("T") << QStringLiteral("a\n\rb");
    // The text is not escaped: tags and entities already in it reach the page as they are.
    QTest::newRow("markup and entities in the text pass unchanged") << QStringLiteral(
        "<b>&amp;\"'</b>\r\n&#x200A;&lt;") << QStringLiteral("T") << QStringLiteral("<b>&amp;\"'</b><BR>&#x200A;&lt;");
    // The title goes in verbatim, CR LF included, and only the body "x" is changed.
    QTest::newRow("markup in the title, no CR LF replacement there")
        << QStringLiteral("x") << QStringLiteral("<I>猫&amp;</I>\r\n犬") << QStringLiteral("x");
    QTest::newRow("empty title") << QStringLiteral("ab") << QString() << QStringLiteral("ab");
    QTest::newRow("picture in full and half width")
        << QStringLiteral("　∧＿∧\r\n（　´∀｀）ｱﾋｬ～") << QStringLiteral("モナー")
        << QStringLiteral("　∧＿∧<BR>（　´∀｀）ｱﾋｬ～");
}

void TestPage::pageBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, body);
    // Both the string and the encoded bytes are compared, so a failure shows whether the assembly
    // or the encoding went wrong.
    QCOMPARE(kurvel::preview::pageText(text, title), Head + title + PostHeader + body + Tail + QStringLiteral("\r\n"));
    QCOMPARE(kurvel::preview::pageBytes(text, title), expectedPage(title, body));
}

void TestPage::browserViewWritesThePageAndShowsIt_data()
{
    // The same rows as pageBytes, so the written file must match the pure function's output for
    // every case.
    pageBytes_data();
}

void TestPage::browserViewWritesThePageAndShowsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, body);
    kurvel::test::Sandbox box;
    auto w = box.openMain();
    const QString page = box.appDir() + QStringLiteral("temp.htm");
    // A longer page from before must not leave its end behind.
    writeBytes(page, QByteArray(4096, 'x'));

    // The whole file is compared, so the page must replace the 4096 bytes rather than overwrite
    // only their start.
    QVERIFY(w->BrowserView(text, title));
    QCOMPARE(readBytes(page), expectedPage(title, body));
    QCOMPARE(w->wbrPreview->location(), page);
    // Exactly two files: writing the page leaves nothing beside temp.htm.
    QVERIFY(QDir(box.appDir()).entryList(QDir::Files | QDir::Hidden).size() == 2); // tree.txt, temp.htm
}

void TestPage::switchBeforeAnyLookup()
{
    kurvel::test::Sandbox box;
    auto w = box.openMain();
    QVERIFY(w->CurrentTitle.isEmpty());
    // Switching to index 1 writes the page from the text box; with nothing typed and no lookup
    // yet, both the title and the body are empty.
    w->sstPreview->setCurrentIndex(1);
    QCOMPARE(readBytes(box.appDir() + QStringLiteral("temp.htm")), expectedPage(QString(), QString()));

    // What the text box holds, typed by the user, goes into the page under the empty title.
    w->sstPreview->setCurrentIndex(0);
    // Unlike a lone LF passed to pageBytes, the LF typed here ends up as <BR>, so the switch turns
    // the box's line ends into breaks before the page is built.
    w->txtPreview->setPlainText(QStringLiteral("<p>手書き\nです"));
    w->sstPreview->setCurrentIndex(1);
    QCOMPARE(readBytes(box.appDir() + QStringLiteral("temp.htm")),
        expectedPage(QString(), QStringLiteral("<p>手書き<BR>です")));
}

void TestPage::unencodableCharactersBecomeReferences()
{
    // The preview box takes any text; the page still gets written and shows it.
    const QString text = QStringLiteral("雪☃\r\n") + QString::fromUcs4(U"\U0001F431");
    // The snowman U+2603 becomes &#9731;, and the cat U+1F431 becomes one reference, &#128049;,
    // not one for each half of its surrogate pair.
    QCOMPARE(kurvel::preview::pageBytes(text, QStringLiteral("☃")),
        expectedPage(QStringLiteral("&#9731;"), QStringLiteral("雪&#9731;<BR>&#128049;")));

    kurvel::test::Sandbox box;
    auto w = box.openMain();
    QVERIFY(w->BrowserView(text, QStringLiteral("☃")));
    // The view decodes the references, so the shown text holds the characters themselves.
    QVERIFY(w->wbrPreview->toPlainText().contains(QStringLiteral("雪☃")));
    QVERIFY(w->wbrPreview->toPlainText().contains(QString::fromUcs4(U"\U0001F431")));
}

void TestPage::escapesAmongUnencodableCharacters_data()
{
    // A text read from a file can hold stray bytes (escaped, U+F780 + byte -
    // 0x80) beside characters typed into the preview box.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("page");
    const QString snow = QStringLiteral("☃");
    // The frame is pre-encoded, so each row can join raw bytes around the part under test.
    const QByteArray head = sjis(Head), post = sjis(PostHeader), tail = sjis(Tail + QStringLiteral("\r\n"));
    // 81 40 would read as an ideographic space.
    QTest::newRow("lead byte before @, then a snowman") << QChar(0xF781) + QStringLiteral("@")
            + snow << QStringLiteral("T") << head + "T" + post + "&#63361;@&#9731;" + tail;
    // 85 B1 is unassigned and reads back; B1 after the reference reads as ｱ.
    QTest::newRow("kana byte after a snowman") << QChar(0xF785) + snow + QChar(0xF7B1) << QStringLiteral("T")
                                               << head + "T" + post + "\x85&#9731;&#63409;" + tail;
    // The title is escaped the same way: 0xF7B1 becomes &#63409;, its own code point in decimal.
    QTest::newRow("kana byte in the title")
        << snow << QString(QChar(0xF7B1)) << head + "&#63409;" + post + "&#9731;" + tail;
}

void TestPage::escapesAmongUnencodableCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QByteArray, page);
    // Comparing hex dumps makes a failure show the differing bytes.
    QCOMPARE(kurvel::preview::pageBytes(text, title).toHex(' '), page.toHex(' '));
}

void TestPage::everyCharacterGivesAPage()
{
    // Whatever the text holds, after an escaped lead byte and before a
    // character to replace, the page is written, in full.
    for (int c = 0; c < 0x10000; ++c) {
        // Runs 65536 times, once for every UTF-16 code unit, lone surrogates and the escape range
        // included, each placed between an escaped lead byte and a snowman.
        const QString text = QString(QChar(0xF781)) + QChar(char16_t(c)) + QStringLiteral("☃");
        // The page is decoded back, so its frame can be compared as text.
        const QString page = kurvel::codec::decode(kurvel::preview::pageBytes(text, QStringLiteral("T")));
        // Only the frame is checked; the failure message gives the code unit as four hex digits
        // and the decoded length.
        if (!page.startsWith(Head + QStringLiteral("T") + PostHeader) || !page.endsWith(Tail + QStringLiteral("\r\n")))
            QFAIL(qPrintable(QStringLiteral("U+%1: %2 characters").arg(c, 4, 16, QLatin1Char('0')).arg(page.size())));
    }
}

void TestPage::navigate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    // A mix of half-width and full-width characters that comes out right only when the page is
    // decoded with the intended charset.
    const QString jp = QStringLiteral("ｱﾋｬ～　モナー＼");
    QTest::newRow("no charset: CP932") << sjis(QStringLiteral("<HTML><HEAD><TITLE>猫</TITLE></HEAD><BODY>") + jp)
                                       << QStringLiteral("猫") << jp;
    QTest::newRow("UTF-8 byte order mark wins")
        << QByteArray("\xEF\xBB\xBF") + (QStringLiteral("<HTML><HEAD><TITLE>猫</TITLE></HEAD><BODY>") + jp).toUtf8()
        << QStringLiteral("猫") << jp;
    QTest::newRow("meta charset wins")
        << (QStringLiteral("<HTML><HEAD><meta charset=\"utf-8\"><TITLE>猫</TITLE></HEAD><BODY>") + jp).toUtf8()
        << QStringLiteral("猫") << jp;
    QTest::newRow("http-equiv content type wins")
        << (QStringLiteral("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"
                           "<title>猫</title></head><body>")
               + jp)
               .toUtf8()
        << QStringLiteral("猫") << jp;
    QTest::newRow("declared Shift_JIS") << sjis(
        QStringLiteral("<html><head><meta charset=Shift_JIS><title>猫</title></head><body>") + jp)
                                        << QStringLiteral("猫") << jp;
    QTest::newRow("unknown charset falls back to CP932")
        << sjis(QStringLiteral("<html><head><meta charset=x-no-such><title>猫</title></head><body>") + jp)
        << QStringLiteral("猫") << jp;
    // A picture that talks about charsets is text, not a declaration.
    const QString talk = QStringLiteral("文字コードは charset=UTF-8 です");
    // The title argument goes into the red FONT line of the body, while the TITLE element stays
    // fixed. That is why the expected document title is the fixed one, and why the page is still
    // read as CP932.
    QTest::newRow("charset= in the picture's text is no declaration")
        << kurvel::preview::pageBytes(talk, QStringLiteral("文字化け")) << QStringLiteral("2chシミュレータ") << talk;
    // Pictures are aligned with spaces a browser never folds; ASCII runs it does fold.
    QTest::newRow("ideographic and hair spaces kept, ASCII runs folded")
        << kurvel::preview::pageBytes(QStringLiteral("　　∧＿∧\r\n&#x200A;|&#8201;|\u2009|  |"), QStringLiteral("　猫"))
        << QStringLiteral("2chシミュレータ")
        << QStringLiteral("　猫\n1 名前") + QChar(u'：')
            + QStringLiteral(" 名無しさん 投稿日：2001/01/13(金) 09:16\n　　∧＿∧\n\u200A|\u2009|\u2009| |");
    QTest::newRow("the program's own page")
        << kurvel::preview::pageBytes(QStringLiteral("　∧＿∧\r\n（　´∀｀）"), QStringLiteral("モナー"))
        << QStringLiteral("2chシミュレータ") << QStringLiteral("（　´∀｀）");
}

void TestPage::navigate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    // The folder and temp.htm are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("temp.htm"));
    writeBytes(page, bytes);

    WebPreview view;
    view.Navigate(page);
    // location reports the path exactly as it was passed to Navigate.
    QCOMPARE(view.location(), page);
    QCOMPARE(view.documentTitle(), title);
    // On failure, the whole shown text is printed.
    QVERIFY2(view.toPlainText().contains(shown), qPrintable(view.toPlainText()));
}

void TestPage::navigateAboutBlankClears()
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("temp.htm"));
    writeBytes(page, kurvel::preview::pageBytes(QStringLiteral("ab"), QStringLiteral("T")));
    WebPreview view;
    view.Navigate(page);
    QVERIFY(!view.toPlainText().isEmpty());

    // about:blank empties the view: no text and no title, and location becomes that string.
    view.Navigate(QStringLiteral("about:blank"));
    QCOMPARE(view.location(), QStringLiteral("about:blank"));
    QVERIFY(view.toPlainText().isEmpty());
    QVERIFY(view.documentTitle().isEmpty());
}

QTEST_MAIN(TestPage)
#include "tst_page.moc"
