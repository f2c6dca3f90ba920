// Where the program finds its own files and keeps the user's: a program folder
// of its own that the user may write keeps everything as it always has; an
// install for every user, or a folder the user cannot write, gives each user
// places of their own, filled on a first start without ever losing a file.
#include "core/places.h"
#include "testsupport_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace kurvel;
using namespace Qt::StringLiterals;

namespace {

const QStringList AllFiles = {u"tree.txt"_s, u"mydata.txt"_s, u"mojiname.txt"_s, u"mojidata.txt"_s};

// What the program comes with, and what a user made of their own.
QByteArray shipped(const QString &name)
{
    if (name == u"tree.txt")
        return test::sjis(u"NEKO,猫\r\nTORI,鳥\r\n"_s);
    if (name == u"mojidata.txt")
        return test::sjis(test::record(u"猫"_s, u" （ΦωΦ）\r\n"_s));
    if (name == u"mojiname.txt")
        return test::sjis(u"猫\r\n"_s);
    return test::sjis(test::record(u"小鳥"_s, u"(ﾟ∈ﾟ)\r\n"_s));
}
QByteArray usersOwn(const QString &name)
{
    if (name == u"tree.txt")
        return test::sjis(u"INU,犬\r\n"_s);
    return test::sjis(test::record(u"犬"_s, u"ﾜﾝ!\r\n"_s));
}

void makeFiles(const QString &dir, const QStringList &names, QByteArray (*bytes)(const QString &))
{
    QDir().mkpath(dir);
    for (const QString &name : names)
        test::writeBytes(dir + u'/' + name, bytes(name));
}

// Read-only as an install leaves it: no write bit, which holds even for an
// administrator running the tests.
void protect(const QString &path)
{
    QFile::setPermissions(path, QFileInfo(path).permissions() & ~(QFile::WriteOwner | QFile::WriteUser));
}

// The files of a folder other than those named, so leftovers show.
QStringList othersIn(const QString &dir, const QStringList &names)
{
    QStringList others = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &n : names)
        others.removeAll(n);
    return others;
}

// A machine in a folder: the program, its files, the user's folders.
struct Machine {
    QTemporaryDir root;
    QString at(const QString &sub) const { return root.path() + u'/' + sub; }
    QString program(bool system) const { return at(system ? u"usr/bin"_s : u"opt/kurvel"_s); }
    QString files(bool system) const { return at(system ? u"usr/share/kurvel"_s : u"opt/kurvel"_s); }
    QString user() const { return at(u"home/.local/share/Kurvel"_s); }
    QString runtime() const { return at(u"run/user/1000"_s); }
    QString cache() const { return at(u"home/.cache/Kurvel"_s); }
    QString chosen() const { return at(u"home/文字絵"_s); }
    ~Machine()
    {
        // Let the temporary folder go again, for whoever runs the tests.
        for (const QString &dir : {at(u"usr/bin"_s), at(u"usr/share/kurvel"_s), at(u"opt/kurvel"_s)}) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files))
                QFile::setPermissions(f.filePath(), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
};

} // namespace

class TestPlaces : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void fill_data();
    void fill();
    void killedFirstStart();
};

