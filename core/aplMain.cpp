/*
 * Keeps the program's paths and settings as globals, each numeric one starting from its settings
 * entry's initial value. All settings go through one INI QSettings that is opened lazily and can
 * be reopened. Stored text becomes integers only when it rounds into the target type's range.
 * SetPlaces reads AppDir and MojiePath and replaces MojiePath with the folder it chooses, so
 * SetAppDir and LoadSettings must run before it for those inputs to hold anything.
 */
#include "core/aplMain.h"

#include "core/messages.h"
#include "core/places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>

QString AppDir;
QString MojiePath;
QString TreeDir;
QString PreviewPage;
// A missing or rejected stored value leaves this initial value in place.
qint16 TreeMulti = qint16(kurvel::settings::entry(kurvel::settings::Key::TreeMulti).initial);
qint16 SeekTip = qint16(kurvel::settings::entry(kurvel::settings::Key::SeekTip).initial);
qint16 BoardKind = qint16(kurvel::settings::entry(kurvel::settings::Key::BoardKind).initial);
qint32 SizeLimit = kurvel::settings::entry(kurvel::settings::Key::SizeLimit).initial;
qint16 LineSpacing = qint16(kurvel::settings::entry(kurvel::settings::Key::LineSpacing).initial);
QString MojieDataPath;
QString TitleIndexPath;
QString FavDataPath;

namespace kurvel::settings {
namespace {
std::unique_ptr<QSettings> &instance()
{
    // Kept in a unique_ptr so that reopen() can drop it; store() then creates the next one, which
    // picks up a changed QSettings::setPath.
    static std::unique_ptr<QSettings> s;
    return s;
}
QSettings &store()
{
    if (!instance())
        instance() = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kurvel"));
    return *instance();
}
QString keyOf(Key key)
{
    // A section S and a name N give the key "S/N".
    return QStringLiteral("%1/%2").arg(QLatin1String(entry(key).section), QLatin1String(entry(key).name));
}
} // namespace

QString read(Key key)
{
    const QVariant v = store().value(keyOf(key));
    // A value that cannot convert to a string reads as an empty QString, which the number parsers
    // reject.
    return v.canConvert<QString>() ? v.toString() : QString();
}

std::optional<qint32> readNumber(Key key)
{
    const QString text = read(key);
    // An Int16 entry fails outside qint16's range, even though it is returned widened to qint32.
    if (entry(key).type == Type::Int16)
        return aplMain::toInt16(text);
    return aplMain::toInt32(text);
}

void write(Key key, const QString &value)
{
    store().setValue(keyOf(key), value);
}

void sync()
{
    store().sync();
}

void reopen()
{
    // Destroying QSettings writes its pending changes, as Qt documents.
    instance().reset();
}

} // namespace kurvel::settings

namespace aplMain {

QString StoredVersion;

namespace {

template<typename Int> std::optional<Int> toInteger(const QString &text)
{
    bool ok = false;
    // The C locale makes "2.5" parse the same under any user locale. Surrounding spaces are
    // trimmed, and text such as "12abc" fails.
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    // The caller's rounding mode is saved and restored, so the floating-point environment is left
    // as it was. For example, "2.5" gives 2 and "3.5" gives 4.
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d); // halves go to the even neighbour
    std::fesetround(oldMode);
    // The range test runs after rounding: for qint16, "32767.4" gives 32767, but "32767.5" rounds
    // to the even 32768 and is rejected.
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(r);
}

} // namespace

std::optional<qint16> toInt16(const QString &text)
{
    return toInteger<qint16>(text);
}
std::optional<qint32> toInt32(const QString &text)
{
    return toInteger<qint32>(text);
}

void SetAppDir()
{
    // applicationDirPath has no trailing slash; adding one lets file names be appended directly.
    AppDir = QCoreApplication::applicationDirPath();
    if (!AppDir.endsWith(QLatin1Char('/')))
        AppDir += QLatin1Char('/');
}

QString SetPlaces(bool makeUserFolders)
{
    using namespace kurvel::places;
    Situation situation;
    situation.programDir = AppDir;
    situation.storedDataDir = MojiePath;
    situation.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without one, Qt would make up a folder under /tmp and warn about it.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        situation.runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    situation.cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    Places places = choose(situation);
    QString problem;
    // Copying the listed files is tried only when user folders may be made. A failure becomes the
    // returned message instead of ending the program, and choose() runs again so the result
    // reflects whatever was copied.
    if (makeUserFolders && !places.toCopy.isEmpty()) {
        if (const QString err = fill(places.filesDir, situation.userDataDir, places.toCopy); !err.isEmpty())
            problem = kurvel::messages::sampleNotCopied(situation.userDataDir, err);
        places = choose(situation);
    }
    if (makeUserFolders && places.perUser)
        QDir().mkpath(QFileInfo(places.pagePath).absolutePath());
    // The stored MojiePath serves only as input to choose(); the chosen folder replaces it.
    MojiePath = places.dataDir;
    TreeDir = places.treeDir;
    PreviewPage = places.pagePath;
    return problem;
}

void LoadSettings()
{
    using kurvel::settings::Key;
    using kurvel::settings::read;
    using kurvel::settings::readNumber;
    StoredVersion = read(Key::Version);
    MojiePath = read(Key::MojiePath);
    // A stored value replaces a global only when readNumber accepts it.
    if (const auto v = readNumber(Key::TreeMulti))
        TreeMulti = qint16(*v);
    if (const auto v = readNumber(Key::SeekTip))
        SeekTip = qint16(*v);
    // A board kind or limit this version does not know would count nothing right.
    if (const auto v = readNumber(Key::BoardKind); v && (*v == 0 || *v == 1))
        BoardKind = qint16(*v);
    // A limit of 0 or below keeps the default.
    if (const auto v = readNumber(Key::SizeLimit); v && *v > 0)
        SizeLimit = *v;
    if (const auto v = readNumber(Key::LineSpacing); v && (*v == 0 || *v == 1))
        LineSpacing = qint16(*v);
}

void SaveSettings()
{
    using kurvel::settings::Key;
    using kurvel::settings::write;
    write(Key::Version, QLatin1String(Version));
    write(Key::Path, AppDir + QLatin1String(ProgramFile));
    write(Key::MojiePath, MojiePath);
    write(Key::TreeMulti, QString::number(TreeMulti));
    write(Key::SeekTip, QString::number(SeekTip));
    write(Key::BoardKind, QString::number(BoardKind));
    write(Key::SizeLimit, QString::number(SizeLimit));
    write(Key::LineSpacing, QString::number(LineSpacing));
    // Flushes all the values written above to the file at once.
    kurvel::settings::sync();
}

void Upgrade()
{
    // Nothing stored by an earlier version needs converting yet.
}

} // namespace aplMain
