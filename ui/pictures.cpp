#include "ui/pictures.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPainterPath>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QSharedPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <vector>

namespace kurvel::pictures {
namespace {

quint32 glyphOf(const QRawFont &font, char32_t c)
{
    const QString s = QString::fromUcs4(&c, 1);
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    if (!font.glyphIndexesForChars(s.constData(), int(s.size()), glyphs, &count) || count != 1)
        return 0;
    return glyphs[0];
}

bool drawsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return QChar::isSpace(c);
    }
}

// What each character needs, for one font: nothing, or another font that
// draws it. Learnt a character at a time, when it is first shown:
// asking a font for an outline costs some 50 µs, and a font holds
// thousands of them.
class Characters
{
public:
    static constexpr quint8 AsIs = 0; // else 1 + the index of the family to draw it in

    explicit Characters(const QFont &font);
    quint8 need(char32_t c)
    {
        if (c < m_bmp.size()) {
            quint8 &n = m_bmp[c];
            if (n == Unknown)
                n = find(c);
            return n;
        }
        auto it = m_beyond.constFind(c);
        if (it == m_beyond.cend())
            it = m_beyond.insert(c, find(c));
        return *it;
    }
    const QTextCharFormat &format(quint8 need) const { return m_formats.at(need - 1); }

private:
    static constexpr quint8 Unknown = 0xFF;
    quint8 find(char32_t c);
    void add(const QString &family, const QRawFont &font);

    QRawFont m_primary;
    QStringList m_taken; // the primary's family and the others'
    QList<QRawFont> m_others;
    QList<QTextCharFormat> m_formats;
    QStringList m_spares; // the machine's families, Japanese ones first
    bool m_sparesListed = false;
    std::vector<quint8> m_bmp = std::vector<quint8>(0x10000, Unknown);
    QHash<char32_t, quint8> m_beyond;
};

Characters::Characters(const QFont &font)
    : m_primary(QRawFont::fromFont(font))
    , m_taken {m_primary.familyName()}
{
    for (const QString &family : font.families()) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        // Two names of one font (ＭＳ Ｐゴシック, MS PGothic) are one font.
        const QRawFont other = QRawFont::fromFont(QFont(family));
        if (other.isValid() && !m_taken.contains(other.familyName(), Qt::CaseInsensitive))
            add(family, other);
    }
}

void Characters::add(const QString &family, const QRawFont &font)
{
    m_taken += font.familyName();
    m_others += font;
    QTextCharFormat format;
    format.setFontFamilies(QStringList {family});
    m_formats += format;
}

quint8 Characters::find(char32_t c)
{
    // A character the font has no glyph for is Qt's to find a font for.
    const quint32 glyph = drawsNothing(c) ? 0 : glyphOf(m_primary, c);
    if (glyph == 0 || !m_primary.pathForGlyph(glyph).isEmpty())
        return AsIs;
    auto draws = [c](const QRawFont &font) {
        const quint32 g = glyphOf(font, c);
        return g != 0 && !font.pathForGlyph(g).isEmpty();
    };
    for (qsizetype i = 0; i < m_others.size(); ++i)
        if (draws(m_others.at(i)))
            return quint8(i + 1);
    // None of the font's own families has it (IPAPGothic has no ∑): a font
    // of the machine that does, as Qt would for a missing glyph. Japanese
    // ones first, then the desktop's own.
    if (!m_sparesListed) {
        m_sparesListed = true;
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese)
            + QStringList {QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()} + QFontDatabase::families();
        for (const QString &family : families)
            if (!m_spares.contains(family))
                m_spares += family;
    }
    for (const QString &family : std::as_const(m_spares)) {
        const QRawFont font = QRawFont::fromFont(QFont(family));
        if (font.isValid() && !m_taken.contains(font.familyName(), Qt::CaseInsensitive) && draws(font)
            && m_others.size() + 1 < Unknown) {
            add(font.familyName(), font);
            return quint8(m_others.size());
        }
    }
    return AsIs;
}

// The views of one font share what was learnt about it. It goes with the
// last of them: a font must not outlive the application.
QSharedPointer<Characters> charactersOf(const QFont &font)
{
    static QHash<QString, QWeakPointer<Characters>> known;
    const QString key = font.families().join(QLatin1Char('\n'))
        + QStringLiteral("\n%1 %2 %3").arg(int(font.weight())).arg(int(font.style())).arg(int(font.stretch()));
    QSharedPointer<Characters> characters = known.value(key).toStrongRef();
    if (!characters) {
        characters = QSharedPointer<Characters>::create(font);
        known.insert(key, characters);
    }
    return characters;
}

