// The settings store: the number conversions of stored text, what is read and
// written at start and end, and the main window's placement kept in twips.
#include "core/aplMain.h"
#include "testsupport.h"
#include "ui/frmMain.h"

#include <QFile>
#include <QTest>

using namespace kurvel;
using test::twipsOf;

namespace {

// Replaces the sandbox's settings file with the given INI bytes and then calls settings::reopen,
// so that a following LoadSettings or window open reads these bytes. Tests call it before setting
// any globals they compare afterwards.
void writeStore(const test::Sandbox &box, const QByteArray &ini)
{
    test::writeBytes(box.settingsFile(), ini);
    settings::reopen();
}

} // namespace

// Qt Test class whose private slots are run in the order they are declared; each name ending in
// _data supplies the rows for the slot of the same name without that suffix.
class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void toInt16_data();
    void toInt16();
    void toInt32_data();
    void toInt32();
    void loadMissingEntries();
    void loadKeepsValueWhenUnreadable_data();
    void loadKeepsValueWhenUnreadable();
    void saveWritesEveryEntry();
    void saveThenLoadRoundTrip();
    void windowPlacement_data();
    void windowPlacement();
    void unloadWritesPlacementAndSettings();
};

// Rows for the 16-bit conversion. Missing, empty and all-blank text fail, as do trailing letters.
// Blanks around a number and a plus sign are accepted. Fractions round half to even, so 1.5 and
// 2.5 both give 2. The range check happens after rounding, and exponents are read. A comma does
// not count as a decimal point.
void TestSettingsStore::toInt16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("missing") << QString() << false << 0;
    QTest::newRow("empty") << QStringLiteral("") << false << 0;
    QTest::newRow("blanks only") << QStringLiteral("  ") << false << 0;
    QTest::newRow("not a number") << QStringLiteral("abc") << false << 0;
    QTest::newRow("number then text") << QStringLiteral("12abc") << false << 0;
    QTest::newRow("blanks around") << QStringLiteral(" 12 ") << true << 12;
    QTest::newRow("plus sign") << QStringLiteral("+1") << true << 1;
    QTest::newRow("1.5 rounds up to even") << QStringLiteral("1.5") << true << 2;
    QTest::newRow("2.5 rounds down to even") << QStringLiteral("2.5") << true << 2;
    QTest::newRow("-2.5 rounds to even") << QStringLiteral("-2.5") << true << -2;
    QTest::newRow("2.51 rounds up") << QStringLiteral("2.51") << true << 3;
    QTest::newRow("0.5 rounds to zero") << QStringLiteral("0.5") << true << 0;
    QTest::newRow("largest") << QStringLiteral("32767") << true << 32767;
    QTest::newRow("one past largest") << QStringLiteral("32768") << false << 0;
    // 32767.5 is halfway between 32767 and 32768, and half to even picks 32768, which is one past
    // the largest 16-bit value. The conversion therefore fails instead of clamping to 32767.
    QTest::newRow("rounds past largest") << QStringLiteral("32767.5") << false << 0;
    QTest::newRow("smallest") << QStringLiteral("-32768") << true << -32768;
    QTest::newRow("one below smallest") << QStringLiteral("-32769") << false << 0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << 0;
    QTest::newRow("not a number, spelled") << QStringLiteral("nan") << false << 0;
    QTest::newRow("decimal comma is not a fraction") << QStringLiteral("1,5") << false << 0;
}

// The presence of a result is compared for every row, but the value is compared only on success,
// because an empty optional holds no value to read.
void TestSettingsStore::toInt16()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<qint16> r = aplMain::toInt16(text);
    QCOMPARE(r.has_value(), ok);
    if (ok)
        QCOMPARE(int(*r), value);
}

// The value column is qint64 so that the out-of-range 2147483648 and the negative limit can be
// written as row data without overflowing int. 32768 fails the 16-bit conversion but succeeds
// here, and 7080.5 rounds half to even down to 7080.
void TestSettingsStore::toInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("not a number") << QStringLiteral("abc") << false << qint64(0);
    QTest::newRow("32768 fits") << QStringLiteral("32768") << true << qint64(32768);
    QTest::newRow("window width with a fraction") << QStringLiteral("7080.5") << true << qint64(7080);
    QTest::newRow("negative position") << QStringLiteral("-120") << true << qint64(-120);
    QTest::newRow("largest") << QStringLiteral("2147483647") << true << qint64(2147483647);
    QTest::newRow("one past largest") << QStringLiteral("2147483648") << false << qint64(0);
    QTest::newRow("smallest") << QStringLiteral("-2147483648") << true << qint64(-2147483648LL);
    QTest::newRow("exponent") << QStringLiteral("4.5e4") << true << qint64(45000);
}

void TestSettingsStore::toInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    const std::optional<qint32> r = aplMain::toInt32(text);
    QCOMPARE(r.has_value(), ok);
    if (ok)
        QCOMPARE(qint64(*r), value);
}

