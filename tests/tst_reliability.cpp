// The promise of the commands that write: nothing the user did not ask to
// change is changed or lost, not by a long run of commands, not by a kill in
// the middle of a rewrite, not by a file that cannot be written.
#include "core/aplMain.h"
#include "core/codec.h"
#include "core/fileio.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kurvel;
using namespace kurvel::test;
using platform::Answer;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

int fromEnv(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

const QByteArray CrLf("\r\n");
const QByteArray MarkerBytes("[MojieName=");

// Whether the process has a file open in the folder other than source.txt:
// the new copy a rewrite is writing (unnamed until it replaces the target).
bool writingCopy(qint64 pid, const QString &folder)
{
    const QByteArray fdDir = QByteArray("/proc/") + QByteArray::number(pid) + "/fd";
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    const QStringList fds
        = QDir(QString::fromLatin1(fdDir)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char link[4096];
        const ssize_t n = ::readlink(QByteArray(fdDir + '/' + fd.toLatin1()).constData(), link, sizeof link - 1);
        if (n <= 0)
            continue;
        const QByteArray target(link, n);
        if (target.startsWith(prefix) && !target.endsWith("/source.txt"))
            return true;
    }
    return false;
}

// A record file cut at every line that starts with the marker: the text
// before the first marker, then one piece per record.
QList<QByteArray> chunks(const QByteArray &file)
{
    QList<qsizetype> starts;
    if (file.startsWith(MarkerBytes))
        starts << 0;
    const QByteArray markerLine = CrLf + MarkerBytes;
    for (qsizetype at = file.indexOf(markerLine); at >= 0; at = file.indexOf(markerLine, at + 2))
        starts << at + 2;
    QList<QByteArray> out;
    out << file.left(starts.value(0, file.size()));
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : file.size();
        out << file.sliced(starts[i], end - starts[i]);
    }
    return out;
}

QByteArray joined(const QList<QByteArray> &pieces)
{
    QByteArray out;
    for (const QByteArray &p : pieces)
        out += p;
    return out;
}

// Titles of the marker lines of a record file, as CP932 bytes.
QList<QByteArray> markerTitles(const QByteArray &file)
{
    QList<QByteArray> out;
    const QList<QByteArray> pieces = chunks(file);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype eol = pieces[i].indexOf(CrLf);
        const QByteArray line = eol < 0 ? pieces[i] : pieces[i].left(eol);
        const QString text = codec::decode(line);
        out << sjis(text.mid(11).chopped(1));
    }
    return out;
}

QList<QByteArray> indexLines(const QByteArray &index)
{
    QList<QByteArray> lines = index.split('\n');
    lines.removeLast(); // the text after the last line end
    for (QByteArray &l : lines)
        l.chop(1);
    return lines;
}

QByteArray appended(const QByteArray &file, const QByteArray &added)
{
    return (!file.isEmpty() && !file.endsWith(CrLf) ? file + CrLf : file) + added;
}

// Texts cut short so that a failure report stays readable.
QString briefMessageList(const QList<platform::Message> &messages)
{
    return messageList(messages, 200);
}

// Read-only for as long as it lives. Root writes into a folder whatever its
// permission bits say, so for root the immutable attribute stands in for them
// on a folder; on a file the program itself heeds the bits.
class ReadOnly
{
public:
    explicit ReadOnly(const QString &path)
        : m_path(path)
        , m_permissions(QFile::permissions(path))
    {
        QFile::setPermissions(
            path, m_permissions & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        if (::geteuid() == 0 && QFileInfo(path).isDir())
            m_immutable = setImmutable(true);
    }
    ~ReadOnly()
    {
        if (m_immutable)
            setImmutable(false);
        QFile::setPermissions(m_path, m_permissions);
    }
    bool holds() const { return ::geteuid() != 0 || m_immutable || !QFileInfo(m_path).isDir(); }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
};

// Text for generated titles and pictures: full and half width, kana, the
// JIS-style variants input methods type; never "[" so that no generated line
// is taken for a marker and no generated body holds "[END]".
const QString TitleChars = QStringLiteral("猫犬鳥魚顔看板挨拶モナーｷﾞｺやる夫abcXYZ 019～〜");
const QString BodyChars = QStringLiteral("　 ∧＿（´∀｀）ﾉ|/\\_^ωΦ・ｪ…ー─│┃彡ミ＜＞〜−‖]aA1");

} // namespace