void TestPlaces::choose_data()
{
    QTest::addColumn<bool>("system"); // the program in bin/, its files in share/kurvel
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<bool>("treeWritable");
    QTest::addColumn<QString>("stored"); // "", "chosen", "user" or "program": the data folder in the settings
    QTest::addColumn<QStringList>("userHas"); // files already in the user's data folder
    QTest::addColumn<bool>("runtime"); // the session has a runtime folder
    // Where each place is: program, files, user, chosen, runtime or cache.
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("treeDir");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("toCopy");

    const QStringList none;
    const QStringList catalogue = {u"mydata.txt"_s, u"mojiname.txt"_s, u"mojidata.txt"_s};
    const QStringList everything = QStringList {u"tree.txt"_s} + catalogue;

    QTest::newRow("writable program folder: everything in it, as always")
        << false << true << true << u""_s << none << true << u"program"_s << u"program"_s << u"program"_s << none;
    QTest::newRow("writable program folder: a chosen data folder")
        << false << true << true << u"chosen"_s << none << true << u"chosen"_s << u"program"_s << u"program"_s << none;
    QTest::newRow("writable program folder: its tree.txt over one in the user's folder")
        << false << true << false << u""_s << QStringList {u"tree.txt"_s} << true << u"program"_s << u"program"_s
        << u"program"_s << none;
    QTest::newRow("read-only program folder: the user's places, filled with copies")
        << false << false << false << u""_s << none << true << u"user"_s << u"program"_s << u"runtime"_s << everything;
    QTest::newRow("read-only program folder, no runtime folder: the page in the cache")
        << false << false << false << u""_s << none << false << u"user"_s << u"program"_s << u"cache"_s << everything;
    QTest::newRow("read-only program folder, a tree.txt the user may change: no copy of it")
        << false << false << true << u""_s << none << true << u"user"_s << u"program"_s << u"runtime"_s << catalogue;
    QTest::newRow("installed for every user: the user's places, even where bin/ is writable")
        << true << true << false << u""_s << none << true << u"user"_s << u"files"_s << u"runtime"_s << everything;
    QTest::newRow("installed for every user: a tree.txt not copied is read where it came")
        << true << false << true << u""_s << none << true << u"user"_s << u"files"_s << u"runtime"_s << catalogue;
    QTest::newRow("the user's tree.txt before the program's")
        << true << false << false << u""_s << QStringList {u"tree.txt"_s} << true << u"user"_s << u"user"_s
        << u"runtime"_s << catalogue;
    QTest::newRow("partial: a killed first start left the favourites and the index")
        << true << false << false << u""_s << QStringList {u"tree.txt"_s, u"mydata.txt"_s, u"mojiname.txt"_s} << true
        << u"user"_s << u"user"_s << u"runtime"_s << QStringList {u"mojidata.txt"_s};
    QTest::newRow("partial: the user's own favourites stay")
        << true << false << false << u""_s << QStringList {u"mydata.txt"_s} << true << u"user"_s << u"files"_s
        << u"runtime"_s << QStringList {u"tree.txt"_s, u"mojiname.txt"_s, u"mojidata.txt"_s};
    QTest::newRow("filled: a collection there, nothing copied beside it")
        << true << false << false << u""_s << QStringList {u"tree.txt"_s, u"mojidata.txt"_s} << true << u"user"_s
        << u"user"_s << u"runtime"_s << none;
    QTest::newRow("a data folder the user chose is never filled")
        << true << false << false << u"chosen"_s << none << true << u"chosen"_s << u"files"_s << u"runtime"_s
        << QStringList {u"tree.txt"_s};
    QTest::newRow("the program folder, stored by an earlier version: the user's folder instead")
        << false << false << false << u"program"_s << none << true << u"user"_s << u"program"_s << u"runtime"_s
        << everything;
    QTest::newRow("the user's folder stored by an earlier start is filled all the same")
        << true << false << false << u"user"_s << none << true << u"user"_s << u"files"_s << u"runtime"_s << everything;
}

void TestPlaces::choose()
{
    QFETCH(bool, system);
    QFETCH(bool, programWritable);
    QFETCH(bool, treeWritable);
    QFETCH(QString, stored);
    QFETCH(QStringList, userHas);
    QFETCH(bool, runtime);
    QFETCH(QString, dataDir);
    QFETCH(QString, treeDir);
    QFETCH(QString, page);
    QFETCH(QStringList, toCopy);

    Machine m;
    QVERIFY(m.root.isValid());
    const QString program = m.program(system);
    const QString files = m.files(system);
    QVERIFY(QDir().mkpath(program));
    test::writeBytes(program + u"/kurvel"_s,
        "\x7f"
        "ELF");
    makeFiles(files, AllFiles, shipped);
    makeFiles(m.user(), userHas, usersOwn);
    if (!treeWritable)
        protect(files + u"/tree.txt"_s);
    if (!programWritable)
        protect(program);

    places::Situation s;
    s.programDir = program;
    s.storedDataDir = stored == u"chosen" ? m.chosen()
        : stored == u"user"               ? m.user()
        : stored == u"program"            ? program + u'/'
                                          : QString();
    s.userDataDir = m.user();
    s.runtimeDir = runtime ? m.runtime() : QString();
    s.cacheDir = m.cache();
    const places::Places p = places::choose(s);

    const auto folder = [&](const QString &name) -> QString {
        if (name == u"program")
            return program + u'/';
        if (name == u"files")
            return files + u'/';
        if (name == u"user")
            return m.user() + u'/';
        if (name == u"chosen")
            return m.chosen();
        if (name == u"runtime")
            return m.runtime() + u"/kurvel/"_s;
        return m.cache() + u'/';
    };
    QCOMPARE(p.programDir, program + u'/');
    QCOMPARE(p.filesDir, files + u'/');
    QCOMPARE(p.perUser, page != u"program");
    QCOMPARE(QDir::cleanPath(p.dataDir), QDir::cleanPath(folder(dataDir)));
    QCOMPARE(p.treeDir, folder(treeDir));
    QCOMPARE(p.pagePath, folder(page) + u"temp.htm"_s);
    QCOMPARE(p.toCopy, toCopy);
    // Choosing only looks.
    QStringList had = userHas;
    had.sort();
    QCOMPARE(QDir(m.user()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), had);
    QVERIFY(!QFileInfo::exists(m.runtime()) && !QFileInfo::exists(m.cache()));
}

