/*
 * Exercises the fileio functions that read, replace and append to the data files, each case in a
 * fresh temporary folder made by init. Most cases write known bytes with writeBytes, call
 * readWhole, rewrite, append or writeTogether, and compare the bytes on disk afterwards. A failed
 * write must leave the old bytes in place and no extra copies beside them. Failures are provoked
 * by a buffer that runs out of room, a FileSizeLimit scope, permission bits, a folder or FIFO
 * where a file should be, and characters the encoding lacks. Every error is checked to name the
 * file concerned.
 */
#include "core/fileio.h"
#include "filesizelimit.h"
#include "testsupport_core.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace kurvel;
using test::FileSizeLimit;
using test::readBytes;
using test::sjis;
using test::writeBytes;

namespace {

// Takes the first `limit` bytes, then fails every write, like a full disk.
class FailDevice : public QBuffer
{
public:
    // The buffer is opened for writing at once, so writeAll can use it without further setup. It
    // starts empty, so size() is the count of bytes accepted so far.
    explicit FailDevice(qint64 limit)
        : m_limit(limit)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    // Stores as much of each chunk as fits under m_limit and returns that shorter count. Once
    // size() reaches the limit, it sets the error string and returns -1. With limit 5 and a
    // 39-byte write, the first call stores 5 bytes and returns 5. The next call finds no room and
    // fails.
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = m_limit - size();
        if (room <= 0) {
            // writeAll's message is expected to carry this exact text, which shows that the
            // device's own error is passed on.
            setErrorString(QStringLiteral("デバイスに空き領域がありません"));
            return -1;
        }
        return QBuffer::writeData(data, qMin(len, room));
    }

private:
    // Total bytes the buffer may ever hold. Zero makes the very first write fail.
    qint64 m_limit;
};

// One complete record ending in CR LF, encoded by sjis. It serves as the prior content that must
// survive each failed write.
const QByteArray OldText = sjis(QStringLiteral("[MojieName=猫]\r\n（＝・ω・＝）\r\n[END]\r\n"));

} // namespace

// QTest runs init before every test function and every data row, so each case gets an empty folder
// of its own.
class TestFileio : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readWholeDecodes();
    void readMissingNamesTheFile();
    void rewriteReplacesWholeFile();
    void writeAllReportsAFailingDevice_data();
    void writeAllReportsAFailingDevice();
    void rewriteFailingPartWayKeepsOldFile();
    void rewriteRefusesReadOnlyFile();
    void rewriteRefusesReadOnlyFolder();
    void rewriteIntoMissingFolder();
    void appendStartOnNewLine_data();
    void appendStartOnNewLine();
    void appendCreatesMissingFile();
    void appendFailingPartWayLeavesFileAsItWas();
    void appendRefusesReadOnlyFile();
    void unencodableTextIsRefused_data();
    void unencodableTextIsRefused();
    void writeTogetherAllOrNothing_data();
    void writeTogetherAllOrNothing();
    void notRegularFileIsRefused_data();
    void notRegularFileIsRefused();
    void leftovers_data();
    void leftovers();

private:
    // Replaced in init, which deletes the previous folder with everything in it. file() only joins
    // a name onto its path; it does not check that the file exists.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString &name) const { return m_dir->filePath(name); }
};

