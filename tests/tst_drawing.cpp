// How the text and browser tabs draw a picture: every character with ink,
// whichever font it comes from, and the text itself left as it was.
#include "core/aplMain.h"
#include "core/codec.h"
#include "preview/page.h"
#include "testsupport.h"
#include "ui/WebPreview.h"
#include "ui/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

using namespace kurvel;
using namespace kurvel::test;

namespace {

// CP932 row 13, the NEC special characters (87 40 to 87 9C), as the
// program reads them; codes with no character are left out.
QString necSpecialCharacters()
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

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void everyCharacterHasInk_data();
    void everyCharacterHasInk();
};

void TestDrawing::everyCharacterHasInk_data()
{
    QTest::addColumn<QString>("characters");
    QTest::addColumn<int>("tab");
    const QString nec = necSpecialCharacters();
    // 87 40 to 87 9C hold 83 characters: ① to ⑳, Ⅰ to Ⅹ, ㍉ ... ∪.
    QCOMPARE(nec.size(), 83);
    const QString collection = collectionCharacters();
    QVERIFY2(collection.size() > 3000, qPrintable(corpusDir()));
    QTest::newRow("NEC special characters, text tab") << nec << 0;
    QTest::newRow("NEC special characters, browser tab") << nec << 1;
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

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