// The sandbox is given no entries at all. The flags and texts are set to non-empty values first,
// so the comparisons show that an absent flag keeps its old value while an absent text is reset to
// an empty string.
void TestSettingsStore::loadMissingEntries()
{
    test::Sandbox box;
    TreeMulti = 1;
    SeekTip = 1;
    MojiePath = QStringLiteral("/old/");
    aplMain::StoredVersion = QStringLiteral("0.9");
    aplMain::LoadSettings();
    // Flags keep their values; texts read as empty text.
    QCOMPARE(TreeMulti, qint16(1));
    QCOMPARE(SeekTip, qint16(1));
    QCOMPARE(MojiePath, QString());
    QCOMPARE(aplMain::StoredVersion, QString());
}

// Each key is judged on its own, so one unreadable entry never stops the other from being read.
// 40000 is outside the 16-bit range, so TreeMulti keeps 7 while SeekTip still reads -1. In the
// fraction row, 0.5 rounds to 0 and 1.5 rounds to 2.
void TestSettingsStore::loadKeepsValueWhenUnreadable_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("treeMulti");
    QTest::addColumn<int>("seekTip");
    // The values before the load are 7 and 9.
    QTest::newRow("both readable") << QByteArray("[Setting]\nTreeMulti=1\nSeekTip=0\n") << 1 << 0;
    QTest::newRow("text keeps the value, the next still read")
        << QByteArray("[Setting]\nTreeMulti=abc\nSeekTip=1\n") << 7 << 1;
    QTest::newRow("empty keeps the value") << QByteArray("[Setting]\nTreeMulti=\nSeekTip=\n") << 7 << 9;
    QTest::newRow("too large for 16 bits") << QByteArray("[Setting]\nTreeMulti=40000\nSeekTip=-1\n") << 7 << -1;
    QTest::newRow("fractions round half to even") << QByteArray("[Setting]\nTreeMulti=0.5\nSeekTip=1.5\n") << 0 << 2;
    QTest::newRow("other section does not count") << QByteArray("[Pos]\nTreeMulti=1\n") << 7 << 9;
}

void TestSettingsStore::loadKeepsValueWhenUnreadable()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, treeMulti);
    QFETCH(int, seekTip);
    test::Sandbox box;
    writeStore(box, ini);
    // These are set after writeStore and before the load. Their values, 7 and 9, appear in no
    // row's text, so a kept value can always be told apart from a read one.
    TreeMulti = 7;
    SeekTip = 9;
    aplMain::LoadSettings();
    QCOMPARE(int(TreeMulti), treeMulti);
    QCOMPARE(int(SeekTip), seekTip);
}

// AppDir ends in a slash, so the stored Path is that directory with "kurvel" appended and no
// doubled separator. The MojiePath value contains non-ASCII letters, a comma and a space, and must
// come back from the store exactly as written.
void TestSettingsStore::saveWritesEveryEntry()
{
    test::Sandbox box;
    AppDir = QStringLiteral("/opt/kurvel/");
    MojiePath = QStringLiteral("/home/mona/文字絵, AA/");
    TreeMulti = 1;
    SeekTip = 0;
    aplMain::SaveSettings();
    QCOMPARE(box.storedValue(QStringLiteral("Version/Version")), QStringLiteral("1.10"));
    QCOMPARE(box.storedValue(QStringLiteral("Path/Path")), QStringLiteral("/opt/kurvel/kurvel"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/MojiePath")), QStringLiteral("/home/mona/文字絵, AA/"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/TreeMulti")), QStringLiteral("1"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/SeekTip")), QStringLiteral("0"));
    // The version is text, not a number that would lose its trailing zero.
    QVERIFY(test::readBytes(box.settingsFile()).contains("Version=1.10"));
}

// Saves, reopens the store, clears the globals and loads again, so each value compared afterwards
// can only have come back through the store. This MojiePath has no trailing slash, unlike the one
// in the previous test.
void TestSettingsStore::saveThenLoadRoundTrip()
{
    test::Sandbox box;
    AppDir = QStringLiteral("/opt/kurvel/");
    MojiePath = QStringLiteral("/home/mona/文字絵, AA");
    TreeMulti = 1;
    SeekTip = 1;
    aplMain::SaveSettings();
    settings::reopen();
    MojiePath.clear();
    TreeMulti = 0;
    SeekTip = 0;
    aplMain::LoadSettings();
    // The version written by SaveSettings is read back into StoredVersion as the text "1.10".
    QCOMPARE(aplMain::StoredVersion, QStringLiteral("1.10"));
    QCOMPARE(MojiePath, QStringLiteral("/home/mona/文字絵, AA"));
    QCOMPARE(TreeMulti, qint16(1));
    QCOMPARE(SeekTip, qint16(1));
}

// All values are in twips. Each row maps MainX to the top edge and MainY to the left edge. An
// empty store gives position 0,0 and size 7080 by 5805. A position of 45000 in both keys resets
// the position only, and a size of exactly 2400 by 360 resets the size only. Fractions round half
// to even, so 150.5 gives 150, -0.5 gives 0, 7500.5 gives 7500 and 6000.49 gives 6000.
void TestSettingsStore::windowPlacement_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("empty store") << QByteArray() << 0 << 0 << 7080 << 5805;
    QTest::newRow("saved placement; MainX is the top edge")
        << QByteArray("[Pos]\nMainX=1500\nMainY=3000\nMainW=9000\nMainH=6000\n") << 1500 << 3000 << 9000 << 6000;
    QTest::newRow("45000 is a minimised position")
        << QByteArray("[Pos]\nMainX=45000\nMainY=45000\nMainW=9000\nMainH=6000\n") << 0 << 0 << 9000 << 6000;
    QTest::newRow("2400 by 360 is a minimised size")
        << QByteArray("[Pos]\nMainX=300\nMainY=600\nMainW=2400\nMainH=360\n") << 300 << 600 << 7080 << 5805;
    QTest::newRow("44999 and -120 are applied unchanged")
        << QByteArray("[Pos]\nMainX=44999\nMainY=-120\nMainW=7080\nMainH=5805\n") << 44999 << -120 << 7080 << 5805;
    // An unreadable width falls back to 7080 on its own, and the height of 4500 and both position
    // values are still applied.
    QTest::newRow("width not a number, the rest still read")
        << QByteArray("[Pos]\nMainX=600\nMainY=1200\nMainW=wide\nMainH=4500\n") << 600 << 1200 << 7080 << 4500;
    QTest::newRow("fractions rounded") << QByteArray("[Pos]\nMainX=150.5\nMainY=-0.5\nMainW=7500.5\nMainH=6000.49\n")
                                       << 150 << 0 << 7500 << 6000;
}

