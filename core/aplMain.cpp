#include "core/aplMain.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>

QString AppDir;
QString MojiePath;
qint16 TreeMulti = 0;
qint16 SeekTip = 0;
QString MojieDataPath;
QString TitleIndexPath;
QString FavDataPath;

namespace kurvel::settings {
namespace {
std::unique_ptr<QSettings> &instance()
{
    static std::unique_ptr<QSettings> s;
    return s;
}
QSettings &store()
{
    if (!instance())
        instance() = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kurvel"));
    return *instance();
}
QString keyOf(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString read(const QString &section, const QString &key)
{
    const QVariant v = store().value(keyOf(section, key));
    return v.canConvert<QString>() ? v.toString() : QString();
}

void write(const QString &section, const QString &key, const QString &value)
{
    store().setValue(keyOf(section, key), value);
}

void sync()
{
    store().sync();
}

void reopen()
{
    instance().reset();
}

} // namespace kurvel::settings

namespace aplMain {

QString StoredVersion;

namespace {

template<typename Int> std::optional<Int> toInteger(const QString &text)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d); // halves go to the even neighbour
    std::fesetround(oldMode);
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
    AppDir = QCoreApplication::applicationDirPath();
    if (!AppDir.endsWith(QLatin1Char('/')))
        AppDir += QLatin1Char('/');
}

void LoadSettings()
{
    using kurvel::settings::read;
    StoredVersion = read(QStringLiteral("Version"), QStringLiteral("Version"));
    MojiePath = read(QStringLiteral("Setting"), QStringLiteral("MojiePath"));
    if (const auto v = toInt16(read(QStringLiteral("Setting"), QStringLiteral("TreeMulti"))))
        TreeMulti = *v;
    if (const auto v = toInt16(read(QStringLiteral("Setting"), QStringLiteral("SeekTip"))))
        SeekTip = *v;
}

void SaveSettings()
{
    using kurvel::settings::write;
    write(QStringLiteral("Version"), QStringLiteral("Version"), QLatin1String(Version));
    write(QStringLiteral("Path"), QStringLiteral("Path"), AppDir + QLatin1String(ProgramFile));
    write(QStringLiteral("Setting"), QStringLiteral("MojiePath"), MojiePath);
    write(QStringLiteral("Setting"), QStringLiteral("TreeMulti"), QString::number(TreeMulti));
    write(QStringLiteral("Setting"), QStringLiteral("SeekTip"), QString::number(SeekTip));
    kurvel::settings::sync();
}

void Upgrade()
{
    // Nothing stored by an earlier version needs converting yet.
}

} // namespace aplMain
