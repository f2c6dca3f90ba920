#pragma once

#include "ui/platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class frmSave;

// Small helpers shared by the tests.
namespace kurvel::test {

// CP932 bytes of a text written here in UTF-8 (the fixture's own encoding).
QByteArray sjis(const QString &text);
QString corpusDir(); // ../shared/corpus
QString sampleDir(); // data/
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// A record as the data files hold it; the body brings its own line ends.
QString record(const QString &title, const QString &body);

// A rewrite replaces the file by a new one, so an unchanged inode means the
// file was not written at all. 0 when there is no such file.
quint64 inodeOf(const QString &path);

// "[caption|text] [caption|text] ...", each text cut at textLimit characters
// (not at all when negative): compared with an empty string, a failure shows
// what was said.
QString messageList(const QList<platform::Message> &messages, qsizetype textLimit = -1);

// The list's texts, top to bottom.
QStringList itemTexts(const QListWidget *list);
// The new record dialog when it is shown, else null.
frmSave *shownSaveDialog();

// Selects from..to, as character positions of the box's plain text.
void selectText(QPlainTextEdit *box, int from, int to);

} // namespace kurvel::test

#include <QTemporaryDir>
#include <functional>
#include <memory>

class frmMain;

namespace kurvel::test {

// A program folder and a data folder of their own, a settings store of its
// own and scripted dialogs: one per test, so tests never see each other.
class Sandbox
{
public:
    // Copies tree.txt into the program folder and the three data files into
    // the data folder (from the sample catalogue unless told otherwise).
    explicit Sandbox(const QString &from = sampleDir());
    ~Sandbox();

    QString appDir() const; // with a trailing "/"
    QString dataDir() const; // without
    QString path(const QString &name) const; // a file in the data folder
    QString settingsFile() const;
    // Replaces the three data files.
    void writeData(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav) const;
    // The settings store as another program would read it.
    QString storedValue(const QString &key) const;

    // Resets the globals to a first start, lets firstStart change them, then
    // creates and loads the main window.
    std::unique_ptr<frmMain> openMain(const std::function<void()> &firstStart = {});

private:
    QTemporaryDir m_dir;
};

} // namespace kurvel::test
