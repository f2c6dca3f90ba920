#include "core/commandline.h"

#include "core/aplMain.h"

#include <QCommandLineParser>

namespace kurvel::commandline {
namespace {

QString helpText()
{
    return QStringLiteral("使い方: kurvel [オプション]\n"
                          "文字絵のカタログ Kurvel を開きます。\n"
                          "\n"
                          "オプション:\n"
                          "  -h, --help     この説明を表示して終了します\n"
                          "  -v, --version  バージョンを表示して終了します\n");
}

Outcome failed(const QString &why)
{
    Outcome o;
    o.handled = true;
    o.exitCode = 2;
    o.err = QStringLiteral("kurvel: ") + why + QStringLiteral("\n「kurvel --help」で使い方を表示します。\n");
    return o;
}

} // namespace

Outcome run(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    // Qt reads options of its own when the window starts (-platform, -style
    // ...): only a first argument of ours makes this a command line.
    if (arguments.size() <= 1)
        return {};
    const QString &first = arguments.at(1);
    const bool ours = first == QLatin1String("-h") || first == QLatin1String("-v")
        || first.startsWith(QLatin1String("--")) || !first.startsWith(QLatin1Char('-'));
    if (!ours)
        return {};
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.value(0);
        return failed(QStringLiteral("不明なオプションです: ")
            + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    Outcome o;
    o.handled = true;
    if (parser.isSet(help)) {
        o.out = helpText();
    } else if (parser.isSet(version)) {
        o.out = QStringLiteral("Kurvel %1\n").arg(QLatin1String(aplMain::Version));
    } else if (!parser.positionalArguments().isEmpty()) {
        return failed(QStringLiteral("不明なコマンドです: ") + parser.positionalArguments().first());
    } else {
        return {};
    }
    return o;
}

} // namespace kurvel::commandline