void TestFileio::init()
{
    // Replacing the pointer deletes the last case's folder, so one case's files never show up in
    // another's entry lists.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileio::readWholeDecodes()
{
    const QString path = file(QStringLiteral("mojidata.txt"));
    writeBytes(path, OldText + "\x81"); // a lead byte at the end must survive too
    // The trailing lone lead byte has no trail byte to pair with, yet readWhole must still
    // succeed.
    const fileio::ReadResult r = fileio::readWhole(path);
    QVERIFY(r.ok());
    // The stray byte is one character of its own after the record.
    QCOMPARE(r.text.chopped(1), QStringLiteral("[MojieName=猫]\r\n（＝・ω・＝）\r\n[END]\r\n"));
    // Writing the decoded text back must give the exact original bytes, stray byte included, so
    // decoding and encoding round-trip.
    QVERIFY(fileio::rewrite(path, r.text).isEmpty());
    QCOMPARE(readBytes(path), OldText + "\x81");
}

void TestFileio::readMissingNamesTheFile()
{
    const QString path = file(QStringLiteral("mojiname.txt"));
    // A missing file is a failure with empty text and a message that holds the full path.
    const fileio::ReadResult r = fileio::readWhole(path);
    QVERIFY(!r.ok());
    QVERIFY(r.text.isEmpty());
    QVERIFY2(r.error.contains(path), qPrintable(r.error));
}

void TestFileio::rewriteReplacesWholeFile()
{
    const QString path = file(QStringLiteral("mojidata.txt"));
    // Starting with two records shows that rewrite truncates: the shorter result keeps no tail of
    // the old content.
    writeBytes(path, OldText + OldText);
    QVERIFY(fileio::rewrite(path, QStringLiteral("犬\r\n")).isEmpty());
    QCOMPARE(readBytes(path), sjis(QStringLiteral("犬\r\n")));
    // An empty QString still leaves an existing, zero-length file rather than removing it.
    QVERIFY(fileio::rewrite(path, QString()).isEmpty());
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestFileio::writeAllReportsAFailingDevice_data()
{
    QTest::addColumn<qint64>("limit");
    // Limit 0 fails on the first write, 5 stops after five bytes, and size-1 fails only on the
    // last byte.
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("fails in the middle of a character") << qint64(5);
    QTest::newRow("fails one byte short") << qint64(OldText.size() - 1);
}

void TestFileio::writeAllReportsAFailingDevice()
{
    QFETCH(qint64, limit);
    FailDevice device(limit);
    // The third argument is the name the message shows. Both that name and the device's error
    // string must appear in it.
    const QString err = fileio::writeAll(device, OldText, QStringLiteral("mojidata.txt"));
    QVERIFY(err.contains(QStringLiteral("mojidata.txt")));
    QVERIFY2(err.contains(QStringLiteral("デバイスに空き領域がありません")), qPrintable(err));
    // The device holds exactly limit bytes, so writeAll went on writing after the short write
    // until the device refused.
    QCOMPARE(device.size(), limit);

    // A limit equal to the data size is just enough. Room reaches zero only after the last byte,
    // so the write succeeds and the data matches.
    FailDevice roomy(OldText.size());
    QVERIFY(fileio::writeAll(roomy, OldText, QStringLiteral("mojidata.txt")).isEmpty());
    QCOMPARE(roomy.data(), OldText);
}

void TestFileio::rewriteFailingPartWayKeepsOldFile()
{
    const QString path = file(QStringLiteral("mojidata.txt"));
    writeBytes(path, OldText);
    QString err;
    {
        // Nothing may be printed while the limit holds: the log may be a file too.
        const FileSizeLimit limit(OldText.size() + 10);
        // Twenty 16-byte records make 320 bytes against a limit of 49 (39 old bytes + 10), so the
        // rewrite starts and then fails.
        err = fileio::rewrite(path, QString::fromUtf8("[MojieName=犬]\r\n").repeated(20));
    }
    QVERIFY2(err.contains(path), qPrintable(err));
    // The old bytes must be intact, so the new content may not be written over the file in place.
    QCOMPARE(readBytes(path), OldText);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("mojidata.txt")});
}

