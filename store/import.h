#pragma once

#include <QString>
#include <QStringList>

// Appending another file of pictures to the collection.
namespace kurvel::import {

struct Prepared {
    QString text; // what to append, as it will be encoded to CP932
    QString error; // Japanese, names the file and what is wrong
    bool ok() const { return error.isEmpty(); }
};

// The characters of text typed or converted from another encoding that the
// data files cannot hold, each once; empty when all can be written.
QString unencodable(QStringView text);

// What an append that starts on a new line does to a file, done to a copy
// of its text held in memory.
void appendText(QString &text, const QString &added);

// Reads the chosen file. Files encoding::detect finds to be UTF-8 or UTF-16
// are converted; everything else is taken as CP932.
// Characters CP932 cannot hold refuse the import.
Prepared prepare(const QString &path);
Prepared prepareBytes(const QByteArray &bytes, const QString &path);

} // namespace kurvel::import