class TestReliability : public QObject
{
    Q_OBJECT

private slots:
    void nothingLost();
    void crashSafety_data();
    void crashSafety();
    void readOnly_data();
    void readOnly();
};

// ---- Nothing lost -----------------------------------------------------------

namespace {

class Run
{
public:
    Run(test::Sandbox &box, frmMain &w, quint32 seed)
        : m_box(box)
        , m_w(w)
        , m_rand(seed)
    {
        m_mojie = readBytes(path("mojidata.txt"));
        m_index = readBytes(path("mojiname.txt"));
        m_fav = readBytes(path("mydata.txt"));
    }

    // One random command; empty when everything held, else what went wrong.
    QString step(int n);
    QMap<QString, QPair<int, qint64>> timings; // command -> count, milliseconds

private:
    QString path(const char *name) const { return m_box.path(QLatin1String(name)); }
    int pick(int n) { return int(m_rand.bounded(n)); }
    QString randomText(const QString &chars, int minLen, int maxLen);
    QString randomTitle();
    QString randomPicture();
    QString lookalikeText(int minLen, int maxLen);

    QString newRecord(QString &what);
    QString remove(QString &what);
    QString import(QString &what);
    QString rebuild(QString &what);
    QString reload(QString &what);

    QString checkFiles(bool indexFromRecords);
    QString checkMemory();
    QString removeFrom(QByteArray &file, const QString &title, int *removed);

