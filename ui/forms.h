#pragma once

#include <QFont>
#include <QIcon>
#include <QSize>

class QWidget;

namespace kurvel::forms {

// The image of the given key from the program's icons ("MONA", "FOL", ...).
QIcon image(const QString &key);

// The proportional font pictures are drawn for, 12 pt, with the Linux fonts
// that share its widths as fallbacks: Mona, drawn for the same pictures,
// before the others.
QFont pictureFont();

// What a window may take of the screen it is on, in its own (logical) pixels:
// the screen's free area less a window manager's title bar and borders.
QSize roomOnScreen(const QWidget *window);

// Designed positions are in twips; this converts them at a widget's logical DPI.
class Twips
{
public:
    explicit Twips(const QWidget *widget);
    int x(double twips) const;
    int y(double twips) const;
    void place(QWidget *w, double left, double top, double width, double height) const;

private:
    double m_dpiX;
    double m_dpiY;
};

} // namespace kurvel::forms
