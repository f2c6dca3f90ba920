#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The catalogue's plain rules: where the files are, what tree.txt says, how
// titles are listed and filed into categories.
namespace kurvel::catalog {

inline constexpr int MaxTreeItems = 257;

// folder + "/" + file, with no separator doubled.
QString joinPath(const QString &folder, const QString &file);

// Can a file at the path be opened for reading. One trailing "/" is removed
// from the caller's path first.
bool FileExists(QString &path);

struct TreeItem {
    QString Key;
    QString Text;
    bool operator==(const TreeItem &) const = default;
};

struct TreeParse {
    QList<TreeItem> items;
    QString error; // Japanese, names the problem; empty when the file is sound
    int errorLine = 0; // 1-based line of tree.txt the problem is on, 0 if none
    bool ok() const { return error.isEmpty(); }
};

// Fields separated by commas or line ends, blanks before a field skipped, a
// quoted field runs to the next quote, a blank line is one empty field, and
// fields pair up as key, text by count. Refuses what would break the tree:
// more than 257 pairs, an odd number of fields, and keys that are empty,
// repeated, "DORSEL" or "ETC".
TreeParse parseTree(const QString &text);

// The titles of the title index: every piece before a CR LF, in file order;
// the text after the last CR LF is not a title.
QStringList indexTitles(const QString &titleIndexText);

// Sorts as the title lists show them: alphabetical without regard to case,
// Japanese collation, equal titles in their original order.
void sortTitles(QStringList &titles);

// For each category (tree.txt order, then the catch-all last) the positions
// in titles of the titles filed under it. treeMulti 0: first matching
// category only; otherwise every matching one.
QList<QList<qsizetype>> fileTitles(const QStringList &titles, const QList<TreeItem> &items, qint16 treeMulti);

} // namespace kurvel::catalog