    test::Sandbox &m_box;
    frmMain &m_w;
    QRandomGenerator m_rand;
    QByteArray m_mojie; // what each file must hold
    QByteArray m_index;
    QByteArray m_fav;
    int m_importCount = 0;
    QString m_kind; // what the step did, for the timings
};

QString Run::randomText(const QString &chars, int minLen, int maxLen)
{
    QString out;
    const int len = minLen + pick(maxLen - minLen + 1);
    for (int i = 0; i < len; ++i)
        out += chars.at(pick(int(chars.size())));
    return out;
}

QString Run::randomTitle()
{
    // Often a title that exists already, so duplicates of every kind occur.
    const QListWidget *list = pick(3) == 0 ? m_w.lstDorselFav : m_w.lstDorsel;
    if (pick(3) == 0 && list->count() > 0)
        return list->item(pick(list->count()))->text();
    QString t = randomText(TitleChars, 1, 8);
    return t.trimmed().isEmpty() ? QStringLiteral("題") : t;
}

QString Run::randomPicture()
{
    QStringList lines;
    const int count = 1 + pick(5);
    for (int i = 0; i < count; ++i)
        lines << randomText(BodyChars, 0, 24);
    QString p = lines.join(QStringLiteral("\r\n"));
    return p.isEmpty() ? QStringLiteral("・") : p;
}

QString Run::lookalikeText(int minLen, int maxLen)
{
    // Half-width katakana pairs whose CP932 bytes are one UTF-8 character
    // (ﾂｰ is C2 B0, °), between ASCII: text that is valid UTF-8 throughout.
    static const QString Ascii = QStringLiteral(" |/\\_^()'.:;,aA1");
    QString out;
    const int len = minLen + pick(maxLen - minLen + 1);
    for (int i = 0; i < len; ++i) {
        if (pick(3) == 0) {
            out += Ascii.at(pick(int(Ascii.size())));
        } else {
            out += QChar(char16_t(0xFF82 + pick(30))); // ﾂ..ﾟ, C2-DF
            out += QChar(char16_t(0xFF61 + pick(31))); // ｡..ｿ, A1-BF
        }
    }
    return out;
}

QString Run::step(int n)
{
    QElapsedTimer clock;
    clock.start();
    QString what;
    QString err;
    const int r = pick(100);
    if (r < 30)
        err = newRecord(what);
    else if (r < 75)
        err = remove(what);
    else if (r < 85)
        err = import(what);
    else if (r < 93)
        err = rebuild(what);
    else
        err = reload(what);
    auto &t = timings[m_kind];
    t.first += 1;
    t.second += clock.elapsed();
    if (err.isEmpty())
        err = checkMemory();
    return err.isEmpty() ? QString() : QStringLiteral("step %1 (%2): %3").arg(n).arg(what, err);
}

QString Run::newRecord(QString &what)
{
    const bool collection = pick(3) != 0;
    const bool reloadAfter = pick(8) == 0;
    QString title = randomTitle();
    QString picture = randomPicture();
    if (pick(5) == 0) {
        // An exact copy of a stored record, so that identical copies occur.
        const QListWidget *list = collection ? m_w.lstDorsel : m_w.lstDorselFav;
        if (list->count() > 0) {
            const QString t = list->item(pick(list->count()))->text();
            const QString body = collection ? m_w.GetMojie(t) : m_w.GetFav(t);
            if (body.endsWith(QStringLiteral("\r\n")) && body.size() > 2
                && frmSave::refusal(t, body.chopped(2)).isEmpty()) {
                title = t;
                picture = body.chopped(2);
            }
        }
    }
    m_kind = collection ? QStringLiteral("new record") : QStringLiteral("new favourite");
    what = QStringLiteral("new record%1 %2 \"%3\"")
               .arg(collection ? QString() : QStringLiteral(" (favourite)"),
                   reloadAfter ? QStringLiteral("reloaded") : QStringLiteral("not reloaded"), title);

    m_w.mnuNewSave_Click();
    QPointer<frmSave> dialog = shownDialog<frmSave>();
    if (!dialog)
        return QStringLiteral("no dialog");
    dialog->optSave[collection ? 0 : 1]->setChecked(true);
    dialog->txtTitle->setText(title);
    frmMain::setTextOf(dialog->txtMojie, picture);
    platform::script::answer(reloadAfter ? Answer::Yes : Answer::No);
    dialog->cmdOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (dialog)
        return QStringLiteral("dialog still open; messages %1").arg(briefMessageList(platform::script::takeMessages()));
    const QList<platform::Message> messages = platform::script::takeMessages();
    if (messages.size() != 1)
        return QStringLiteral("messages %1").arg(briefMessageList(messages));

    const QByteArray record = sjis(QStringLiteral("[MojieName=%1]\r\n%2\r\n[END]\r\n").arg(title, picture));
    if (collection) {
        m_mojie = appended(m_mojie, record);
        m_index = appended(m_index, sjis(title) + CrLf);
    } else {
        m_fav = appended(m_fav, record);
    }
    return checkFiles(false);
}

QString Run::removeFrom(QByteArray &file, const QString &title, int *removed)
{
    // The record a lookup finds: the first marker text anywhere in the file.
    *removed = 0;
    const qsizetype at = file.indexOf(sjis(QStringLiteral("[MojieName=") + title + QLatin1Char(']')));
    if (at < 0)
        return {};
    QList<QByteArray> pieces = chunks(file);
    qsizetype start = 0;
    QByteArray target;
    for (const QByteArray &p : std::as_const(pieces)) {
        if (start == at)
            target = p;
        start += p.size();
    }
    if (target.isEmpty())
        return QStringLiteral("the marker of \"%1\" does not start a line; the model does not cover this").arg(title);
    if (!target.endsWith("[END]\r\n") || target.count("[END]") != 1)
        return QStringLiteral("record of \"%1\" is not one whole record").arg(title);
    // Every identical copy goes; every other piece stays as it was.
    *removed = int(pieces.removeAll(target));
    file = joined(pieces);
    return {};
}

QString Run::remove(QString &what)
{
    const int tab = pick(4);
    const bool ok = pick(10) != 0;
    bool favourites = tab == 2;
    QString title;
    m_w.sstView->setCurrentIndex(tab);
    if (tab == 0) {
        QList<QTreeWidgetItem *> pictures;
        for (QTreeWidgetItemIterator it(m_w.tvwDorsel); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString().isEmpty())
                pictures << *it;
        if (!pictures.isEmpty()) {
            QTreeWidgetItem *node = pictures.at(pick(int(pictures.size())));
            m_w.tvwDorsel->setCurrentItem(node);
            title = node->text(0);
        }
    } else {
        QAbstractItemView *list = test::tabList(&m_w, tab);
        if (tab == 3) {
            favourites = pick(3) == 0;
            m_w.optSeek[favourites ? 1 : 0]->setChecked(true);
            const QListWidget *source = favourites ? m_w.lstDorselFav : m_w.lstDorsel;
            const QString probe = source->count() ? source->item(pick(source->count()))->text().left(2) : QString();
            frmMain::setTextOf(m_w.txtSeek, probe.isEmpty() ? QStringLiteral("猫") : probe);
            m_w.cmdSeek_Click();
        }
        if (const int count = list->model()->rowCount(); count > 0) {
            list->setCurrentIndex(list->model()->index(pick(count), 0));
            title = list->currentIndex().data().toString();
        } else {
            list->setCurrentIndex(QModelIndex());
        }
    }
    m_kind = favourites ? QStringLiteral("delete favourite") : QStringLiteral("delete picture");
    what = QStringLiteral("delete %1 tab %2 \"%3\"%4")
               .arg(favourites ? QStringLiteral("favourite") : QStringLiteral("picture"))
               .arg(tab)
               .arg(title, ok ? QString() : QStringLiteral(" cancelled"));
    platform::script::takeMessages();
    platform::script::answer(ok ? Answer::Ok : Answer::Cancel);
    m_w.mnuDelete_Click();
    const QList<platform::Message> messages = platform::script::takeMessages();
    const int expectedMessages = ok && title.isEmpty() ? 2 : 1;
    if (messages.size() != expectedMessages)
        return QStringLiteral("messages %1").arg(briefMessageList(messages));
    if (!ok || title.isEmpty())
        return checkFiles(false);

    int removed = 0;
    const QString err = removeFrom(favourites ? m_fav : m_mojie, title, &removed);
    if (!err.isEmpty())
        return err;
    if (!favourites && removed > 0) {
        // k records gone, the first k index lines of the title with them.
        QList<QByteArray> lines = indexLines(m_index);
        const QByteArray t = sjis(title);
        for (int k = 0; k < removed; ++k) {
            const qsizetype i = lines.indexOf(t);
            if (i >= 0)
                lines.removeAt(i);
        }
        QByteArray index;
        for (const QByteArray &l : std::as_const(lines))
            index += l + CrLf;
        m_index = index;
    }
    what += QStringLiteral(" (%1 removed)").arg(removed);
    if (tab != 0 && pick(3) == 0) {
        // Delete again at once: the entry left its list and nothing else was
        // chosen, so nothing more may go.
        if (const QString err = checkFiles(false); !err.isEmpty())
            return err;
        what += QStringLiteral(", Delete again");
        platform::script::answer(Answer::Ok);
        m_w.mnuDelete_Click();
        const QList<platform::Message> again = platform::script::takeMessages();
        if (again.size() != 2 || again[1].text != QStringLiteral("何も選ばれていません"))
            return QStringLiteral("second Delete: messages %1").arg(briefMessageList(again));
    }
    return checkFiles(false);
}

QString Run::import(QString &what)
{
    const int encoding = pick(5);
    const char *names[] = {"CP932", "UTF-8", "UTF-8 BOM", "UTF-16 LE", "CP932 that is valid UTF-8"};
    const bool lookalike = encoding == 4;
    QString text;
    const int count = pick(4);
    for (int i = 0; i < count; ++i) {
        QString title = lookalike ? lookalikeText(1, 6) : randomTitle();
        QString picture;
        if (lookalike) {
            QStringList lines;
            for (int n = 1 + pick(4); n > 0; --n)
                lines << lookalikeText(1, 16);
            picture = lines.join(QStringLiteral("\r\n"));
        } else {
            picture = randomPicture();
        }
        if (title.trimmed().isEmpty())
            title = QStringLiteral("ﾂｰ");
        text += QStringLiteral("[MojieName=%1]\r\n%2\r\n[END]\r\n").arg(title, picture);
    }
    QByteArray bytes;
    switch (encoding) {
    case 0:
    case 4:
        bytes = sjis(text);
        break;
    case 1:
        bytes = text.toUtf8();
        break;
    case 2:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    default:
        bytes = QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text));
        break;
    }
    m_kind = QStringLiteral("import");
    what = QStringLiteral("import %1 records %2").arg(count).arg(QLatin1String(names[encoding]));
    const QString file = m_box.dataDir() + QStringLiteral("/import%1.txt").arg(++m_importCount);
    writeBytes(file, bytes);
    platform::script::fileName(file);
    m_w.mnuAppend_Click();
    QFile::remove(file);
    const QList<platform::Message> messages = platform::script::takeMessages();
    if (!messages.isEmpty())
        return QStringLiteral("messages %1").arg(briefMessageList(messages));
    m_mojie = appended(m_mojie, sjis(text));
    return checkFiles(true);
}

