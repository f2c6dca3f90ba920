#pragma once

#include <QList>
#include <QString>

// Template files of other text-art editors, read and written back exactly.
//   MLT: the pages joined by a line "[SPLIT]":
//        page CR LF "[SPLIT]" CR LF page ... page, no line end after the last.
//   AST: each page is a line "[AA][" name "]" CR LF and its text, the pages
//        joined by CR LF. A file that starts with "[AA]" is AST.
// Files in the wild end with a line end, start or end with a separator, have
// two separators in a row, or use LF alone; parse keeps what it takes to give
// each of them back as it was.
namespace kurvel::templates {

inline constexpr QStringView SplitLine = u"[SPLIT]";
inline constexpr QStringView AstPrefix = u"[AA]";

struct Page {
    QString name; // AST only
    QString text; // its lines joined by the file's line end; no line end after the last
    friend bool operator==(const Page &, const Page &) = default;
};

struct Parsed {
    QList<Page> pages;
    bool ast = false;
    bool finalLineEnd = false; // a line end after the last page
    QString lineEnd = QStringLiteral("\r\n"); // the file's first line end, CR LF when it has none
    // Pages that have not even an empty line: the page before a separator at
    // the start of the file, after one at its end, between two in a row, or
    // an AST page whose header is followed by the next header. Their text is
    // empty, as is that of a page of one empty line, which is written as such.
    QList<qsizetype> bare;
    // An AST file whose first line is not a whole "[AA][name]" header: the
    // first page has none, that line is part of its text.
    bool headless = false;
};

// Line ends other than the file's first one are text inside a line, so a
// file that mixes them is given back as it was, its pages split at the
// separators that end with that line end only.
Parsed parse(QStringView text);
// write(parse(t)) == t for every text t.
QString write(const Parsed &parsed);

// The form this program writes: CR LF, no line end after the last page.
// A page whose text ends with a line end reads back, when last, as one
// without it and a final line end.
QString writeMlt(const QList<Page> &pages);
QString writeAst(const QList<Page> &pages);

// A page that names the pictures after it, such as 【大群でお断りします】:
// one or two lines, none longer than MaxHeadingLength characters with its
// indent but without trailing spaces; more than half of the characters in
// them, brackets and spaces left out, letters or digits, so that a one-line
// kaomoji is a picture (the modifier letters ｰ and ﾟ are no letters here, a
// numeric reference is the space it stands for); and not the 最終更新日 line
// that opens many MLT files.
inline constexpr qsizetype MaxHeadingLength = 30;
bool isHeading(const Page &page);

// The title of an AST page: the file's label, then the page's name in
// brackets, and for a page without a name its number, so that an export gives
// each page its name back. " [" in the label becomes " ［": the first " ["
// of a title opens the name.
QString astTitle(const QString &label, const QString &name, qsizetype pageNumber);
// The name an AST export gives a picture: what astTitle put in brackets, or
// for any other title the whole title.
QString astNameOf(const QString &title);

} // namespace kurvel::templates