// The window's pixel geometry is converted back to twips and must lie within half a pixel, plus
// 0.01 for floating-point error, of the expected value. At 15 twips per pixel, 1500 twips is
// exactly 100 pixels and the tolerance is 7.51 twips. Position is measured on the frame, which
// includes the title bar, while width and height are measured on the widget itself.
void TestSettingsStore::windowPlacement()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, height);
    test::Sandbox box;
    writeStore(box, ini);
    const auto w = box.openMain();
    // One pixel is the finest step the window has.
    const double pxX = twipsOf(1, w.get()), pxY = twipsOf(1, w.get(), Qt::Vertical);
    const QRect frame = w->frameGeometry();
    QVERIFY2(qAbs(twipsOf(frame.top(), w.get(), Qt::Vertical) - top) <= pxY / 2 + 0.01,
        qPrintable(QString::number(frame.top())));
    QVERIFY2(qAbs(twipsOf(frame.left(), w.get()) - left) <= pxX / 2 + 0.01, qPrintable(QString::number(frame.left())));
    QVERIFY2(qAbs(twipsOf(w->width(), w.get()) - width) <= pxX / 2 + 0.01, qPrintable(QString::number(w->width())));
    QVERIFY2(qAbs(twipsOf(w->height(), w.get(), Qt::Vertical) - height) <= pxY / 2 + 0.01,
        qPrintable(QString::number(w->height())));
}

void TestSettingsStore::unloadWritesPlacementAndSettings()
{
    test::Sandbox box;
    // The placement is read from the store when the window opens, and the checks below must then
    // find the same values after the close writes them back.
    writeStore(box, "[Pos]\nMainX=1500\nMainY=3000\nMainW=9000\nMainH=6000\n");
    const auto w = box.openMain();
    TreeMulti = 1;
    SeekTip = 1;
    // A placement of whole pixels comes back exactly.
    const int top = qRound(twipsOf(w->frameGeometry().top(), w.get(), Qt::Vertical));
    const int left = qRound(twipsOf(w->frameGeometry().left(), w.get()));
    const int width = qRound(twipsOf(w->width(), w.get()));
    const int height = qRound(twipsOf(w->height(), w.get(), Qt::Vertical));
    w->close();
    QVERIFY(w->isUnloaded());
    // MainX is compared with the top edge and MainY with the left edge, matching how placement is
    // read on opening.
    QCOMPARE(box.storedValue(QStringLiteral("Pos/MainX")), QString::number(top));
    QCOMPARE(box.storedValue(QStringLiteral("Pos/MainY")), QString::number(left));
    QCOMPARE(box.storedValue(QStringLiteral("Pos/MainW")), QString::number(width));
    QCOMPARE(box.storedValue(QStringLiteral("Pos/MainH")), QString::number(height));
    QCOMPARE(box.storedValue(QStringLiteral("Version/Version")), QStringLiteral("1.10"));
    QCOMPARE(box.storedValue(QStringLiteral("Path/Path")), box.appDir() + QStringLiteral("kurvel"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/MojiePath")), box.dataDir());
    QCOMPARE(box.storedValue(QStringLiteral("Setting/TreeMulti")), QStringLiteral("1"));
    QCOMPARE(box.storedValue(QStringLiteral("Setting/SeekTip")), QStringLiteral("1"));
    // A second unload (close after the loader unloaded, say) writes nothing new.
    settings::write(settings::Key::MainX, QStringLiteral("1"));
    w->Form_Unload();
    QCOMPARE(box.storedValue(QStringLiteral("Pos/MainX")), QStringLiteral("1"));
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
