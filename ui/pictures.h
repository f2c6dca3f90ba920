#pragma once

class QFont;
class QPlainTextEdit;
class QTextDocument;

// How the views that show pictures draw them.
namespace kurvel::pictures {

// Mona and Monapo map many of NEC's characters in CP932 row 13 (㍉, Ⅰ, №,
// ...) to outlines that draw nothing, and Qt looks for another font only
// when a font has no glyph at all. From now on the document draws each
// character its font leaves blank in the first other family of that font
// that draws it, else in a font of the machine that does. Only how the
// characters look changes: not the text, nor its formats, nor what is
// copied. Once for a document.
void drawBlankCharacters(QTextDocument *doc);

// A board puts the lines of its 16 px font 18 px from one to the next: the
// pixels from one line to the next for the font, in that proportion.
int boardLineHeight(const QFont &font);

// Spaces the box's lines as a board does, whatever its text becomes, or as
// Qt does. The box gets a document of its own the first time, holding
// what the old one held.
void spaceAsBoard(QPlainTextEdit *box, bool board);

// Spaces the lines of every block the document holds now as a board does.
// A block with larger text than the document's font keeps at least its own
// spacing. The text is not touched.
void spaceAsBoard(QTextDocument *doc);

} // namespace kurvel::pictures