QString Run::rebuild(QString &what)
{
    what = m_kind = QStringLiteral("rebuild index");
    m_w.mnuTitleIndex_Click();
    const QList<platform::Message> messages = platform::script::takeMessages();
    if (!messages.isEmpty())
        return QStringLiteral("messages %1").arg(briefMessageList(messages));
    return checkFiles(true);
}

QString Run::reload(QString &what)
{
    what = m_kind = QStringLiteral("reload");
    m_w.mnuReload_Click();
    const QList<platform::Message> messages = platform::script::takeMessages();
    if (!messages.isEmpty())
        return QStringLiteral("messages %1").arg(briefMessageList(messages));
    return checkFiles(false);
}

QString Run::checkFiles(bool indexFromRecords)
{
    const QByteArray mojie = readBytes(path("mojidata.txt"));
    const QByteArray fav = readBytes(path("mydata.txt"));
    const QByteArray index = readBytes(path("mojiname.txt"));
    if (mojie != m_mojie || fav != m_fav) {
        // Name the first record that differs.
        const bool inMojie = mojie != m_mojie;
        const QList<QByteArray> want = chunks(inMojie ? m_mojie : m_fav);
        const QList<QByteArray> got = chunks(inMojie ? mojie : fav);
        qsizetype i = 0;
        while (i < want.size() && i < got.size() && want[i] == got[i])
            ++i;
        return QStringLiteral(
            "%1 differs from record %2 on: expected %3 records, found %4; expected \"%5\", found \"%6\"")
            .arg(inMojie ? QStringLiteral("mojidata.txt") : QStringLiteral("mydata.txt"))
            .arg(i)
            .arg(want.size() - 1)
            .arg(got.size() - 1)
            .arg(codec::decode(want.value(i).left(80)), codec::decode(got.value(i).left(80)));
    }
    if (!indexFromRecords) {
        if (index != m_index)
            return QStringLiteral("mojiname.txt differs: %1 lines expected, %2 found")
                .arg(indexLines(m_index).size())
                .arg(indexLines(index).size());
        return {};
    }
    // Rebuilt: exactly one line per record, in the list's order.
    QList<QByteArray> lines = indexLines(index);
    QByteArray listed;
    for (const QString &t : itemTexts(m_w.lstDorsel))
        listed += sjis(t) + CrLf;
    if (listed != index)
        return QStringLiteral("mojiname.txt is not the title list in its order");
    QList<QByteArray> titles = markerTitles(mojie);
    std::sort(lines.begin(), lines.end());
    std::sort(titles.begin(), titles.end());
    if (lines != titles)
        return QStringLiteral("index has %1 lines for %2 records").arg(lines.size()).arg(titles.size());
    m_index = index;
    return {};
}

