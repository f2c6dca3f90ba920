#pragma once

#include <QByteArray>
#include <QString>

// Helpers shared by the tests, with kurvel_core alone: what a test of the
// catalogue's files and rules needs, no window.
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

} // namespace kurvel::test
