#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QLocale;
class QMessageBox;
class QProgressDialog;
class QWidget;

// The one seam between the program and the desktop: message boxes, file and
// folder pickers, the clipboard and the shell. Tests queue answers here so no
// dialog ever waits for a person.
namespace kurvel::platform {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Information, Exclamation };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    QString caption; // empty: the application's title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer defaultAnswer = Answer::Ok;
};

Answer ask(QWidget *parent, const Message &message);
// The box ask shows, not yet shown: for a look at how it is laid out.
std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const Message &message);
inline Answer ask(QWidget *parent, const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
    const QString &caption = {}, Answer defaultAnswer = Answer::Ok)
{
    return ask(parent, Message {text, caption, buttons, icon, defaultAnswer});
}

// The missing-file and write-failure box: OK, exclamation, caption "えらー".
void error(QWidget *parent, const QString &text);

QString openFileName(QWidget *parent, const QStringList &filters, const QString &directory);
QString existingDirectory(QWidget *parent, const QString &prompt);
// The save dialog: the filters' first pattern's suffix is added to a name
// typed without one.
QString saveFileName(QWidget *parent, const QStringList &filters, const QString &directory);

// A long task's progress window with a Cancel button, modal to its window,
// which goes on painting while the task runs.
class Progress
{
public:
    Progress(QWidget *parent, const QString &label, qsizetype steps);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    // Shows that done steps are over; false once the user has cancelled.
    bool step(qsizetype done);
    void setLabel(const QString &label);

private:
    QProgressDialog *m_dialog;
};

void clipboardClear();
void clipboardSetText(const QString &text);
QString clipboardText();

void openUrl(const QUrl &url);

// Qt's own texts (dialog buttons, the file dialog, edit menus) in the
// locale's language, as far as the system holds Qt's translations for it.
// Replaces what an earlier call loaded; false when nothing was found.
bool loadQtTranslations(const QLocale &locale);

// Test hooks. While scripted, nothing is shown: questions take the queued
// answers (or their default when the queue is empty) and everything asked is
// recorded.
namespace script {
void begin();
void end();
bool active();
void answer(Answer a);
void fileName(const QString &path);
void directory(const QString &path);
// The next progress window is cancelled when it reaches the step.
void cancelProgressAt(qsizetype step);
QList<Message> takeMessages();
QList<QUrl> takeUrls();
} // namespace script

} // namespace kurvel::platform