QString Run::checkMemory()
{
    // The texts the next deletion or rebuild writes from must be the files.
    if (codec::encode(m_w.MojieData).bytes != m_mojie)
        return QStringLiteral("MojieData is not mojidata.txt");
    if (codec::encode(m_w.FavData).bytes != m_fav)
        return QStringLiteral("FavData is not mydata.txt");
    if (codec::encode(m_w.TitleIndexText).bytes != m_index)
        return QStringLiteral("TitleIndexText is not mojiname.txt");
    return {};
}

} // namespace

void TestReliability::nothingLost()
{
    const int steps = fromEnv("KURVEL_RELIABILITY_STEPS", Sanitized ? 100 : 400);
    const quint32 seed = quint32(fromEnv("KURVEL_RELIABILITY_SEED", 5151));
    qInfo("%d steps, seed %u (KURVEL_RELIABILITY_STEPS, KURVEL_RELIABILITY_SEED)", steps, seed);

    test::Sandbox box(test::corpusDir());
    // The collection as the program writes it. The codec writes NEC-selected
    // codes as their IBM twins (a few dozen in this collection); from then on
    // every byte of every record must survive.
    const QString mojiePath = box.path(QStringLiteral("mojidata.txt"));
    writeBytes(mojiePath, codec::encode(codec::decode(readBytes(mojiePath))).bytes);
    std::unique_ptr<frmMain> w = box.openMain();
    QCOMPARE(briefMessageList(platform::script::takeMessages()), QString());
    QVERIFY(w->lstDorsel->count() > 1000);

    Run run(box, *w, seed);
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= steps; ++n) {
        const QString err = run.step(n);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
    for (auto it = run.timings.cbegin(); it != run.timings.cend(); ++it)
        qInfo("%-20s %4d times, %7.1f ms each", qPrintable(it.key()), it.value().first,
            double(it.value().second) / it.value().first);
    qInfo("%d steps in %lld ms", steps, static_cast<long long>(clock.elapsed()));
}