void TestFileio::rewriteRefusesReadOnlyFile()
{
    // Tests may run as root, for whom permission bits stop nothing; a file
    // without write bits is still one the user protected.
    const QString path = file(QStringLiteral("mydata.txt"));
    writeBytes(path, OldText);
    // Every write bit is cleared. The refusal has to come from the bits themselves, because a
    // write by root would not be stopped.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString err = fileio::rewrite(path, QStringLiteral("新しい\r\n"));
    QVERIFY(err.contains(path));
    // Besides the path, the message must carry the read-only wording.
    QVERIFY2(err.contains(QStringLiteral("読み取り専用")), qPrintable(err));
    QCOMPARE(readBytes(path), OldText);
    // The refusal must leave the permission bits as the user set them.
    QVERIFY(!(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));

    // A file only its owner may write keeps its permissions across a rewrite.
    const QString own = file(QStringLiteral("own.txt"));
    writeBytes(own, OldText);
    // The owner may read and write; group and others have nothing. After the rewrite no group or
    // other bits may appear, so the replacement keeps the old file's permissions.
    QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(fileio::rewrite(own, QStringLiteral("新しい\r\n")).isEmpty());
    QCOMPARE(readBytes(own), sjis(QStringLiteral("新しい\r\n")));
    QVERIFY(!(QFile::permissions(own) & (QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
}

void TestFileio::rewriteRefusesReadOnlyFolder()
{
    // The new copy would be made beside the file, in a folder the user
    // protected; as root nothing else would stop it.
    QDir(m_dir->path()).mkdir(QStringLiteral("locked"));
    const QString folder = file(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/mojidata.txt");
    writeBytes(path, OldText);
    // The folder keeps read and execute but loses write, while the file in it stays writable. Only
    // a check on the folder can refuse here.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    const QString err = fileio::rewrite(path, QStringLiteral("新しい\r\n"));
    // Write permission is restored before any check, so a failing QVERIFY still lets QTemporaryDir
    // delete the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(err.contains(QStringLiteral("読み取り専用")), qPrintable(err));
    QVERIFY(err.contains(path));
    QCOMPARE(readBytes(path), OldText);
    // No half-made copy may remain inside the locked folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("mojidata.txt")});
}

void TestFileio::rewriteIntoMissingFolder()
{
    const QString path = file(QStringLiteral("nowhere/mojidata.txt"));
    const QString err = fileio::rewrite(path, QStringLiteral("x"));
    QVERIFY(err.contains(path));
    // rewrite must not create the missing folder in order to write into it.
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("nowhere"))));
    // append with startOnNewLine is refused the same way and creates nothing.
    QVERIFY(!fileio::append(path, QStringLiteral("x"), true).isEmpty());
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("nowhere"))));
}

void TestFileio::appendStartOnNewLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("startOnNewLine");
    QTest::addColumn<QByteArray>("after");
    const QByteArray rec = sjis(QStringLiteral("[MojieName=犬]\r\n"));
    QTest::newRow("empty file") << QByteArray() << true << rec;
    // OldText already ends in CR LF, so the record follows directly.
    QTest::newRow("ends with CR LF") << OldText << true << OldText + rec;
    QTest::newRow("ends without a line end")
        << sjis(QStringLiteral("[END]")) << true << sjis(QStringLiteral("[END]\r\n")) + rec;
    // A lone LF does not count as a line end. CR LF is still added, which gives LF CR LF before
    // the record.
    QTest::newRow("ends with a lone LF") << QByteArray("[END]\n") << true << QByteArray("[END]\n\r\n") + rec;
    // A one-byte file is the smallest case where the last two bytes cannot be looked at as a pair.
    QTest::newRow("one byte") << QByteArray("x") << true << QByteArray("x\r\n") + rec;
    // The file's last raw byte alone must not be taken as a line end. CR LF is still added after
    // the character.
    QTest::newRow("ends with a double-byte character whose trail byte is CR-like")
        << sjis(QStringLiteral("ー")) << true << sjis(QStringLiteral("ー\r\n")) + rec;
    // With startOnNewLine false, nothing is put before the record, even though the file lacks a
    // line end.
    QTest::newRow("without startOnNewLine")
        << sjis(QStringLiteral("[END]")) << false << sjis(QStringLiteral("[END]")) + rec;
}

void TestFileio::appendStartOnNewLine()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, startOnNewLine);
    QFETCH(QByteArray, after);
    const QString path = file(QStringLiteral("mydata.txt"));
    writeBytes(path, before);
    // Comparing with QString() rather than using isEmpty prints any error text in the failure
    // output.
    QCOMPARE(fileio::append(path, QStringLiteral("[MojieName=犬]\r\n"), startOnNewLine), QString());
    // Hex with spaces shows a mismatch byte by byte.
    QCOMPARE(readBytes(path).toHex(' '), after.toHex(' '));
}

void TestFileio::appendCreatesMissingFile()
{
    const QString path = file(QStringLiteral("mojiname.txt"));
    // A missing file is created. Since it starts empty, no CR LF is put before the text.
    QVERIFY(fileio::append(path, QStringLiteral("猫\r\n"), true).isEmpty());
    QCOMPARE(readBytes(path), sjis(QStringLiteral("猫\r\n")));
}

