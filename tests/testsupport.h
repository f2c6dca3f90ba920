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
