// How the text and browser tabs draw a picture: every character with ink,
// whichever font it comes from, lines spaced as a board spaces them unless
// the settings say otherwise, and the text itself left as it was.
#include "core/aplMain.h"
#include "core/codec.h"
#include "preview/page.h"
#include "testsupport.h"
#include "ui/WebPreview.h"
#include "ui/forms.h"
#include "ui/frmMain.h"
#include "ui/frmSetting.h"
#include "ui/pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

using namespace kurvel;
using namespace kurvel::test;

namespace {

// CP932 row 13, NEC's own characters (87 40 to 87 9C), as the
// program reads them; codes with no character are left out.
QString necRow13()
{
    QString out;
    for (int trail = 0x40; trail <= 0x9C; ++trail) {
        const char bytes[] = {char(0x87), char(trail)};
        const QString c = codec::decode(QByteArrayView(bytes, 2));
        if (c.size() == 1 && (c.front().unicode() & 0xFF00) != codec::EscapeBase)
            out += c;
    }
    return out;
}

// Each character the 30 MB collection uses, once.
QString collectionCharacters()
{
    QFile file(corpusDir() + QStringLiteral("/big/mojidata.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<uint> seen = codec::decode(file.readAll()).toUcs4();
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    QString out;
    for (const char32_t c : std::as_const(seen))
        out += QString::fromUcs4(&c, 1);
    return out;
}

// One character a line, spaces (CR and LF among them) left out: they draw nothing anywhere.
QString oneALine(const QString &characters)
{
    QStringList lines;
    for (const char32_t c : characters.toUcs4())
        if (!QChar::isSpace(c))
            lines += QString::fromUcs4(&c, 1);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The text as a board shows it: its own markup characters as references.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// The characters of the document whose glyphs, as laid out for the view,
// leave no ink: an empty outline in the font the layout took for them.
QString blankCharacters(QTextDocument *doc)
{
    QString blank;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        doc->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout *layout = block.layout();
        const QString text = block.text();
        for (int i = 0; i < text.size();) {
            const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString c = text.mid(i, length);
            const int at = i;
            i += length;
            if (QChar::isSpace(c.toUcs4().front()))
                continue;
            bool ink = false;
            const QTextLine line = layout->lineForTextPosition(at);
            for (const QGlyphRun &run : line.isValid() ? line.glyphRuns(at, length) : QList<QGlyphRun>())
                for (const quint32 glyph : run.glyphIndexes())
                    ink = ink || !run.rawFont().pathForGlyph(glyph).isEmpty();
            if (!ink && !blank.contains(c))
                blank += c;
        }
    }
    return blank;
}

// A picture of 40 lines, as boards show them: 18 px a line there, 720 px in
// all. No spaces: a bare QTextBrowser would fold them.
constexpr int PictureLines = 40;
QString fortyLines()
{
    QString out;
    for (int i = 0; i < PictureLines; ++i)
        out += QStringLiteral("∧＿∧（´∀｀）ｵﾏｴﾓﾅｰ%1\r\n").arg(i);
    return out;
}

// From the top of the picture's first line to the top of its last, as the
// view laid it out: a block a line in the text box, one block of lines on
// the board's page.
qreal firstToLast(QTextDocument *doc, const QString &picture)
{
    const QString firstLine = picture.section(QStringLiteral("\r\n"), 0, 0);
    const QTextCursor found = doc->find(firstLine);
    if (found.isNull())
        return -1;
    QTextBlock block = found.block();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->blockBoundingRect(block);
    const QTextLine first = block.layout()->lineForTextPosition(found.selectionStart() - block.position());
    if (block.layout()->lineCount() >= first.lineNumber() + PictureLines)
        return block.layout()->lineAt(first.lineNumber() + PictureLines - 1).y() - first.y();
    qreal height = 0;
    for (int i = 0; i < PictureLines - 1 && block.isValid(); ++i, block = block.next())
        height += layout->blockBoundingRect(block).height();
    return height;
}

// What the tab shows it with: board spacing, or the widget's own.
qreal shownFirstToLast(frmMain *w, int tab, const QString &picture)
{
    if (tab == 0) {
        w->setPreviewText(picture);
        return firstToLast(w->txtPreview->document(), picture);
    }
    if (!w->BrowserView(picture, QStringLiteral("T")))
        return -1;
    return firstToLast(w->wbrPreview->document(), picture);
}

// The same in a bare Qt widget with the picture font: how the tab spaced
// lines before it could space them as a board.
qreal qtFirstToLast(int tab, const QString &picture)
{
    if (tab == 0) {
        QPlainTextEdit box;
        box.setFont(forms::pictureFont());
        box.setPlainText(QString(picture).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return firstToLast(box.document(), picture);
    }
    QTextBrowser browser;
    browser.setLineWrapMode(QTextEdit::NoWrap);
    browser.setFont(forms::pictureFont());
    browser.setHtml(preview::pageText(picture, QStringLiteral("T")));
    return firstToLast(browser.document(), picture);
}

// Starts as the program does, the settings read from the store, with the
// sandbox's data folder.
std::unique_ptr<frmMain> openWithStore(Sandbox &box, const QByteArray &ini)
{
    writeBytes(box.settingsFile(), ini);
    settings::reopen();
    return box.openMain([] {
        const QString data = MojiePath;
        aplMain::LoadSettings();
        MojiePath = data;
    });
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void everyCharacterHasInk_data();
    void everyCharacterHasInk();
    void lineSpacing_data();
    void lineSpacing();
    void lineSpacingInTheDialog();
    void boardSpacingFollowsTheFontSize_data();
    void boardSpacingFollowsTheFontSize();
};

void TestDrawing::everyCharacterHasInk_data()
{
    QTest::addColumn<QString>("characters");
    QTest::addColumn<int>("tab");
    const QString nec = necRow13();
    // 87 40 to 87 9C hold 83 characters: ① to ⑳, Ⅰ to Ⅹ, ㍉ ... ∪.
    QCOMPARE(nec.size(), 83);
    const QString collection = collectionCharacters();
    QVERIFY2(collection.size() > 3000, qPrintable(corpusDir()));
    QTest::newRow("NEC's row 13, text tab") << nec << 0;
    QTest::newRow("NEC's row 13, browser tab") << nec << 1;
    QTest::newRow("the 30 MB collection's characters, text tab") << collection << 0;
    QTest::newRow("the 30 MB collection's characters, browser tab") << collection << 1;
}

void TestDrawing::everyCharacterHasInk()
{
    QFETCH(QString, characters);
    QFETCH(int, tab);
    Sandbox box;
    const auto w = box.openMain();
    const QString text = oneALine(characters);
    QTextDocument *doc = nullptr;
    if (tab == 0) {
        // Lone LFs: the text box's own text would come back with CR LF, so
        // a stand-in font that touched the text would show.
        const QString lf = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        w->setPreviewText(lf);
        doc = w->txtPreview->document();
        QCOMPARE(w->previewText(), lf);
        w->mnuAllCopy_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), lf);
        selectText(w->txtPreview, 0, int(lf.size()));
        w->mnuCopy_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    } else {
        const QString markup = escaped(text);
        QVERIFY(w->BrowserView(markup, QStringLiteral("T")));
        doc = w->wbrPreview->document();
        QCOMPARE(readBytes(box.appDir() + QStringLiteral("temp.htm")), preview::pageBytes(markup, QStringLiteral("T")));
        w->wbrPreview->selectAll();
        w->wbrPreview->copy();
        const QString lf = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QVERIFY(QGuiApplication::clipboard()->text().contains(lf));
    }
    const QString blank = blankCharacters(doc);
    QVERIFY2(blank.isEmpty(),
        qPrintable(QStringLiteral("%1 of %2 draw nothing: %3")
                       .arg(blank.size())
                       .arg(characters.size())
                       .arg(codec::describeCharacters(blank))));
}

void TestDrawing::lineSpacing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("board");
    for (const int tab : {0, 1}) {
        const char *name = tab == 0 ? "text tab" : "browser tab";
        QTest::addRow("%s, nothing stored: the board's", name) << tab << QByteArray() << true;
        QTest::addRow("%s, the board's stored", name) << tab << QByteArray("[Setting]\nLineSpacing=1\n") << true;
        QTest::addRow("%s, Qt's stored", name) << tab << QByteArray("[Setting]\nLineSpacing=0\n") << false;
        QTest::addRow("%s, a value this version does not know: the board's", name)
            << tab << QByteArray("[Setting]\nLineSpacing=2\n") << true;
    }
}

void TestDrawing::lineSpacing()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, ini);
    QFETCH(bool, board);
    Sandbox box;
    const auto w = openWithStore(box, ini);
    QCOMPARE(QFontInfo(w->txtPreview->document()->defaultFont()).pixelSize(), 16);
    QCOMPARE(QFontInfo(w->wbrPreview->document()->defaultFont()).pixelSize(), 16);
    const QString picture = fortyLines();
    const qreal shown = shownFirstToLast(w.get(), tab, picture);
    const qreal own = qtFirstToLast(tab, picture);
    QVERIFY2(own > 0 && own < (PictureLines - 1) * 18, qPrintable(QString::number(own)));
    QCOMPARE(shown, board ? qreal((PictureLines - 1) * 18) : own);
    // The page on disk is the board's page, whatever the spacing.
    if (tab == 1)
        QCOMPARE(
            readBytes(box.appDir() + QStringLiteral("temp.htm")), preview::pageBytes(picture, QStringLiteral("T")));
}