// The stand-in fonts go in as the layout's own formats, as a highlighter's
// colours do: the document's text and formats stay as they were, and every
// change of the text, typed or pasted, is looked at too.
class BlankCharacters : public QSyntaxHighlighter
{
public:
    explicit BlankCharacters(QTextDocument *doc)
        : QSyntaxHighlighter(doc)
    { }

protected:
    void highlightBlock(const QString &text) override;

private:
    QFont m_font;
    QSharedPointer<Characters> m_characters;
};

void BlankCharacters::highlightBlock(const QString &text)
{
    // An empty view asks too: it has nothing to learn the fonts for.
    if (text.isEmpty())
        return;
    const QFont font = document()->defaultFont();
    if (!m_characters || font != m_font) {
        m_font = font;
        m_characters = charactersOf(font);
    }
    Characters &characters = *m_characters;
    const int size = int(text.size());
    const QChar *units = text.constData();
    int start = 0;
    quint8 runNeed = Characters::AsIs;
    for (int i = 0; i < size;) {
        char32_t c = units[i].unicode();
        int length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(units[i], units[i + 1]);
            length = 2;
        }
        const quint8 need = characters.need(c);
        if (need != runNeed) {
            if (runNeed != Characters::AsIs)
                setFormat(start, i - start, characters.format(runNeed));
            start = i;
            runNeed = need;
        }
        i += length;
    }
    if (runNeed != Characters::AsIs)
        setFormat(start, size - start, characters.format(runNeed));
}

// A plain text box's layout places each line right below the one before,
// whatever line height its block asks for. This one places them at a fixed
// height from one to the next, when told to.
class SpacedLayout : public QPlainTextDocumentLayout
{
public:
    explicit SpacedLayout(QTextDocument *doc)
        : QPlainTextDocumentLayout(doc)
    { }

    void setBoard(bool board);
    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    qreal lineHeight() const;

    bool m_board = false;
    mutable QFont m_font; // that m_lineHeight is for
    mutable qreal m_lineHeight = 0;
};

void SpacedLayout::setBoard(bool board)
{
    if (board == m_board)
        return;
    m_board = board;
    // The box asks for each block's place again, and how many lines fit.
    document()->markContentsDirty(0, document()->characterCount());
    emit documentSizeChanged(documentSize());
    requestUpdate();
}

qreal SpacedLayout::lineHeight() const
{
    const QFont font = document()->defaultFont();
    if (m_lineHeight <= 0 || font != m_font) {
        m_font = font;
        m_lineHeight = boardLineHeight(font);
    }
    return m_lineHeight;
}

QRectF SpacedLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!m_board || rect.isNull() || !layout || layout->lineCount() == 0)
        return rect;
    // Below the lines, the document's margin under its last block.
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal below = rect.height() - (last.y() + last.height());
    const qreal height = lineHeight();
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        line.setPosition(QPointF(line.x(), i * height));
    }
    rect.setHeight(layout->lineCount() * height + below);
    return rect;
}

bool largerThan(const QTextCharFormat &format, const QFont &font)
{
    if (format.intProperty(QTextFormat::FontSizeAdjustment) > 0)
        return true;
    if (format.hasProperty(QTextFormat::FontPointSize) && font.pointSizeF() > 0
        && format.doubleProperty(QTextFormat::FontPointSize) > font.pointSizeF())
        return true;
    return format.hasProperty(QTextFormat::FontPixelSize)
        && format.intProperty(QTextFormat::FontPixelSize) > QFontInfo(font).pixelSize();
}

} // namespace

void drawBlankCharacters(QTextDocument *doc)
{
    new BlankCharacters(doc);
}

int boardLineHeight(const QFont &font)
{
    return qRound(QFontInfo(font).pixelSize() * 18 / 16.0);
}

void spaceAsBoard(QPlainTextEdit *box, bool board)
{
    auto *layout = dynamic_cast<SpacedLayout *>(box->document()->documentLayout());
    if (!layout) {
        // A box's layout is its document's for good: a new document, with
        // the old one's text, font and highlighters.
        QTextDocument *old = box->document();
        auto *doc = new QTextDocument(box);
        layout = new SpacedLayout(doc);
        doc->setDocumentLayout(layout);
        doc->setDefaultFont(old->defaultFont());
        doc->setDocumentMargin(old->documentMargin());
        doc->setPlainText(old->toPlainText());
        // The old document goes, with its children.
        for (QSyntaxHighlighter *h : old->findChildren<QSyntaxHighlighter *>(Qt::FindDirectChildrenOnly)) {
            h->setParent(doc);
            h->setDocument(doc);
        }
        box->setDocument(doc);
    }
    layout->setBoard(board);
}

void spaceAsBoard(QTextDocument *doc)
{
    const QFont font = doc->defaultFont();
    const int height = boardLineHeight(font);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        bool larger = false;
        for (auto it = block.begin(); !larger && !it.atEnd(); ++it)
            larger = largerThan(it.fragment().charFormat(), font);
        QTextBlockFormat format;
        format.setLineHeight(height, larger ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace kurvel::pictures
