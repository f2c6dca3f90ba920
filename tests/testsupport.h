#pragma once

#include <QByteArray>
#include <QString>

// Small helpers shared by the tests.
namespace kurvel::test {

// CP932 bytes of a text written here in UTF-8 (the fixture's own encoding).
QByteArray sjis(const QString &text);
QString corpusDir();   // ../shared/corpus
QString sampleDir();   // data/
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace kurvel::test

#include <QTemporaryDir>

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

    QString appDir() const;  // with a trailing "/"
    QString dataDir() const; // without
    QString path(const QString &name) const; // a file in the data folder
    QString settingsFile() const;

    // Resets the globals to a first start, then creates and loads the main window.
    std::unique_ptr<frmMain> openMain();

private:
    QTemporaryDir m_dir;
};

} // namespace kurvel::test
