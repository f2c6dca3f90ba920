#include "ui/WebPreview.h"

#include "core/codec.h"
#include "ui/forms.h"
#include "ui/pictures.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <iterator>

namespace {

// What a browser looks at before it decides how to decode a page.
constexpr qsizetype PrescanBytes = 1024;

bool isShiftJis(const QString &name)
{
    static const QStringList names = {QStringLiteral("shift_jis"), QStringLiteral("shift-jis"), QStringLiteral("sjis"),
        QStringLiteral("x-sjis"), QStringLiteral("ms_kanji"), QStringLiteral("cp932"), QStringLiteral("windows-31j"),
        QStringLiteral("csshiftjis")};
    return names.contains(name.toLower());
}

// Only a charset inside a <meta> tag counts: the text of a picture is part of
// the page, and "charset=" written in it is not a declaration.
QString declaredCharset(QByteArrayView bytes)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return meta.match(QString::fromLatin1(bytes.first(qMin(bytes.size(), PrescanBytes)))).captured(1);
}

QString decodePage(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    const QString charset = declaredCharset(bytes);
    if (!charset.isEmpty() && !isShiftJis(charset)) {
        QStringDecoder declared(charset.toLatin1().constData());
        if (declared.isValid())
            return declared.decode(bytes);
    }
    return kurvel::codec::decode(bytes);
}

// Qt's HTML reader folds every Unicode space as if it were an ASCII one. A
// browser folds ASCII white space only, and pictures are drawn with the
// others: U+3000 above all, U+200A and U+2009 (often as references) to align.
constexpr char16_t KeptSpaces[] = {0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x202F, 0x205F, 0x3000};
// Noncharacters stand in for them while Qt reads the page (Qt itself uses U+FDD0 and U+FDD1).
constexpr char16_t FirstStandIn = 0xFDE0;
static_assert(FirstStandIn + std::size(KeptSpaces) <= 0xFDF0);

int keptSpaceIndex(char32_t c)
{
    for (size_t i = 0; i < std::size(KeptSpaces); ++i)
        if (KeptSpaces[i] == c)
            return int(i);
    return -1;
}

QString withStandIns(const QString &html)
{
    static const QRegularExpression reference(QStringLiteral("&#(?:[xX]([0-9A-Fa-f]{1,6})|([0-9]{1,7}));"));
    QString out;
    out.reserve(html.size());
    qsizetype done = 0;
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const char32_t c = m.capturedLength(1) ? m.captured(1).toUInt(nullptr, 16) : m.captured(2).toUInt();
        const int kept = keptSpaceIndex(c);
        if (kept < 0)
            continue;
        out += QStringView(html).sliced(done, m.capturedStart() - done);
        out += QChar(char16_t(FirstStandIn + kept));
        done = m.capturedEnd();
    }
    out += QStringView(html).sliced(done);
    for (QChar &ch : out) {
        const int kept = keptSpaceIndex(ch.unicode());
        if (kept >= 0)
            ch = QChar(char16_t(FirstStandIn + kept));
    }
    return out;
}

QString withoutStandIns(QString text)
{
    for (QChar &ch : text) {
        const char16_t u = ch.unicode();
        if (u >= FirstStandIn && u < FirstStandIn + std::size(KeptSpaces))
            ch = QChar(KeptSpaces[u - FirstStandIn]);
    }
    return text;
}

} // namespace

WebPreview::WebPreview(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setLineWrapMode(QTextEdit::NoWrap);
    // A board is read in the proportional Japanese font its pictures are drawn for.
    setFont(kurvel::forms::pictureFont());
    kurvel::pictures::drawBlankCharacters(document());
}

void WebPreview::Navigate(const QString &location)
{
    m_location = location;
    if (location == QLatin1String("about:blank")) {
        clear();
        return;
    }
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    showPage(decodePage(file.readAll()));
}

void WebPreview::setBoardSpacing(bool board)
{
    if (board == m_boardSpacing)
        return;
    m_boardSpacing = board;
    if (!m_location.isEmpty())
        Navigate(m_location);
}

void WebPreview::showPage(const QString &html)
{
    setHtml(withStandIns(html));
    QTextDocument *doc = document();
    static const QRegularExpression standIn(QStringLiteral("[\\x{%1}-\\x{%2}]")
                                                .arg(uint(FirstStandIn), 0, 16)
                                                .arg(uint(FirstStandIn + std::size(KeptSpaces) - 1), 0, 16));
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (QTextCursor c = doc->find(standIn); !c.isNull(); c = doc->find(standIn, c))
        c.insertText(withoutStandIns(c.selectedText()));
    edit.endEditBlock();
    if (m_boardSpacing)
        kurvel::pictures::spaceAsBoard(doc);
    doc->setMetaInformation(
        QTextDocument::DocumentTitle, withoutStandIns(doc->metaInformation(QTextDocument::DocumentTitle)));
    doc->clearUndoRedoStacks();
    doc->setModified(false);
}
