#include "store/templates.h"

#include <QStringList>

namespace kurvel::templates {

namespace {

QString firstLineEnd(QStringView text)
{
    const qsizetype lf = text.indexOf(u'\n');
    if (lf > 0 && text.at(lf - 1) == u'\r')
        return QStringLiteral("\r\n");
    if (lf >= 0)
        return QStringLiteral("\n");
    return QStringLiteral("\r\n");
}

// Whether a line is a page header "[AA][name]"; the name may hold "]".
bool readHeader(QStringView line, QString *name)
{
    static constexpr QStringView open = u"[AA][";
    if (!line.startsWith(open) || !line.endsWith(u']'))
        return false;
    *name = line.sliced(open.size(), line.size() - open.size() - 1).toString();
    return true;
}

} // namespace

Parsed parse(QStringView text)
{
    Parsed parsed;
    parsed.ast = text.startsWith(AstPrefix);
    if (text.isEmpty())
        return parsed;
    parsed.lineEnd = firstLineEnd(text);
    const QStringView lineEnd(parsed.lineEnd);
    // A line end at the very end starts no line of its own.
    if (text.endsWith(lineEnd)) {
        parsed.finalLineEnd = true;
        text.chop(lineEnd.size());
    }

    // The lines of a page stand next to each other in the text, so its text
    // is one slice of it, from where its first line starts to where its last
    // ends: no line is copied on its own.
    qsizetype pageStart = -1; // where the first line of the page being read starts; -1: none yet
    qsizetype pageEnd = 0;
    bool open = false; // whether a page has begun
    const auto close = [&] {
        if (pageStart < 0)
            parsed.bare << parsed.pages.size() - 1;
        else
            parsed.pages.last().text = text.sliced(pageStart, pageEnd - pageStart).toString();
        pageStart = -1;
    };

    for (qsizetype from = 0;;) {
        const qsizetype found = text.indexOf(lineEnd, from);
        const qsizetype to = found < 0 ? text.size() : found;
        const QStringView line = text.sliced(from, to - from);
        bool content = true;
        if (parsed.ast) {
            QString name;
            if (readHeader(line, &name)) {
                if (open)
                    close();
                parsed.pages.append(Page {name, {}});
                open = true;
                content = false;
            } else if (!open) {
                parsed.headless = true;
                parsed.pages.append(Page());
                open = true;
            }
        } else {
            if (!open) {
                parsed.pages.append(Page());
                open = true;
            }
            if (line == SplitLine) {
                close();
                parsed.pages.append(Page());
                content = false;
            }
        }
        if (content) {
            if (pageStart < 0)
                pageStart = from;
            pageEnd = to;
        }
        if (found < 0)
            break;
        from = found + lineEnd.size();
    }
    close();
    return parsed;
}

QString write(const Parsed &parsed)
{
    QStringList lines;
    for (qsizetype i = 0; i < parsed.pages.size(); ++i) {
        const Page &page = parsed.pages.at(i);
        if (parsed.ast) {
            if (i > 0 || !parsed.headless)
                lines << QString(u"[AA][" + page.name + u']');
        } else if (i > 0) {
            lines << SplitLine.toString();
        }
        if (!parsed.bare.contains(i))
            lines << page.text;
    }
    QString out = lines.join(parsed.lineEnd);
    if (parsed.finalLineEnd)
        out += parsed.lineEnd;
    return out;
}

QString writeMlt(const QList<Page> &pages)
{
    Parsed parsed;
    parsed.pages = pages;
    return write(parsed);
}

QString writeAst(const QList<Page> &pages)
{
    Parsed parsed;
    parsed.ast = true;
    parsed.pages = pages;
    return write(parsed);
}

// "&#8202;", "&#x200A;": how editors keep the narrow spaces CP932 lacks.
static qsizetype numericReferenceAt(QStringView line, qsizetype i)
{
    if (!line.sliced(i).startsWith(u"&#"))
        return 0;
    qsizetype j = i + 2;
    const bool hex = j < line.size() && (line.at(j) == u'x' || line.at(j) == u'X');
    if (hex)
        ++j;
    const qsizetype digits = j;
    const auto isDigit = [hex](char16_t c) {
        return (c >= u'0' && c <= u'9') || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
    };
    while (j < line.size() && isDigit(line.at(j).unicode()))
        ++j;
    if (j == digits || j >= line.size() || line.at(j) != u';')
        return 0;
    return j + 1 - i;
}

// Titles are set in them, so they neither make nor spoil one.
static bool isBracket(QChar c)
{
    static constexpr QStringView brackets = u"【】「」『』［］（）()[]〔〕〈〉《》";
    return brackets.contains(c);
}

bool isHeading(const Page &page)
{
    QStringView text(page.text);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    if (text.startsWith(u"最終更新日"))
        return false;
    qsizetype lineCount = 0, visible = 0, wordy = 0;
    // Line by line, so that a picture is given up at its third line, the rest unread.
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Pictures are indented, titles at most centred on a short line.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (++lineCount > 2 || line.size() > MaxHeadingLength)
            return false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (const qsizetype ref = numericReferenceAt(line, i)) {
                i += ref - 1; // a space
                continue;
            }
            const QChar c = line.at(i);
            if (c.isSpace() || isBracket(c))
                continue;
            ++visible;
            // Not ｰ or ﾟ: the eyes of many a kaomoji.
            if ((c.isLetter() && c.category() != QChar::Letter_Modifier) || c.isNumber())
                ++wordy;
        }
    }
    return 2 * wordy > visible;
}

QString astTitle(const QString &label, const QString &name, qsizetype pageNumber)
{
    QString title = label;
    title.replace(QStringLiteral(" ["), QStringLiteral(" ［"));
    title += QStringLiteral(" [") + name + QLatin1Char(']');
    if (name.isEmpty())
        title += QStringLiteral(" #%1").arg(pageNumber);
    return title;
}

QString astNameOf(const QString &title)
{
    const qsizetype open = title.indexOf(QStringLiteral(" ["));
    const qsizetype close = title.lastIndexOf(QLatin1Char(']'));
    if (open < 0 || close < open + 2)
        return title;
    return title.sliced(open + 2, close - open - 2);
}

} // namespace kurvel::templates
