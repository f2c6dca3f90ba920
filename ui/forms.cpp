/*
 * Supplies the program's icons, picture font and screen-size limits, and converts designed twip
 * positions to pixels. Twips reads a widget's logical DPI once, falling back to 96 when the widget
 * reports none. x, y and place each convert and round a value on its own axis.
 */
#include "ui/forms.h"

#include "ui/layout.h"

#include <QScreen>
#include <QWidget>

namespace kurvel::forms {

QIcon image(const QString &key)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(key));
}

QFont pictureFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("Mona"),
        QStringLiteral("Monapo"), QStringLiteral("IPAPGothic")});
    f.setPointSize(12);
    f.setWeight(QFont::Normal);
    return f;
}

QSize roomOnScreen(const QWidget *window)
{
    // The frame is not known before the window is first shown; these cover
    // the usual title bars at any scale.
    constexpr int titleBar = 40;
    constexpr int border = 6;
    const QScreen *screen = window->screen();
    // Without a screen, no limit applies.
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A free area of 1920 by 1040 leaves 1908 by 994.
    return screen->availableGeometry().size() - QSize(2 * border, titleBar + border);
}

Twips::Twips(const QWidget *widget)
    : m_dpiX(widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96.0)
    , m_dpiY(widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96.0)
{ }

int Twips::x(double twips) const
{
    return qRound(layout::twipsToPixels(twips, m_dpiX));
}

int Twips::y(double twips) const
{
    return qRound(layout::twipsToPixels(twips, m_dpiY));
}

void Twips::place(QWidget *w, double left, double top, double width, double height) const
{
    w->setGeometry(x(left), y(top), x(width), y(height));
}

} // namespace kurvel::forms
