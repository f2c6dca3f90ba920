// The search panel: title search, data search and their small handlers.
#include "core/aplMain.h"
#include "search/search.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace kurvel;

void frmMain::cmdSeek_Click()
{
    const QString text = textOf(txtSeek);
    if (text.isEmpty())
        return;
    const QStringList terms = search::splitTerms(text);
    setBusy(true);
    QListWidget *source = optSeek[0]->isChecked() ? lstDorsel : lstDorselFav;
    // No entry is current, so focus arriving by Tab marks none and loads
    // nothing: only the user's own choice of an entry does.
    lstSeek->setTexts(search::titleSearch(views::entryTexts(source), terms, &views::entrySignatures(source)));
    stbCountPanel->setText(QStringLiteral("検索結果: %1件").arg(lstSeek->count()));
    SeekTip = 1;
    setBusy(false);
}

void frmMain::cmdSeekEx_Click()
{
    if (textOf(txtSeek).isEmpty())
        return;
    const QString question = QStringList {QStringLiteral("この処理はベラヴォーに時間がかかります"),
        QStringLiteral("すべての文字絵をロードし、その中をand検索するためです"),
        QStringLiteral("検索を開始してもよろしいですか？")}
                                 .join(QStringLiteral("\r\n"));
    if (platform::ask(this, question, platform::Buttons::YesNo, platform::Icon::None, QString(), platform::Answer::Yes)
        != platform::Answer::Yes)
        return;

    const QStringList terms = search::splitTerms(textOf(txtSeek));
    setBusy(true);
    const bool collection = optSeek[0]->isChecked();
    const QStringList source = views::entryTexts(collection ? lstDorsel : lstDorselFav);

    // The caption is the only sign of life; paint it at once and then now and
    // then so the user sees it move, without letting other input in. Set
    // only when painted: setting it costs as much as looking at a picture.
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const auto progress = [&](qsizetype done, qsizetype n) {
        if (done == 0 || sinceRepaint.elapsed() >= 100) {
            cmdSeekEx->setText(QString::number(done) + QLatin1Char('/') + QString::number(n));
            cmdSeekEx->repaint();
            sinceRepaint.restart();
        }
    };
    const auto fetch = [&](const QString &title) { return m_catalogue.pictureView(title, !collection); };
    lstSeek->setTexts(search::dataSearch(source, terms, fetch, progress));
    stbCountPanel->setText(QStringLiteral("検索結果: %1件").arg(lstSeek->count()));
    // Every title was looked up, the last one last.
    if (!source.isEmpty())
        CurrentTitle = source.last();
    SeekTip = 1;
    cmdSeekEx->setText(QStringLiteral("データ検索(&T)"));
    setBusy(false);
}

void frmMain::mnuSeek_Click()
{
    sstView->setCurrentIndex(3);
    txtSeek->setFocus(Qt::OtherFocusReason);
}

void frmMain::sstView_Click()
{
    if (sstView->currentIndex() == 3)
        txtSeek->setFocus(Qt::TabFocusReason);
}

void frmMain::txtSeek_GotFocus()
{
    txtSeek->selectAll();
}

void frmMain::optSeek_Click(int index)
{
    Q_UNUSED(index)
    lstSeek->clear();
}

void frmMain::lstSeek_Click()
{
    if (lstSeek->currentRow() >= 0)
        chooseTitle(lstSeek->currentText(), !optSeek[0]->isChecked());
}

void frmMain::lstSeek_DblClick()
{
    mnuAllCopy_Click();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSeek) {
        if (event->type() == QEvent::FocusIn) {
            // Coming back from a context menu or another application is not
            // arriving at the box: the caret and selection stay as they were
            // (else the menu's Paste would replace every word).
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                txtSeek_GotFocus();
        } else if (event->type() == QEvent::KeyPress) {
            // Shift is read from the Enter key's own event, so a Shift released
            // in another control cannot leave the quick search switched on.
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & Qt::ShiftModifier)) {
                cmdSeek_Click();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
