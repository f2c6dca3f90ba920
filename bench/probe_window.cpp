// The window on a collection of any size, through its handlers as a user
// drives them, with each figure printed as "name value" (medians, ms):
//   title_search      cmdSeek over the whole title list, two words, to its
//                     results painted; and the first alone, which makes the
//                     titles' signatures
//   data_search       cmdSeekEx over the whole collection, two words, its
//                     progress caption painted as the user sees it
//   click_after_change  the first click on the list's last title after a
//                     delete, and after a new record
//   delete            deleting one picture (files written), and its floor:
//                     iconv's encode of the same text and one QSaveFile write
//   filter            a keystroke in the title list's filter box to the list
//                     of what it found laid out and painted: every keystroke
//                     of a word, and the first alone; and what coming to the
//                     box costs once, its index of the titles' characters
//
//   probe_window DATA_FOLDER [RUNS]

#include "core/aplMain.h"
#include "search/search.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iconv.h>
#include <vector>

using namespace kurvel;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void fail(const char *why)
{
    std::fprintf(stderr, "probe_window: %s\n", why);
    std::exit(1);
}

// The floor of a rewrite: the C library's converter and one atomic write.
double encodeAndWriteMs(const QString &text, const QString &path)
{
    return timeMs([&] {
        iconv_t cd = iconv_open("CP932", "UTF-16LE");
        if (cd == iconv_t(-1))
            fail("no iconv for CP932");
        QByteArray out(text.size() * 2 + 16, Qt::Uninitialized);
        char *in = const_cast<char *>(reinterpret_cast<const char *>(text.constData()));
        size_t inLeft = size_t(text.size()) * 2;
        char *o = out.data();
        size_t outLeft = size_t(out.size());
        // Characters iconv cannot write are skipped: the figure is the floor.
        while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            in += 2;
            inLeft -= 2;
        }
        iconv_close(cd);
        out.truncate(out.size() - qsizetype(outLeft));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
            fail("cannot write the floor's file");
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        fail("usage: probe_window DATA_FOLDER [RUNS]");
    const int runs = args.size() > 2 ? args.at(2).toInt() : 5;

    // A copy of the collection of our own: the probe deletes from it.
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    QDir().mkpath(dir.filePath(QStringLiteral("app")));
    for (const char *f : {"mojidata.txt", "mojiname.txt", "mydata.txt"})
        if (!QFile::copy(args.at(1) + QLatin1Char('/') + QLatin1String(f), data + QLatin1Char('/') + QLatin1String(f)))
            fail("cannot copy the collection");
    if (!QFile::copy(args.at(1) + QStringLiteral("/tree.txt"), dir.filePath(QStringLiteral("app/tree.txt"))))
        fail("no tree.txt beside the collection");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    settings::reopen();
    platform::script::begin();
    AppDir = dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
    TreeDir = AppDir;
    PreviewPage = AppDir + QStringLiteral("temp.htm");
    MojiePath = data;
    TreeMulti = 0;
    SeekTip = 0;
    frmMain w;
    w.show();
    w.Form_Load();
    QCoreApplication::processEvents();
    if (w.lstDorsel->count() < 2)
        fail("the collection did not load");

    std::vector<double> title, search, click, del, floor, keystroke, firstKeystroke;
    qsizetype titleFound = 0, dataFound = 0;
    w.sstView->setCurrentIndex(3);
    w.optSeek[0]->setChecked(true);
    for (int i = 0; i < runs; ++i) {
        frmMain::setTextOf(w.txtSeek, QStringLiteral("やらない夫\r\n1"));
        title.push_back(timeMs([&] {
            w.cmdSeek_Click();
            w.lstSeek->repaint();
        }));
        titleFound = w.lstSeek->count();
    }
    for (int i = 0; i < runs; ++i) {
        frmMain::setTextOf(w.txtSeek, QStringLiteral("ヽ\r\nノ"));
        platform::script::answer(platform::Answer::Yes);
        search.push_back(timeMs([&] { w.cmdSeekEx_Click(); }));
        dataFound = w.lstSeek->count();
    }
    if (titleFound == 0 || dataFound == 0)
        fail("a search found nothing: the figures would mean little");

    // A word typed into the filter box as an input method commits it, one
    // character a keystroke, then cleared for the next run.
    w.sstView->setCurrentIndex(1);
    // Coming to the box readies its index of the titles' characters: what that costs.
    std::vector<double> ready;
    for (int i = 0; i < runs; ++i) {
        search::TitleIndex index;
        ready.push_back(timeMs([&] { index.build(views::entryTexts(w.lstDorsel)); }));
    }
    w.txtFilter->setFocus();
    qsizetype filterFound = 0;
    const QString word = QStringLiteral("やらない夫 1");
    for (int i = 0; i < runs; ++i) {
        for (qsizetype k = 0; k < word.size(); ++k) {
            const double ms = timeMs([&] {
                QInputMethodEvent typed;
                typed.setCommitString(word.sliced(k, 1));
                QApplication::sendEvent(w.txtFilter, &typed);
                QCoreApplication::processEvents();
                w.lstDorselFound->repaint();
            });
            keystroke.push_back(ms);
            if (k == 0)
                firstKeystroke.push_back(ms);
        }
        filterFound = w.lstDorselFound->model()->rowCount();
        w.txtFilter->clear();
        QCoreApplication::processEvents();
    }
    if (filterFound == 0)
        fail("the filter found nothing: the figure would mean little");

    platform::script::takeMessages();
    for (int i = 0; i < runs; ++i) {
        // A delete from the middle of the list, as the user does it.
        w.lstDorsel->setCurrentRow(w.lstDorsel->count() / 2 + i);
        platform::script::answer(platform::Answer::Ok);
        del.push_back(timeMs([&] { w.mnuDelete_Click(); }));
        if (const QList<platform::Message> said = platform::script::takeMessages(); said.size() != 1) {
            for (const platform::Message &m : said)
                std::fprintf(stderr, "%s\n", qPrintable(m.text));
            fail("the delete said more than its question");
        }
        floor.push_back(encodeAndWriteMs(w.MojieData, dir.filePath(QStringLiteral("floor.txt"))));
        const int last = w.lstDorsel->count() - 1;
        {
            const QSignalBlocker b(w.lstDorsel);
            w.lstDorsel->setCurrentRow(0);
        }
        click.push_back(timeMs([&] { w.lstDorsel->setCurrentRow(last); }));
        if (w.previewText().isEmpty())
            fail("the click after a delete showed nothing");
        // And after a new record, added by the step the new record dialog uses.
        if (!w.catalogue().addRecord(QStringLiteral("probe %1").arg(i), QStringLiteral("(・∀・)"), false).isEmpty())
            fail("the new record was not written");
        {
            const QSignalBlocker b(w.lstDorsel);
            w.lstDorsel->setCurrentRow(0);
        }
        click.push_back(timeMs([&] { w.lstDorsel->setCurrentRow(last - 1); }));
    }

    std::printf("titles %d, title search finds %lld, data search %lld, filter %lld\n", w.lstDorsel->count(),
        qlonglong(titleFound), qlonglong(dataFound), qlonglong(filterFound));
    std::printf("title_search_ms %.2f\n", median(title));
    std::printf("title_search_first_ms %.2f\n", title.front());
    std::printf("data_search_ms %.1f\n", median(search));
    std::printf("click_after_change_ms %.2f\n", median(click));
    std::printf("delete_ms %.1f\n", median(del));
    std::printf("delete_floor_ms %.1f\n", median(floor));
    std::printf("filter_keystroke_ms %.2f\n", median(keystroke));
    std::printf("filter_first_keystroke_ms %.2f\n", median(firstKeystroke));
    std::printf("filter_ready_ms %.1f\n", median(ready));
    return 0;
}
