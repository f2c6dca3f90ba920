/*
 * Turns the process arguments into an Outcome without opening a window. run first checks that the
 * first argument is one of ours, then parses the options, answers help and version at once, and
 * otherwise sets up the program's folders through aplMain before running import or export. Import
 * loads the whole catalogue and imports the files under every given path as one batch. Export
 * reads the title list and the data file and writes one template file. Every failure goes through
 * failed, and standard output carries only results.
 */
#include "core/commandline.h"

#include "core/aplMain.h"
#include "core/catalog.h"
#include "core/fileio.h"
#include "core/messages.h"
#include "store/catalogue.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace kurvel::commandline {
namespace {

QString helpText()
{
    return QStringLiteral(
        "使い方: kurvel [オプション]\n"
        "       kurvel [--data フォルダ] import パス...\n"
        "       kurvel [--data フォルダ] export --format mlt|ast --titles ファイル 出力先\n"
        "文字絵のカタログ Kurvel を開きます。コマンドを付けると、ウィンドウを開かずに実行します。\n"
        "\n"
        "コマンド:\n"
        "  import         MLT・ASTのファイルと文字絵データのファイルを、フォルダなら中のものをすべて取り込みます。\n"
        "                 新しいタイトルを1行に1つ出力します。1つでも取り込めないときは何も取り込みません\n"
        "  export         タイトルの一覧（UTF-8、1行に1つ）の文字絵を、その順にMLTかASTのファイルに書き出します。\n"
        "                 ASTのページ名は、タイトルが「… [名前]」の形なら括弧の中、ほかはタイトル全体です\n"
        "\n"
        "オプション:\n"
        "  -h, --help     この説明を表示して終了します\n"
        "  -v, --version  バージョンを表示して終了します\n"
        "  --data フォルダ  このときだけ、文字絵データのフォルダとして使います\n"
        "  --format 形式   書き出す形式: mlt または ast\n"
        "  --titles ファイル  書き出すタイトルの一覧\n");
}

// Exit code 2 marks a misuse of the command line and adds the hint to run --help. Callers pass 1
// for failures met while doing the work, which get no hint.
Outcome failed(const QString &why, int exitCode = 2)
{
    Outcome o;
    o.handled = true;
    o.exitCode = exitCode;
    // The program's messages are written for message boxes, with CR LF.
    o.err = QStringLiteral("kurvel: ") + QString(why).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        + QLatin1Char('\n');
    if (exitCode == 2)
        o.err += QStringLiteral("「kurvel --help」で使い方を表示します。\n");
    return o;
}

// One title a line, UTF-8; the text after the last line end is a title only
// when it is not empty.
QStringList titlesIn(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A UTF-8 byte order mark would otherwise become part of the first title, which then would not
    // match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList titles = text.split(QLatin1Char('\n'));
    // A final line end leaves one empty item, dropped here, while empty lines in between stay as
    // titles. For "a\nb\n" the split gives a, b and "", and this keeps a and b. An empty file
    // gives no titles.
    if (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    return titles;
}

Outcome exportTitles(const QString &dataFolder, const QString &format, const QString &titlesFile, const QString &out)
{
    // The format is checked before any file is opened, so a wrong format touches nothing.
    if (format != QLatin1String("mlt") && format != QLatin1String("ast"))
        return failed(QStringLiteral("--format には mlt か ast を指定してください: ") + format);
    QFile list(titlesFile);
    if (!list.open(QIODevice::ReadOnly))
        return failed(messages::cannotOpen(titlesFile, list.errorString()), 1);
    const QStringList titles = titlesIn(list.readAll());
    const fileio::ReadResult collection
        = fileio::readWhole(catalog::joinPath(dataFolder, QStringLiteral("mojidata.txt")));
    if (!collection.ok())
        return failed(collection.error, 1);
    QStringList missing;
    // The third argument asks for AST. Every title must be found; otherwise nothing is written and
    // the missing ones are named.
    const QString text = Catalogue::templateOf(collection.text, titles, format == QLatin1String("ast"), &missing);
    if (!missing.isEmpty())
        return failed(messages::titlesMissing(missing), 1);
    if (const QString err = fileio::rewrite(out, text); !err.isEmpty())
        return failed(err, 1);
    Outcome o;
    o.handled = true;
    // The summary goes to standard error, so an export writes nothing to standard output.
    o.err = messages::exported(titles.size(), out) + QLatin1Char('\n');
    return o;
}

Outcome importPaths(const QString &treeDir, const QString &dataFolder, const QStringList &paths)
{
    Catalogue catalogue;
    const Catalogue::Load load = catalogue.load(treeDir, dataFolder);
    // A missing tree or data file gets its own message; any other load problem lists every problem
    // found.
    if (load.outcome == Catalogue::Load::Outcome::TreeMissing)
        return failed(messages::treeMissing(), 1);
    if (load.outcome == Catalogue::Load::Outcome::DataMissing)
        return failed(load.missingLine + QStringLiteral("\r\n") + messages::dataMissingHint(), 1);
    if (!load.ok())
        return failed(load.problems.join(QStringLiteral("\r\n")), 1);
    QList<Catalogue::TemplateFile> files;
    for (const QString &path : paths) {
        // A path that does not exist stops the command before importTemplates runs, so nothing is
        // imported.
        if (!QFileInfo::exists(path))
            return failed(messages::cannotOpen(path, messages::noSuchFile()), 1);
        files += Catalogue::templateFilesIn(path);
    }
    const Catalogue::TemplateImport done = catalogue.importTemplates(files);
    if (!done.error.isEmpty())
        return failed(done.error, 1);
    Outcome o;
    o.handled = true;
    // Only the new titles go to standard output, one per line, for scripts to read.
    for (const QString &title : done.added)
        o.out += title + QLatin1Char('\n');
    o.err = messages::imported(int(files.size()), int(done.added.size()), done.skipped) + QLatin1Char('\n');
    return o;
}

} // namespace

bool isCommand(const QStringList &arguments)
{
    // Qt reads options of its own when the window starts (-platform, -style
    // ...): only a first argument of ours makes this a command line.
    if (arguments.size() <= 1)
        return false;
    const QString &first = arguments.at(1);
    // For example "-platform" stays with Qt, while "-h", "--data" and "import" are ours.
    return first == QLatin1String("-h") || first == QLatin1String("-v") || first.startsWith(QLatin1String("--"))
        || !first.startsWith(QLatin1Char('-'));
}

Outcome run(const QStringList &arguments)
{
    // handled stays false, so the caller starts the window.
    if (!isCommand(arguments))
        return {};
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("folder"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption titles(QStringLiteral("titles"), QString(), QStringLiteral("file"));
    parser.addOptions({help, version, data, format, titles});
    if (!parser.parse(arguments)) {
        // An option that lacks its value leaves no unknown name. A one-letter name is shown with
        // one dash, others with two.
        const QString name = parser.unknownOptionNames().value(0);
        if (name.isEmpty())
            return failed(QStringLiteral("オプションに値がありません。"));
        return failed(QStringLiteral("不明なオプションです: ")
            + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    if (parser.isSet(help)) {
        Outcome o;
        o.handled = true;
        o.out = helpText();
        return o;
    }
    if (parser.isSet(version)) {
        Outcome o;
        o.handled = true;
        o.out = QStringLiteral("Kurvel %1\n").arg(QLatin1String(aplMain::Version));
        return o;
    }
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return failed(QStringLiteral("コマンドがありません。"));
    const bool exporting = words.first() == QLatin1String("export");
    if (!exporting && words.first() != QLatin1String("import"))
        return failed(QStringLiteral("不明なコマンドです: ") + words.first());
    // export takes exactly one word after itself, the output path; import takes one or more.
    if (exporting && (words.size() != 2 || !parser.isSet(format) || !parser.isSet(titles)))
        return failed(QStringLiteral("export には --format、--titles と出力先を1つ指定してください。"));
    if (!exporting && words.size() < 2)
        return failed(QStringLiteral("import には取り込むファイルかフォルダを指定してください。"));
    // The folders the window would use. A data folder given for this run
    // leaves the user's own folders alone.
    aplMain::SetAppDir();
    QString folder = parser.value(data);
    // The saved settings are loaded only when no --data was given, and SetPlaces gets true in that
    // same case.
    if (folder.isEmpty())
        aplMain::LoadSettings();
    if (const QString problem = aplMain::SetPlaces(folder.isEmpty()); !problem.isEmpty())
        return failed(problem, 1);
    // Without --data the folder is MojiePath, read only after the settings are loaded and
    // SetPlaces has run.
    if (folder.isEmpty())
        folder = MojiePath;
    if (exporting)
        return exportTitles(folder, parser.value(format), parser.value(titles), words.at(1));
    return importPaths(TreeDir, folder, words.mid(1));
}

} // namespace kurvel::commandline
