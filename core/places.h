#pragma once

#include <QString>
#include <QStringList>

// Where the program finds the files it comes with and where it keeps the
// user's. A program folder of its own that the user may write to (an install
// per user, the build folder) holds everything, as it always has. An install
// for every user (the program in bin/, its files in share/kurvel) or a
// program folder the user cannot write gives each user places of their own.
namespace kurvel::places {

// What the start-up knows before it looks at any file.
struct Situation {
    QString programDir; // the running program's folder
    QString storedDataDir; // the data folder from the settings; empty when none was chosen
    QString userDataDir; // the user's folder for the program's data
    QString runtimeDir; // the session's runtime folder; empty when there is none
    QString cacheDir; // the user's cache folder for the program
};

struct Places {
    QString programDir; // with a trailing "/"
    QString filesDir; // where tree.txt and the sample catalogue came, with a trailing "/"
    bool perUser = false;
    QString dataDir; // the data folder
    QString treeDir; // the folder tree.txt is read from, with a trailing "/"
    QString pagePath; // temp.htm, the page the browser view shows
    // Files of filesDir that the user's data folder lacks, to be copied there
    // in this order.
    QStringList toCopy;
};

// The files a first start copies into the user's data folder, in order: the
// collection last, because a folder holding it counts as filled.
QStringList firstStartFiles();

// The places for a program started in that situation, from what lies on disk
// now. A file or folder counts as read-only when no write bit is set, even
// for an administrator, who can write anything.
Places choose(const Situation &situation);

// Copies each of names from one folder into another (made when missing), each
// whole or not at all and never over anything already there, and stops at the
// first failure, so a file named later is never copied without those before
// it. Returns what went wrong, empty on success.
QString fill(const QString &fromDir, const QString &toDir, const QStringList &names);

} // namespace kurvel::places
