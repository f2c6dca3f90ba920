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
};

void TestLayout::designedClientArea()
{
    const Panes p = kurvel::layout::resize(9300, 5205, Panes {});
    QCOMPARE(p.sstViewHeight, 4605.0);
    QCOMPARE(p.sstPreviewHeight, 4605.0);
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
    const Panes after = kurvel::layout::resize(width, height, before);
    // Nothing below zero, and each failed step leaves the size in force.
    for (double v :
        {after.sstViewHeight, after.sstPreviewHeight, after.sstPreviewWidth, after.tvwDorselHeight, after.lstSeekHeight,
            after.txtPreviewWidth, after.txtPreviewHeight, after.wbrPreviewWidth, after.wbrPreviewHeight})
        QVERIFY(v >= 0);
    if (height < 600) {
        QCOMPARE(after.sstViewHeight, before.sstViewHeight);
        QCOMPARE(after.lstSeekHeight, before.lstSeekHeight);
    }
    if (width < 3855 + 120)
        QCOMPARE(after.sstPreviewWidth, before.sstPreviewWidth);
    // Restoring the window lays the panes out as before.
    QCOMPARE(kurvel::layout::resize(9300, 5205, after), before);
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