void TestFileio::appendFailingPartWayLeavesFileAsItWas()
{
    const QString path = file(QStringLiteral("mojidata.txt"));
    const QByteArray before = sjis(QStringLiteral("[END]")); // the CR LF put first is part of what fails
    writeBytes(path, before);
    QString err;
    {
        // The limit leaves room for the five old bytes plus seven more. The leading CR LF fits but
        // the fifty records do not, and the file must still hold only the old bytes.
        const FileSizeLimit limit(before.size() + 7);
        err = fileio::append(path, QString::fromUtf8("[MojieName=犬]\r\n").repeated(50), true);
    }
    QVERIFY2(err.contains(path), qPrintable(err));
    QCOMPARE(readBytes(path), before);
}

void TestFileio::appendRefusesReadOnlyFile()
{
    const QString path = file(QStringLiteral("mojiname.txt"));
    writeBytes(path, OldText);
    // Only read bits are left, for owner and group.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    const QString err = fileio::append(path, QStringLiteral("猫\r\n"), true);
    QVERIFY(err.contains(path));
    QVERIFY(err.contains(QStringLiteral("読み取り専用")));
    QCOMPARE(readBytes(path), OldText);
}

void TestFileio::unencodableTextIsRefused_data()
{
    QTest::addColumn<bool>("appending");
    QTest::newRow("rewrite") << false;
    QTest::newRow("append") << true;
}

void TestFileio::unencodableTextIsRefused()
{
    QFETCH(bool, appending);
    const QString path = file(QStringLiteral("mojidata.txt"));
    writeBytes(path, OldText);
    // The wave dash an input method types is fine; the snowman and the emoji are not.
    const QString text = QStringLiteral("[MojieName=雪〜]\r\n☃ 😀 ☃\r\n[END]\r\n");
    const QString err = appending ? fileio::append(path, text, true) : fileio::rewrite(path, text);
    // Each character that cannot be encoded is listed with its code point.
    QVERIFY2(err.contains(QStringLiteral("☃ (U+2603)")), qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("😀 (U+1F600)")));
    // The snowman occurs twice in the text but is listed once.
    QCOMPARE(err.count(QStringLiteral("☃")), 1);
    // The wave dash is mapped on encoding rather than refused, so its code point must not appear.
    QVERIFY(!err.contains(QStringLiteral("U+301C")));
    QVERIFY(err.contains(path));
    QCOMPARE(readBytes(path), OldText);
}

void TestFileio::writeTogetherAllOrNothing_data()
{
    QTest::addColumn<QString>("broken"); // what is wrong with the second file
    QTest::newRow("both fine") << "";
    QTest::newRow("second is read-only") << "read-only";
    QTest::newRow("second is a folder") << "folder";
    QTest::newRow("second text cannot be encoded") << "unencodable";
}

// The first file is only put in place once the second is ready too.
void TestFileio::writeTogetherAllOrNothing()
{
    QFETCH(QString, broken);
    const QString index = file(QStringLiteral("mojiname.txt"));
    const QString data = file(QStringLiteral("mojidata.txt"));
    const QByteArray indexBefore = sjis(QStringLiteral("猫\r\n犬\r\n"));
    writeBytes(index, indexBefore);
    QString text = QStringLiteral("[MojieName=犬]\r\n∪・ω・∪\r\n[END]\r\n");
    if (broken == QLatin1String("folder")) {
        // A folder named like the data file makes it unwritable without relying on permissions.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("mojidata.txt")));
    } else {
        writeBytes(data, OldText);
        if (broken == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(data, QFile::ReadOwner));
        if (broken == QLatin1String("unencodable"))
            text += QStringLiteral("☃");
    }
    // Starts at -1 so the checks show that writeTogether set it: 2 when both files were put in
    // place, 0 when neither was.
    int committed = -1;
    const QString err = fileio::writeTogether(
        {{index, QStringLiteral("犬\r\n"), fileio::Change::Rewrite}, {data, text, fileio::Change::Append}}, &committed);
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    if (broken.isEmpty()) {
        QCOMPARE(err, QString());
        QCOMPARE(committed, 2);
        QCOMPARE(readBytes(index), sjis(QStringLiteral("犬\r\n")));
        // OldText ends in CR LF, so the appended text follows it with nothing between.
        QCOMPARE(readBytes(data), OldText + sjis(text));
        return;
    }
    // The error names the second file, the one at fault.
    QVERIFY2(err.contains(data), qPrintable(err));
    QCOMPARE(committed, 0);
    QCOMPARE(readBytes(index), indexBefore);
    // With a folder in its place, there are no bytes to compare.
    if (broken != QLatin1String("folder"))
        QCOMPARE(readBytes(data), OldText);
    // Only the two original names may remain, so no prepared copy of either file is left behind.
    QStringList left = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, (QStringList {QStringLiteral("mojidata.txt"), QStringLiteral("mojiname.txt")}));
}