// ---- Crash safety -----------------------------------------------------------

void TestReliability::crashSafety_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("rewrite") << "rewrite";
    // As a deletion writes the index and the collection.
    QTest::newRow("index and collection in one step") << "pair";
    // As a new record or an import adds to the collection.
    QTest::newRow("append") << "append";
}

void TestReliability::crashSafety()
{
    QFETCH(QString, mode);
    const QString helper = QStringLiteral(KURVEL_TESTS_BIN "/helper_rewrite");
    if (!QFile::exists(helper))
        QFAIL("helper_rewrite is not built; build all targets first");
    const int rounds = fromEnv("KURVEL_CRASH_ROUNDS", Sanitized ? 8 : 16);
    const quint32 seed = quint32(fromEnv("KURVEL_RELIABILITY_SEED", 5151));
    const bool pair = mode == QLatin1String("pair");
    const bool appending = mode == QLatin1String("append");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // As the program writes it: NEC-selected codes become their IBM twins on
    // every rewrite, and that is not what this test is about.
    const QByteArray oldBytes
        = codec::encode(codec::decode(readBytes(test::corpusDir() + QStringLiteral("/big/mojidata.txt")))).bytes;
    QVERIFY(oldBytes.size() > 20'000'000);
    // The new version differs from the first byte on and is longer, so any
    // mix or cut of the two shows. An append adds a record of a few
    // megabytes, long enough to be struck in the middle of.
    const QString prefix = appending ? QStringLiteral("[MojieName=追加]\r\n%1[END]\r\n")
                                           .arg(QStringLiteral("(´・ω・｀)ｼｮﾎﾞｰﾝ\r\n").repeated(200'000))
                                     : QStringLiteral("[MojieName=先頭]\r\n新しい版\r\n[END]\r\n");
    const QString suffix = QStringLiteral("[MojieName=末尾]\r\n･\r\n[END]\r\n");
    const QByteArray newBytes = sjis(prefix) + oldBytes + sjis(suffix);
    const QByteArray added = sjis(prefix);
    const QString target = dir.filePath(QStringLiteral("mojidata.txt"));
    const QString second = dir.filePath(QStringLiteral("mojiname.txt"));
    const QString source = dir.filePath(QStringLiteral("source.txt"));
    const QString addedFile = dir.filePath(QStringLiteral("added.txt"));
    writeBytes(source, oldBytes);
    if (appending)
        writeBytes(addedFile, added);
    writeBytes(target, oldBytes);
    if (pair)
        writeBytes(second, "v0\r\n");
    const QString targetDir = QFileInfo(target).absolutePath();
    QStringList files = {QStringLiteral("mojidata.txt"), QStringLiteral("source.txt")};
    if (pair)
        files << QStringLiteral("mojiname.txt");
    if (appending)
        files << QStringLiteral("added.txt");
    files.sort();

    QRandomGenerator rand(seed);
    bool holdsNew = false;
    qint64 rewriteMs = 0; // learnt from the helper's own reports
    int seenOld = 0, seenNew = 0, midWrite = 0, leftovers = 0, betweenRenames = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        // First the version the file does not hold, so that every round changes it.
        QStringList args = {target, source, appending ? QString() : prefix, suffix,
            holdsNew ? QStringLiteral("0") : QStringLiteral("1")};
        if (pair)
            args << QStringLiteral("pair:") + second;
        else if (appending)
            args << QStringLiteral("append:") + addedFile;
        child.start(helper, args);
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QByteArray out;
        const auto waitFor = [&](auto done) {
            while (!done()) {
                if (!child.waitForReadyRead(60000))
                    return false;
                out += child.readAllStandardOutput();
            }
            return true;
        };
        QVERIFY2(waitFor([&] { return out.contains("ready\n"); }), child.readAllStandardError().constData());
        if (rewriteMs == 0) {
            // Two whole rewrites once, to learn how long one takes.
            QVERIFY2(waitFor([&] { return out.count("done ") >= 2; }), child.readAllStandardError().constData());
            for (const QByteArray &l : out.split('\n'))
                if (l.startsWith("done "))
                    rewriteMs = qMax(rewriteMs, l.split(' ').value(2).toLongLong());
            rewriteMs = qMax<qint64>(rewriteMs, 1);
            qInfo("one %s of %lld bytes takes about %lld ms", qPrintable(mode), static_cast<long long>(newBytes.size()),
                static_cast<long long>(rewriteMs));
        } else if (round % 4 == 0) {
            // Any moment at all.
            QThread::msleep(rand.bounded(quint32(rewriteMs * 3 / 2 + 1)));
        } else {
            // Most of a rewrite is encoding; the file is written in a short
            // stretch at its end. Wait for that stretch, then strike within it.
            QElapsedTimer waited;
            waited.start();
            while (!writingCopy(child.processId(), targetDir) && waited.elapsed() < rewriteMs * 4)
                QThread::usleep(100);
            QThread::usleep(rand.bounded(30000u));
        }
        if (writingCopy(child.processId(), targetDir))
            ++midWrite;
        child.kill(); // SIGKILL: no handler, no flush, no clean-up
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        out += child.readAllStandardOutput();
        // The step the kill struck: the one after the last reported done.
        qint64 lastDone = -1;
        for (const QByteArray &l : out.split('\n'))
            if (l.startsWith("done "))
                lastDone = l.split(' ').value(1).toLongLong();
        const bool struckWritesNew = (lastDone + 1 + (holdsNew ? 0 : 1)) % 2 == 1;

        const QByteArray now = readBytes(target);
        if (appending) {
            // The old text and whole records after it, never a part of one.
            bool whole = now.startsWith(oldBytes) && (now.size() - oldBytes.size()) % added.size() == 0;
            for (qsizetype at = oldBytes.size(); whole && at < now.size(); at += added.size())
                whole = now.mid(at, added.size()) == added;
            QVERIFY2(whole,
                qPrintable(QStringLiteral("round %1: %2 bytes, not the old text and whole records")
                               .arg(round)
                               .arg(now.size())));
            const bool grew = now.size() > oldBytes.size();
            (grew ? seenNew : seenOld) += 1;
            writeBytes(target, oldBytes);
        } else {
            const bool isOld = now == oldBytes;
            const bool isNew = !isOld && now == newBytes;
            QVERIFY2(isOld || isNew,
                qPrintable(QStringLiteral("round %1: %2 bytes, neither version (old %3, new %4)")
                               .arg(round)
                               .arg(now.size())
                               .arg(oldBytes.size())
                               .arg(newBytes.size())));
            if (pair) {
                // Two renames are not one: a kill between them leaves the
                // first-named file (the index, as a deletion names it) one
                // step ahead, never behind.
                const QByteArray secondNow = readBytes(second);
                const QByteArray agrees = isNew ? QByteArray("v1\r\n") : QByteArray("v0\r\n");
                if (secondNow != agrees) {
                    QVERIFY2(isNew != struckWritesNew,
                        qPrintable(
                            QStringLiteral("round %1: the collection was put in place before the index").arg(round)));
                    QCOMPARE(secondNow, struckWritesNew ? QByteArray("v1\r\n") : QByteArray("v0\r\n"));
                    ++betweenRenames;
                }
            }
            holdsNew = isNew;
            (isNew ? seenNew : seenOld) += 1;
        }
        // Whatever a killed write leaves behind must not pile up in the folder.
        // A kill between Qt naming the finished copy and renaming it over the
        // file leaves that copy; the next start takes it away.
        leftovers
            += int(fileio::removeLeftovers(dir.path(), {QStringLiteral("mojidata.txt"), QStringLiteral("mojiname.txt")})
                       .size());
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        for (const QString &name : std::as_const(left)) {
            // A copy whose random name could also be a user's (".backup") is
            // left on purpose; it is still only ever one whole version.
            static const QRegularExpression qtCopy(QStringLiteral("^(mojidata|mojiname)\\.txt\\.[A-Za-z]{6}$"));
            if (!files.contains(name) && qtCopy.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
                ++leftovers;
        }
        left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, files);
    }
    qInfo("%d kills: %d left the old version, %d the new; %d in the middle of writing a copy; %d named copies left",
        rounds, seenOld, seenNew, midWrite, leftovers);
    if (pair)
        qInfo("%d kills fell between the two renames", betweenRenames);
    // Otherwise the kills all missed the moment that matters.
    QVERIFY(midWrite > 0);
}

// ---- Read-only files and folders --------------------------------------------

void TestReliability::readOnly_data()
{
    QTest::addColumn<QString>("locked"); // a data file, or "" for the data folder
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("restored"); // rewritten with its old bytes after the failure

    QTest::newRow("read-only collection: delete, the index put back") << "mojidata.txt"
                                                                      << "delete"
                                                                      << "mojiname.txt";
    QTest::newRow("read-only index: delete") << "mojiname.txt"
                                             << "delete"
                                             << "";
    QTest::newRow("read-only favourites: delete favourite") << "mydata.txt"
                                                            << "delete favourite"
                                                            << "";
    QTest::newRow("read-only index: rebuild") << "mojiname.txt"
                                              << "rebuild"
                                              << "";
    QTest::newRow("read-only collection: import") << "mojidata.txt"
                                                  << "import"
                                                  << "";
    QTest::newRow("read-only collection: new record") << "mojidata.txt"
                                                      << "new record"
                                                      << "";
    QTest::newRow("read-only favourites: new record") << "mydata.txt"
                                                      << "new favourite"
                                                      << "";
    QTest::newRow("read-only index: new record") << "mojiname.txt"
                                                 << "new record"
                                                 << "";
    QTest::newRow("read-only folder: delete") << ""
                                              << "delete"
                                              << "";
    QTest::newRow("read-only folder: delete favourite") << ""
                                                        << "delete favourite"
                                                        << "";
    QTest::newRow("read-only folder: rebuild") << ""
                                               << "rebuild"
                                               << "";
}

void TestReliability::readOnly()
{
    QFETCH(QString, locked);
    QFETCH(QString, command);
    QFETCH(QString, restored);

    test::Sandbox box;
    std::unique_ptr<frmMain> w = box.openMain();
    platform::script::takeMessages();
    const QString importFile = box.appDir() + QStringLiteral("import.txt");
    writeBytes(importFile, sjis(QStringLiteral("[MojieName=外]\r\nｿﾄ\r\n[END]\r\n")));
    const QStringList names
        = {QStringLiteral("mojidata.txt"), QStringLiteral("mojiname.txt"), QStringLiteral("mydata.txt")};
    QList<QByteArray> before;
    QList<quint64> inodes;
    for (const QString &n : names) {
        before << readBytes(box.path(n));
        inodes << inodeOf(box.path(n));
    }
    const QString texts[] = {w->MojieData, w->TitleIndexText, w->FavData};
    QVERIFY(w->lstDorsel->count() > 0 && w->lstDorselFav->count() > 0);

    const QString lockedPath = locked.isEmpty() ? box.dataDir() : box.path(locked);
    ReadOnly guard(lockedPath);
    if (!guard.holds())
        QSKIP("this file system cannot make a file read-only for root");

    if (command.startsWith(QLatin1String("delete"))) {
        const bool fav = command.endsWith(QLatin1String("favourite"));
        w->sstView->setCurrentIndex(fav ? 2 : 1);
        (fav ? w->lstDorselFav : w->lstDorsel)->setCurrentRow(0);
        platform::script::answer(Answer::Ok);
        w->mnuDelete_Click();
    } else if (command == QLatin1String("rebuild")) {
        w->mnuTitleIndex_Click();
    } else if (command == QLatin1String("import")) {
        platform::script::fileName(importFile);
        w->mnuAppend_Click();
    } else {
        w->mnuNewSave_Click();
        QPointer<frmSave> dialog = shownDialog<frmSave>();
        QVERIFY(dialog);
        dialog->optSave[command.endsWith(QLatin1String("favourite")) ? 1 : 0]->setChecked(true);
        dialog->txtTitle->setText(QStringLiteral("新"));
        frmMain::setTextOf(dialog->txtMojie, QStringLiteral("ｼﾝ"));
        platform::script::answer(Answer::Yes);
        dialog->cmdOk->click();
        QVERIFY(dialog); // it stays open with what was typed
        delete dialog.data();
    }

    QList<platform::Message> messages = platform::script::takeMessages();
    if (command.startsWith(QLatin1String("delete")))
        messages.removeFirst(); // the confirmation
    const QString wrong = oneErrorNaming(messages, locked.isEmpty() ? box.dataDir() : lockedPath);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(readBytes(box.path(names[i])), before[i]);
        if (names[i] != restored)
            QCOMPARE(inodeOf(box.path(names[i])), inodes[i]);
    }
    QCOMPARE(w->MojieData, texts[0]);
    QCOMPARE(w->TitleIndexText, texts[1]);
    QCOMPARE(w->FavData, texts[2]);
}

QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