void TestDrawing::lineSpacingInTheDialog()
{
    Sandbox box;
    auto w = box.openMain();
    const QString picture = fortyLines();
    const qreal boardText = qreal((PictureLines - 1) * 18);
    w->sstPreview->setCurrentIndex(1);
    w->setPreviewText(picture);
    QVERIFY(w->BrowserView(picture, QStringLiteral("T")));

    w->mnuOption_Click();
    frmSetting *d = shownDialog<frmSetting>();
    QVERIFY(d);
    auto *check = d->findChild<QCheckBox *>(QStringLiteral("chkLineSpacing"));
    QVERIFY(check);
    // On the board's page, beside its other settings.
    QCOMPARE(d->SSTab1->tabText(d->SSTab1->indexOf(check->parentWidget())), QStringLiteral("掲示板"));
    QCOMPARE(check->text(), QStringLiteral("行間を掲示板に合わせる(&G)"));
    QVERIFY(check->isChecked());
    check->setChecked(false);
    d->cmdOk_Click();
    // Both tabs at once, the picture they show as it was.
    QCOMPARE(firstToLast(w->txtPreview->document(), picture), qtFirstToLast(0, picture));
    QCOMPARE(firstToLast(w->wbrPreview->document(), picture), qtFirstToLast(1, picture));
    QCOMPARE(w->previewText(), picture);
    w->Form_Unload();
    QCOMPARE(box.storedValue(QStringLiteral("Setting/LineSpacing")), QStringLiteral("0"));

    // The next start reads it back, and the dialog shows it.
    w.reset();
    w = openWithStore(box, readBytes(box.settingsFile()));
    QCOMPARE(shownFirstToLast(w.get(), 0, picture), qtFirstToLast(0, picture));
    w->mnuOption_Click();
    d = shownDialog<frmSetting>();
    QVERIFY(d);
    check = d->findChild<QCheckBox *>(QStringLiteral("chkLineSpacing"));
    QVERIFY(!check->isChecked());
    check->setChecked(true);
    d->cmdOk_Click();
    QCOMPARE(firstToLast(w->txtPreview->document(), picture), boardText);
    QVERIFY(w->BrowserView(picture, QStringLiteral("T")));
    QCOMPARE(firstToLast(w->wbrPreview->document(), picture), boardText);
    w->Form_Unload();
    QCOMPARE(box.storedValue(QStringLiteral("Setting/LineSpacing")), QStringLiteral("1"));
}

void TestDrawing::boardSpacingFollowsTheFontSize_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("lineHeight");
    QTest::newRow("16 px, the board's own") << 16 << 18;
    QTest::newRow("24 px, a larger screen") << 24 << 27;
    QTest::newRow("32 px, twice as large") << 32 << 36;
}

void TestDrawing::boardSpacingFollowsTheFontSize()
{
    QFETCH(int, pixels);
    QFETCH(int, lineHeight);
    QFont font = forms::pictureFont();
    font.setPixelSize(pixels);
    const QString picture = fortyLines();

    QPlainTextEdit box;
    box.setFont(font);
    pictures::spaceAsBoard(&box, true);
    box.setPlainText(QString(picture).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(firstToLast(box.document(), picture), qreal((PictureLines - 1) * lineHeight));

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("temp.htm"));
    writeBytes(page, preview::pageBytes(picture, QStringLiteral("T")));
    WebPreview view;
    view.setFont(font);
    view.setBoardSpacing(true);
    view.Navigate(page);
    QCOMPARE(firstToLast(view.document(), picture), qreal((PictureLines - 1) * lineHeight));
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
