#pragma once

#include <QString>
#include <QStringList>

// What the program says when something goes wrong with a file, worded once,
// so one failure reads the same wherever it happens.
namespace kurvel::messages {

// ---- Files ------------------------------------------------------------------

QString cannotOpen(const QString &path, const QString &why);
QString cannotRead(const QString &path, const QString &why);
// A file whose write failed: with dataFile, the user's change is said to be lost.
QString cannotWrite(const QString &path, const QString &why, bool dataFile = true);
QString unencodable(const QString &path, const QString &chars); // chars as codec::describeCharacters names them
QString readOnlyFile();
QString readOnlyFolder();
QString notRegularFile();
QString folderInTheWay();
QString cannotMakeFolder(const QString &path);

// ---- Loading ----------------------------------------------------------------

QString treeMissing();
QString dataMissing(const QString &file); // "mojidata.txtが見つかりません。"
QString dataMissingHint();
// A first start that could not copy the sample catalogue into the user's folder.
QString sampleNotCopied(const QString &folder, const QString &why);
QString restartAfterSettings();
QString treeUnreadable(const QString &why);
QString withoutFavourites(const QString &why);
QString bareFavouriteHeaders(const QStringList &lineNumbers);
// A data file in another form than CP932 with CR LF.
QString convertQuestion(const QString &path, const QString &form);
QString converted(const QString &path, const QString &backup);
QString keptUnwritten(const QString &form);
QString notConverted();
QString backupFailed(const QString &path, const QString &backup);

// ---- Changing the data ------------------------------------------------------

QString recordLeftInFile(const QString &path);
QString ownFileImport(const QString &path);
QString notText(const QString &path);
QString noSuchFile();
QString imported(int files, int added, int skipped);
QString pageRefused(const QString &path, int page, const QString &why);
QString importCancelled();
QString importing(qsizetype done, qsizetype total);
QString nothingToImport(const QString &folder);
QString nothingToExport();
QString exported(qsizetype pictures, const QString &path);
QString titlesMissing(const QStringList &titles);
// A file that starts as records and breaks off.
QString recordsBroken(const QString &path, int line);
QString importUnencodable(const QString &path, const QString &encoding, const QString &chars);

// ---- Finding pictures again --------------------------------------------------

QString recentUnreadable(const QString &why);
// A damaged recent.txt, moved aside to aside; or, when it could not be moved
// (aside empty), left where it is, why says.
QString recentDamaged(const QString &path, int line, const QString &aside, const QString &why);
QString alreadyFavourite(const QString &title);
QString addedFavourite(const QString &title);
QString notInTree(const QString &title);

} // namespace kurvel::messages