void TestFileio::notRegularFileIsRefused_data()
{
    QTest::addColumn<bool>("appending");
    QTest::newRow("rewrite") << false;
    QTest::newRow("append") << true;
}

// A FIFO where a data file should be is not ours to replace, and reading it
// would wait forever.
void TestFileio::notRegularFileIsRefused()
{
    QFETCH(bool, appending);
    const QString path = file(QStringLiteral("mydata.txt"));
    // Mode 0644 makes a FIFO that looks writable, so permissions alone will not refuse it.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const QString err = appending ? fileio::append(path, QStringLiteral("猫\r\n"), true)
                                  : fileio::rewrite(path, QStringLiteral("猫"));
    QVERIFY2(err.contains(path), qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("通常のファイルではありません")));
    // The FIFO must still be there, not replaced by a regular file.
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    // nothingAt must not treat the FIFO as absent, and unreadableMessage gives the same
    // not-a-regular-file wording.
    QVERIFY(!fileio::nothingAt(path));
    QVERIFY(fileio::unreadableMessage(path).contains(QStringLiteral("通常のファイルではありません")));
}

void TestFileio::leftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // The rows vary the suffix's length, letter case, digits and base name around the names that
    // count as leftover copies.
    QTest::newRow("copy of the collection") << "mojidata.txt.aXbYcZ" << true;
    QTest::newRow("copy of the favourites") << "mydata.txt.QwErTy" << true;
    QTest::newRow("copy of the index") << "mojiname.txt.ABCDEf" << true;
    QTest::newRow("the collection itself") << "mojidata.txt" << false;
    QTest::newRow("a user's backup") << "mojidata.txt.backup" << false;
    QTest::newRow("a user's backup, capitalised") << "mojidata.txt.Backup" << false;
    QTest::newRow("capitals only") << "mojidata.txt.BACKUP" << false;
    QTest::newRow("seven letters") << "mojidata.txt.aXbYcZd" << false;
    QTest::newRow("five letters") << "mojidata.txt.aXbYc" << false;
    QTest::newRow("a digit") << "mojidata.txt.aXbYc1" << false;
    QTest::newRow("another file's copy") << "tree.txt.aXbYcZ" << false;
    QTest::newRow("another name ending alike") << "xmojidata.txt.aXbYcZ" << false;
}

// A kill while a copy was being written leaves it when the file system
// cannot make unnamed files; the next start takes it away.
void TestFileio::leftovers()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    const QString path = file(name);
    writeBytes(path, OldText);
    const QStringList names
        = {QStringLiteral("mojidata.txt"), QStringLiteral("mojiname.txt"), QStringLiteral("mydata.txt")};
    // isLeftoverOf judges one path against the listed base names. removeLeftovers scans the folder
    // and returns the full paths it deleted.
    QCOMPARE(fileio::isLeftoverOf(path, names), removed);
    const QStringList gone = fileio::removeLeftovers(m_dir->path(), names);
    QCOMPARE(gone, removed ? QStringList {path} : QStringList {});
    // Names that are not leftovers must survive the scan.
    QCOMPARE(QFileInfo::exists(path), !removed);
}

// No widgets are made, so a core application is enough.
QTEST_GUILESS_MAIN(TestFileio)
#include "tst_fileio.moc"
