#include "ui/forms.h"

#include "ui/layout.h"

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
