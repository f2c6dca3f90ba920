/*
 * Routes the program's message boxes, file and folder dialogs, progress windows, clipboard and URL
 * opening through one place, with a script mode that runs without a user. While script::begin has
 * made the shared Script state active, ask, the file and folder choosers and openUrl take their
 * answers from queues that script::answer, fileName and directory fill, record messages and URLs
 * for takeMessages and takeUrls, and show nothing. A Progress still shows its dialog but can be
 * cancelled at a set step. Queue entries must be added after begin, which empties everything; end
 * clears them again.
 */
#include "ui/platform.h"

#include "ui/forms.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <algorithm>
#include <memory>

namespace kurvel::platform {
namespace {

// One queue per kind of question; each call takes from the front, and an empty queue gives the
// message's default answer or an empty string.
struct Script {
    bool active = false;
    QList<Answer> answers;
    QStringList fileNames;
    QStringList directories;
    QList<Message> messages;
    QList<QUrl> urls;
    // The step at which a running Progress is cancelled; -1 means none.
    qsizetype cancelAt = -1;
};
Script &state()
{
    static Script s;
    return s;
}

QMessageBox::StandardButton toButton(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// A message box that ends at the screen's foot: a text too long for the
// screen (a list of characters or titles) scrolls in a pane of its own.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        // The box sizes itself to its text as it is shown and again whenever
        // its layout asks; each time the pane gets its own size back.
        const bool handled = QMessageBox::event(event);
        // Fitting runs after the base class has sized the box, so the height measured is the one
        // it chose.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            fitScreen();
        return handled;
    }

private:
    void fitScreen()
    {
        if (!isVisible())
            return;
        if (!m_text) {
            // How far the box reaches past the room on screen; the label holding exactly the box's
            // text is the one that will scroll.
            const int over = height() - forms::roomOnScreen(this).height();
            for (QLabel *label : findChildren<QLabel *>())
                if (label->text() == text())
                    m_text = label;
            // Nothing changes when the box fits, when the text's label is not found, when cutting
            // would leave it no height, or without a layout; m_text stays null, so the next event
            // checks again.
            if (over <= 0 || !m_text || over >= m_text->height() || !layout()) {
                m_text = nullptr;
                return;
            }
            auto *pane = new QScrollArea(this);
            pane->setFrameShape(QFrame::NoFrame);
            pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            const int bar = pane->verticalScrollBar()->sizeHint().width();
            m_width = m_text->width();
            pane->setFixedSize(m_width + bar, m_text->height() - over);
            // A box 900 high with 700 of room and a label 600 high gives a pane 400 high and a box
            // 700 high, widened by the scroll bar.
            m_fitted = QSize(width() + bar, height() - over);
            // replaceWidget hands back the old layout item, which the caller then owns.
            delete layout()->replaceWidget(m_text, pane);
            pane->setWidget(m_text);
            m_text->setAutoFillBackground(false);
            pane->viewport()->setAutoFillBackground(false);
        }
        // On every later show or layout request, the label is rewrapped at the width it had and
        // the box is pinned to the size worked out first.
        m_text->setWordWrap(true);
        m_text->resize(m_width, m_text->heightForWidth(m_width));
        setFixedSize(m_fitted);
    }

    QLabel *m_text = nullptr; // once it scrolls
    int m_width = 0;
    QSize m_fitted;
};

} // namespace

