// The window's start as the program makes it, closed again as soon as the
// loaded collection has been painted: timed from outside as a whole process.
// With --reload it then reloads once (F5) and prints the process's peak
// memory in kB ("peak_kb N") before it closes.

#include "core/aplMain.h"
#include "ui/frmMain.h"
#include "ui/startup.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

namespace {

// VmHWM: the most resident memory the process has had, the figure a user
// sees grow in a task manager when the collection is loaded.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class QuitWhenPainted : public QObject
{
public:
    explicit QuitWhenPainted(bool reload)
        : m_reload(reload)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *window = qobject_cast<frmMain *>(static_cast<QWidget *>(watched)->window());
        if (!window || window->isBusy() || window->catalogue().titleIndexPath().isEmpty())
            return false;
        m_done = true;
        QTimer::singleShot(0, window, [this, window] {
            if (m_reload) {
                window->mnuReload_Click();
                QCoreApplication::processEvents();
                std::printf("peak_kb %ld\n", peakKb());
            }
            window->close();
        });
        return false;
    }

private:
    bool m_reload;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kurvel"));
    QuitWhenPainted quit(QCoreApplication::arguments().contains(QStringLiteral("--reload")));
    app.installEventFilter(&quit);
    return aplMain::Main();
}
