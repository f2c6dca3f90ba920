#pragma once

// The main window's resize rule, in twips. Each step is one assignment that
// reads what the steps before it left; a size that would be negative is not
// applied and the old one stays in force.
namespace kurvel::layout {

struct Panes {
    double sstViewWidth = 3855, sstViewHeight = 4575;
    double sstPreviewWidth = 5175, sstPreviewHeight = 4575;
    double tvwDorselHeight = 4335, lstDorselHeight = 4380, lstDorselFavHeight = 4380;
    double lstSeekHeight = 1860;
    double txtPreviewWidth = 4935, txtPreviewHeight = 3975;
    double wbrPreviewWidth = 4935, wbrPreviewHeight = 3975;
    bool operator==(const Panes &) const = default;
};

Panes resize(double scaleWidth, double scaleHeight, Panes current);

// The browsing pane's width as the user drags it: never narrower than
// designed, and never so wide that the preview beside it gets too narrow to
// show a picture, unless the window itself is that narrow.
inline constexpr double DesignedViewWidth = Panes {}.sstViewWidth;
inline constexpr double PaneGap = 105; // from the browsing pane to the preview
inline constexpr double MinPreviewWidth = 2880;
double viewWidth(double wanted, double scaleWidth);

inline double twipsToPixels(double twips, double dpi)
{
    return twips * dpi / 1440.0;
}
inline double pixelsToTwips(double pixels, double dpi)
{
    return pixels * 1440.0 / dpi;
}

} // namespace kurvel::layout
