#pragma once

class QTextDocument;

// How the views that show pictures draw them.
namespace kurvel::pictures {

// Mona and Monapo map many NEC special characters (㍉, Ⅰ, №, ...) to
// outlines that draw nothing, and Qt looks for another font only when a
// font has no glyph at all. From now on the document draws each character
// its font leaves blank in the first other family of that font that draws
// it. Only how the characters look changes: not the text, nor its formats,
// nor what is copied. Once for a document.
void drawBlankCharacters(QTextDocument *doc);

} // namespace kurvel::pictures
