#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file and folder pickers as the commands use them, on top of platform's
// bare ones.

// The open-file dialog: the filters (the first preselected), starting in the
// given folder; returns the chosen existing file's full path, or "" on cancel.
// A successful choice makes the file's folder the current directory.
QString OpenFileDialog(QWidget *owner, const QStringList &filters, const QString &initialDirectory);

QString BrowseForFolder(QWidget *form);

// The folder browser's answer, cleaned: the leading run of NUL, CR and LF is
// dropped when the text holds a NUL, then everything from the first NUL on.
QString CleanPath(const QString &text);
QString TrimLeadingBreaks(const QString &text);
QString CutAtNul(const QString &text);
