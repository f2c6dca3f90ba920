/*
 * Recomputes the main window's pane sizes from its inner size, in twips, and keeps the browsing
 * pane's dragged width within bounds.
 */
#include "ui/layout.h"

#include <QtGlobal>

namespace kurvel::layout {
namespace {

// Sizes are single precision, as the controls hold them.
void assign(double &target, float value)
{
    // Zero is still applied; only a negative size leaves the old one in force.
    if (value >= 0)
        target = value;
}

} // namespace

Panes resize(double scaleWidth, double scaleHeight, Panes p)
{
    const float w = float(scaleWidth);
    const float h = float(scaleHeight);
    assign(p.sstViewHeight, h - 600);
    assign(p.sstPreviewHeight, h - 600);
    assign(p.sstPreviewWidth, w - float(p.sstViewWidth) - 120);
    // Reads the view height set just above: a height of 6000 gives 5400 there, then 5160 here.
    assign(p.tvwDorselHeight, float(p.sstViewHeight) - 240);
    assign(p.lstDorselHeight, float(p.sstViewHeight) - 240);
    assign(p.lstDorselFavHeight, float(p.sstViewHeight) - 240);
    assign(p.lstSeekHeight, float(p.sstViewHeight) - 960 - 1575 - 120);
    assign(p.txtPreviewHeight, float(p.sstPreviewHeight) - 600);
    assign(p.txtPreviewWidth, float(p.sstPreviewWidth) - 240);
    assign(p.wbrPreviewHeight, float(p.sstPreviewHeight) - 600);
    assign(p.wbrPreviewWidth, float(p.sstPreviewWidth) - 240);
    return p;
}

double viewWidth(double wanted, double scaleWidth)
{
    // A width of 9000 allows up to 6000; at 5000 the limit falls back to 3855.
    const double widest = qMax(DesignedViewWidth, scaleWidth - 120 - MinPreviewWidth);
    return qBound(DesignedViewWidth, wanted, widest);
}

} // namespace kurvel::layout