void TestPlaces::fill_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<QStringList>("userHas"); // the user's own files, there before the copy
    QTest::addColumn<QStringList>("leftovers"); // copies a killed start left
    QTest::addColumn<QString>("unreadable"); // a file the program came with that cannot be read
    QTest::addColumn<QStringList>("copied"); // the files that are copies afterwards
    QTest::addColumn<QString>("error"); // a part of what went wrong

    const QStringList none;
    QTest::newRow("an empty folder: every file, whole") << true << none << none << QString() << AllFiles << QString();
    QTest::newRow("no folder yet: made, then filled") << false << none << none << QString() << AllFiles << QString();
    QTest::newRow("a file the user has is never written over")
        << true << QStringList {u"mojiname.txt"_s, u"tree.txt"_s} << none << QString()
        << QStringList {u"mydata.txt"_s, u"mojidata.txt"_s} << QString();
    QTest::newRow("a killed start's copies go, the files come whole")
        << true << none << QStringList {u"mojidata.txt.qWeRtY"_s, u"tree.txt.aBcDeF"_s} << QString() << AllFiles
        << QString();
    QTest::newRow("a file that cannot be read stops the copy before the collection")
        << true << none << none << u"mojiname.txt"_s << QStringList {u"tree.txt"_s, u"mydata.txt"_s}
        << u"mojiname.txt"_s;
}

void TestPlaces::fill()
{
    QFETCH(bool, folderThere);
    QFETCH(QStringList, userHas);
    QFETCH(QStringList, leftovers);
    QFETCH(QString, unreadable);
    QFETCH(QStringList, copied);
    QFETCH(QString, error);

    Machine m;
    QVERIFY(m.root.isValid());
    const QString from = m.files(true);
    makeFiles(from, AllFiles, shipped);
    if (!unreadable.isEmpty()) {
        // A folder in its place cannot be read as a file, whoever runs the test.
        QVERIFY(QFile::remove(from + u'/' + unreadable));
        QVERIFY(QDir().mkpath(from + u'/' + unreadable));
    }
    const QString to = m.user();
    if (folderThere)
        QVERIFY(QDir().mkpath(to));
    makeFiles(to, userHas, usersOwn);
    for (const QString &name : leftovers)
        test::writeBytes(to + u'/' + name, "half a co");

    const QString err = places::fill(from, to, AllFiles);
    QVERIFY2(error.isEmpty() ? err.isEmpty() : err.contains(error), qPrintable(err));
    for (const QString &name : AllFiles) {
        const QString path = to + u'/' + name;
        if (userHas.contains(name))
            QCOMPARE(test::readBytes(path), usersOwn(name));
        else if (copied.contains(name))
            QCOMPARE(test::readBytes(path), shipped(name));
        else
            QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
    }
    QCOMPARE(othersIn(to, AllFiles), QStringList());
    // The copies are the user's files now, to change like any other.
    for (const QString &name : copied)
        QVERIFY(QFileInfo(to + u'/' + name).isWritable());
}

// A first start killed at any moment, on the real collection: each file in
// place is whole, and the collection is there only with the files before it,
// so the next start finishes the copy instead of taking half a catalogue for
// a filled folder.
void TestPlaces::killedFirstStart()
{
    const QString from = test::corpusDir();
    const QStringList names = places::firstStartFiles();
    QHash<QString, QByteArray> whole;
    for (const QString &name : names)
        whole.insert(name, test::readBytes(from + u'/' + name));
    QVERIFY(whole.value(u"mojidata.txt"_s).size() > 1000000);
    QTemporaryDir into;
    QVERIFY(into.isValid());

    QRandomGenerator random(20261213);
    int partial = 0;
    for (int kill = 0; kill < 12; ++kill) {
        const QString root = into.filePath(QString::number(kill));
        QProcess child;
        child.start(QStringLiteral(KURVEL_HELPER_FILL), {from, root});
        QVERIFY(child.waitForReadyRead(10000));
        QThread::msleep(random.bounded(20, 400));
        child.kill(); // SIGKILL: no handler, no clean-up
        QVERIFY(child.waitForFinished(10000));

        for (const QString &n : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = root + u'/' + n;
            for (const QString &name : names) {
                const QString path = folder + u'/' + name;
                if (QFileInfo::exists(path))
                    QVERIFY2(test::readBytes(path) == whole.value(name), qPrintable(path + u" is not whole"_s));
            }
            if (QFileInfo::exists(folder + u"/mojidata.txt"_s)) {
                for (const QString &name : names)
                    QVERIFY2(QFileInfo::exists(folder + u'/' + name), qPrintable(folder + u" lacks "_s + name));
                continue;
            }
            // The next start copies what is missing, and nothing of the killed one stays.
            ++partial;
            QCOMPARE(places::fill(from, folder, names), QString());
            for (const QString &name : names)
                QVERIFY(test::readBytes(folder + u'/' + name) == whole.value(name));
            QCOMPARE(othersIn(folder, names), QStringList());
        }
    }
    // Otherwise every kill missed the copying.
    QVERIFY2(partial > 0, "no kill came before a collection was in place");
    qInfo("12 kills, %d in the middle of a copy", partial);
}

QTEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
