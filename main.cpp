#include "core/commandline.h"
#include "ui/platform.h"
#include "ui/startup.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    // A command of the command line needs no display: it runs without the
    // window's application object.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (kurvel::commandline::isCommand(arguments)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kurvel"));
        const kurvel::commandline::Outcome command = kurvel::commandline::run(QCoreApplication::arguments());
        std::fputs(command.out.toLocal8Bit().constData(), stdout);
        std::fputs(command.err.toLocal8Bit().constData(), stderr);
        return command.exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kurvel"));
    // Lets desktops match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kurvel"));
    kurvel::platform::loadQtTranslations(QLocale::system());
    return aplMain::Main();
}