std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const Message &m)
{
    auto box = std::make_unique<MessageBox>(parent);
    box->setWindowTitle(m.caption.isEmpty() ? QStringLiteral("Kurvel") : m.caption);
    box->setText(m.text);
    box->setIcon(m.icon == Icon::Information ? QMessageBox::Information
            : m.icon == Icon::Exclamation    ? QMessageBox::Warning
                                             : QMessageBox::NoIcon);
    switch (m.buttons) {
    case Buttons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    box->setDefaultButton(toButton(m.defaultAnswer));
    // Escape on a lone Ok button answers Ok, so ask does not turn it into Cancel.
    if (m.buttons == Buttons::Ok)
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

Answer ask(QWidget *parent, const Message &m)
{
    Script &s = state();
    if (s.active) {
        s.messages << m;
        // In script mode the message is recorded, and the next queued answer, or else the
        // message's default, is returned.
        return s.answers.isEmpty() ? m.defaultAnswer : s.answers.takeFirst();
    }
    switch (messageBox(parent, m)->exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Cancel, or closing the box without a button, counts as No for a yes/no question and as
        // Cancel otherwise.
        return m.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

bool loadQtTranslations(const QLocale &locale)
{
    static QTranslator *loaded = nullptr;
    // One Qt translator at a time: the previous one is removed and deleted before the new locale
    // is tried, so a failed load leaves none installed.
    if (loaded) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
        loaded = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    loaded = translator.release();
    QCoreApplication::installTranslator(loaded);
    return true;
}

void error(QWidget *parent, const QString &text)
{
    // An error always asks with an Ok button and a warning icon, and the answer is not used.
    ask(parent, text, Buttons::Ok, Icon::Exclamation, QStringLiteral("えらー"));
}

QString openFileName(QWidget *parent, const QStringList &filters, const QString &directory)
{
    Script &s = state();
    if (s.active)
        return s.fileNames.isEmpty() ? QString() : s.fileNames.takeFirst();
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Captions are shown as given; the patterns in a last pair of parentheses
    // may go further than the caption says (all files also without a dot).
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    dialog.setDirectory(directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString existingDirectory(QWidget *parent, const QString &prompt)
{
    Script &s = state();
    if (s.active)
        return s.directories.isEmpty() ? QString() : s.directories.takeFirst();
    // Cancelling gives an empty string; a chosen folder comes with the platform's separators.
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, prompt, QString()));
}

QString saveFileName(QWidget *parent, const QStringList &filters, const QString &directory)
{
    Script &s = state();
    if (s.active)
        return s.fileNames.isEmpty() ? QString() : s.fileNames.takeFirst();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(directory);
    // "MLT(*.mlt)" gives "mlt": a name typed without a suffix gets the chosen filter's.
    const auto suffixOf = [](const QString &filter) {
        // For "Text(*.txt;*.log)", the text after the first "*." is "txt;*.log)", and cutting it
        // at the first space, semicolon or parenthesis gives "txt"; a filter with no "*." gives no
        // suffix.
        return filter.section(QStringLiteral("*."), 1, 1).section(QRegularExpression(QStringLiteral("[ ;)]")), 0, 0);
    };
    dialog.setDefaultSuffix(suffixOf(filters.value(0)));
    // The suffix follows whichever filter the user picks while the dialog is open.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixOf](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

Progress::Progress(QWidget *parent, const QString &label, qsizetype steps)
    : m_dialog(new QProgressDialog(label, QStringLiteral("キャンセル"), 0, int(steps), parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Kurvel"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setValue(0);
}

Progress::~Progress()
{
    delete m_dialog;
}

bool Progress::step(qsizetype done)
{
    Script &s = state();
    // A scripted cancel fires once, at the first step at or past the set one, through the dialog's
    // own cancel so that the check below sees it.
    if (s.active && s.cancelAt >= 0 && done >= s.cancelAt) {
        s.cancelAt = -1;
        m_dialog->cancel();
    }
    if (m_dialog->wasCanceled())
        return false;
    // A count past the step total is clamped to it.
    m_dialog->setValue(int(std::min<qsizetype>(done, m_dialog->maximum())));
    // The window paints and the Cancel button answers between steps.
    QCoreApplication::processEvents();
    // A Cancel pressed while events ran stops the caller after this step.
    return !m_dialog->wasCanceled();
}

void Progress::setLabel(const QString &label)
{
    m_dialog->setLabelText(label);
}

void clipboardClear()
{
    QGuiApplication::clipboard()->clear();
}

void clipboardSetText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void openUrl(const QUrl &url)
{
    Script &s = state();
    if (s.active) {
        s.urls << url;
        return;
    }
    QDesktopServices::openUrl(url);
}

namespace script {
void begin()
{
    // Every queue is emptied and the state made active; answers queued before this are lost.
    state() = Script {};
    state().active = true;
}
void end()
{
    state() = Script {};
}
bool active()
{
    return state().active;
}
void answer(Answer a)
{
    state().answers << a;
}
void fileName(const QString &path)
{
    state().fileNames << path;
}
void directory(const QString &path)
{
    state().directories << path;
}
void cancelProgressAt(qsizetype step)
{
    state().cancelAt = step;
}
QList<Message> takeMessages()
{
    // Hands back what was recorded and leaves the list empty for the next check.
    return std::exchange(state().messages, {});
}
QList<QUrl> takeUrls()
{
    return std::exchange(state().urls, {});
}
} // namespace script

} // namespace kurvel::platform
