#pragma once

#include "core/settingskeys.h"

#include <QString>
#include <optional>

// Process-wide state that outlives any window: the program and data folders,
// where tree.txt and the preview page are, the two settings flags and the
// paths of the three data files.
extern QString AppDir; // the program's folder, with a trailing "/"
extern QString MojiePath; // the data folder
extern QString TreeDir; // the folder tree.txt is read from, with a trailing "/"
extern QString PreviewPage; // temp.htm, the board-post page the browser view shows
extern qint16 TreeMulti; // 0: a title under its first matching category only
extern qint16 SeekTip; // 0: the search tip still goes into the search box
extern qint16 BoardKind; // postsize::Board: how a post's line breaks are counted
extern qint32 SizeLimit; // bytes a post may take
extern qint16 LineSpacing; // 1: the previews space lines as a board does
extern QString MojieDataPath; // mojidata.txt, the collection
extern QString TitleIndexPath; // mojiname.txt, the title index
extern QString FavDataPath; // mydata.txt, the favourites

namespace aplMain {

inline constexpr auto Version = "1.10";
inline constexpr auto ProgramFile = "kurvel";

extern QString StoredVersion; // what the store said at start-up

void SetAppDir();
void LoadSettings();
// After SetAppDir() and LoadSettings(): the data folder (when none is stored),
// TreeDir and PreviewPage, as kurvel::places chooses them. With
// makeUserFolders, a first start fills the user's data folder and makes the
// page's folder. Returns what went wrong filling it, empty when nothing did.
QString SetPlaces(bool makeUserFolders);
void SaveSettings();
void Upgrade();

// Conversions of stored text: blanks around the number allowed, fractions
// rounded half to even; nothing when the text is not a number in range.
std::optional<qint16> toInt16(const QString &text);
std::optional<qint32> toInt32(const QString &text);

} // namespace aplMain

namespace kurvel::settings {

// The per-user store: an INI file under the application name "Kurvel", with
// the entries of the table in core/settingskeys.h and no others.
QString read(Key key);
// The stored number, when it reads as one in the range of the key's type.
std::optional<qint32> readNumber(Key key);
void write(Key key, const QString &value);
void sync();
// Forgets the open store, so that the next access follows QSettings::setPath().
void reopen();

} // namespace kurvel::settings
