/*
 * Checks layout::resize, which computes the pane sizes from the client width and height and the
 * previous Panes, and layout::viewWidth, which clamps a dragged width for the left view. The
 * designed 9300 by 5205 client area gives fixed reference sizes. Other cases check that extra
 * width goes only to the preview side, that a step that does not fit keeps its old sizes, and that
 * restoring the window restores the layout.
 */
#include "ui/layout.h"

#include <QTest>

using kurvel::layout::Panes;

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void designedClientArea();
    void widerWindowWidensOnlyTheRightSide();
    void tooSmallKeepsOldSizes_data();
    void tooSmallKeepsOldSizes();
    void draggedViewWidth_data();
    void draggedViewWidth();
};

void TestLayout::designedClientArea()
{
    const Panes p = kurvel::layout::resize(9300, 5205, Panes {});
    QCOMPARE(p.sstViewHeight, 4605.0);
    QCOMPARE(p.sstPreviewHeight, 4605.0);
    // The preview fills what the left view leaves: 9300 - 3855 - 120 = 5325.
    QCOMPARE(p.sstPreviewWidth, 5325.0);
    QCOMPARE(p.tvwDorselHeight, 4365.0);
    QCOMPARE(p.lstDorselHeight, 4365.0);
    QCOMPARE(p.lstDorselFavHeight, 4365.0);
    QCOMPARE(p.lstSeekHeight, 1950.0);
    QCOMPARE(p.txtPreviewWidth, 5085.0);
    QCOMPARE(p.txtPreviewHeight, 4005.0);
    QCOMPARE(p.wbrPreviewWidth, 5085.0);
    QCOMPARE(p.wbrPreviewHeight, 4005.0);
    QCOMPARE(p.sstViewWidth, 3855.0);
}

void TestLayout::widerWindowWidensOnlyTheRightSide()
{
    const Panes before = kurvel::layout::resize(9300, 5205, Panes {});
    // The previous Panes are passed in, so only the 1000-twip change in width should move
    // anything.
    const Panes after = kurvel::layout::resize(10300, 5205, before);
    QCOMPARE(after.sstPreviewWidth - before.sstPreviewWidth, 1000.0);
    QCOMPARE(after.txtPreviewWidth - before.txtPreviewWidth, 1000.0);
    QCOMPARE(after.wbrPreviewWidth - before.wbrPreviewWidth, 1000.0);
    QCOMPARE(after.sstViewWidth, before.sstViewWidth);
    QCOMPARE(after.sstViewHeight, before.sstViewHeight);
}

void TestLayout::tooSmallKeepsOldSizes_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("lower than the two strips") << 9300.0 << 500.0;
    QTest::newRow("minimised to nothing") << 0.0 << 0.0;
    QTest::newRow("narrower than the left pane") << 3000.0 << 5205.0;
}

void TestLayout::tooSmallKeepsOldSizes()
{
    QFETCH(double, width);
    QFETCH(double, height);
    const Panes before = kurvel::layout::resize(9300, 5205, Panes {});
    // Each case starts from the designed layout, so the old sizes are known.
    const Panes after = kurvel::layout::resize(width, height, before);
    // Nothing below zero, and each failed step leaves the size in force.
    for (double v :
        {after.sstViewHeight, after.sstPreviewHeight, after.sstPreviewWidth, after.tvwDorselHeight, after.lstSeekHeight,
            after.txtPreviewWidth, after.txtPreviewHeight, after.wbrPreviewWidth, after.wbrPreviewHeight})
        QVERIFY(v >= 0);
    // Below 600, the vertical step does not fit and both heights keep the values they had.
    if (height < 600) {
        QCOMPARE(after.sstViewHeight, before.sstViewHeight);
        QCOMPARE(after.lstSeekHeight, before.lstSeekHeight);
    }
    // 3855 + 120 is the left view plus the gap. A narrower window keeps the old preview width.
    if (width < 3855 + 120)
        QCOMPARE(after.sstPreviewWidth, before.sstPreviewWidth);
    // Restoring the window lays the panes out as before.
    QCOMPARE(kurvel::layout::resize(9300, 5205, after), before);
}

void TestLayout::draggedViewWidth_data()
{
    QTest::addColumn<double>("wanted");
    QTest::addColumn<double>("windowWidth");
    QTest::addColumn<double>("expected");
    QTest::newRow("as designed") << 3855.0 << 9300.0 << 3855.0;
    QTest::newRow("wider, with room") << 5000.0 << 12000.0 << 5000.0;
    QTest::newRow("never narrower than designed") << 2000.0 << 9300.0 << 3855.0;
    // 9300 - 120 - 2880: the preview keeps room for a picture.
    QTest::newRow("as wide as the preview allows") << 9000.0 << 9300.0 << 6300.0;
    // 5000 - 120 - 2880 = 2000 is below the 3855 minimum, and the minimum wins.
    QTest::newRow("a window too narrow for both") << 5000.0 << 5000.0 << 3855.0;
}

void TestLayout::draggedViewWidth()
{
    QFETCH(double, wanted);
    QFETCH(double, windowWidth);
    QFETCH(double, expected);
    QCOMPARE(kurvel::layout::viewWidth(wanted, windowWidth), expected);
    // The rule lays the preview out beside the pane, to the window's edge.
    Panes p;
    // The clamped width is fed into resize to show the two functions agree.
    p.sstViewWidth = kurvel::layout::viewWidth(wanted, windowWidth);
    p = kurvel::layout::resize(windowWidth, 5205, p);
    QCOMPARE(p.sstViewWidth, expected);
    // The preview width is checked only where it would not come out negative.
    if (windowWidth - expected - 120 >= 0)
        QCOMPARE(p.sstPreviewWidth, windowWidth - expected - 120);
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
