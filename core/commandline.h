#pragma once

#include <QString>
#include <QStringList>

// What the program does with its arguments before any window opens. Scripts
// use these; they need no display.
namespace kurvel::commandline {

struct Outcome {
    bool handled = false; // false: no command was given, the window starts
    int exitCode = 0;
    QString out; // for standard output
    QString err; // for standard error
};

// Whether the arguments ask for a command rather than the window (Qt's own
// options, such as -platform, leave the window to start).
bool isCommand(const QStringList &arguments);

// arguments as the process got them, the program's name first.
Outcome run(const QStringList &arguments);

} // namespace kurvel::commandline
