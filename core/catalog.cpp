#include "core/catalog.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

namespace kurvel::catalog {

// An empty folder joins to "/file", the root, just as the old "\file" meant
// the root of the current drive. Start-up replaces an empty data folder by the
// program folder, so only a folder emptied in the settings dialog and then
// reloaded gets here, and then the files are missing, which the loader reports.
QString joinPath(const QString &folder, const QString &file)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + file;
    return folder + QLatin1Char('/') + file;
}

bool FileExists(QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        return false;
    // Only regular files: opening a FIFO would block the load, and a folder is
    // not a data file.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

namespace {

struct Field {
    QString value;
    int line = 1;
    bool blankLine = false; // an empty field that is a whole line of nothing
    bool unclosed = false; // a quote opened and never closed
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// CR LF is one line end; a lone CR or LF counts as one too, so a file saved
// by an editor that changed the line ends still reads line by line.
qsizetype skipLineEnd(const QString &text, qsizetype pos)
{
    if (text.at(pos) == QLatin1Char('\r') && pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('\n'))
        return pos + 2;
    return pos + 1;
}

QList<Field> splitFields(const QString &text)
{
    QList<Field> fields;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    int line = 1;
    bool atLineStart = true;
    bool pending = n > 0;
    while (pending) {
        Field f;
        const bool startedLine = atLineStart;
        atLineStart = false;
        while (pos < n && isBlank(text.at(pos)))
            ++pos;
        f.line = line;
        bool quoted = false;
        if (pos < n && text.at(pos) == QLatin1Char('"')) {
            quoted = true;
            const qsizetype start = ++pos;
            while (pos < n && text.at(pos) != QLatin1Char('"')) {
                if (isLineEnd(text.at(pos))) {
                    pos = skipLineEnd(text, pos);
                    ++line;
                } else {
                    ++pos;
                }
            }
            f.value = text.mid(start, pos - start);
            if (pos < n)
                ++pos; // the closing quote
            else
                f.unclosed = true;
            // Whatever follows the closing quote up to the delimiter is dropped.
            while (pos < n && text.at(pos) != QLatin1Char(',') && !isLineEnd(text.at(pos)))
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < n && text.at(pos) != QLatin1Char(',') && !isLineEnd(text.at(pos)))
                ++pos;
            qsizetype end = pos;
            // Trailing blanks are not part of the field, as the reader of the
            // old program had it: "A ,B" is the key A, not "A ".
            while (end > start && isBlank(text.at(end - 1)))
                --end;
            f.value = text.mid(start, end - start);
        }
        if (pos >= n) {
            f.blankLine = startedLine && !quoted && f.value.isEmpty();
            pending = false;
        } else if (text.at(pos) == QLatin1Char(',')) {
            ++pos;
            pending = true; // a comma always opens one more field, even at the end
        } else {
            f.blankLine = startedLine && !quoted && f.value.isEmpty();
            pos = skipLineEnd(text, pos);
            ++line;
            atLineStart = true;
            pending = pos < n;
        }
        fields.append(f);
    }
    return fields;
}

TreeParse refuse(int line, const QString &what)
{
    TreeParse r;
    r.error = QStringLiteral("tree.txtの%1行目: %2").arg(line).arg(what);
    r.errorLine = line;
    return r;
}

} // namespace

TreeParse parseTree(const QString &text)
{
    const QList<Field> fields = splitFields(text);
    // A quote left open takes the rest of the file into one field, and every
    // count after it would blame the wrong line.
    for (const Field &f : fields)
        if (f.unclosed)
            return refuse(f.line,
                QStringLiteral(
                    "この行で開いた引用符（\"）が閉じられていません。ファイルの終わりまでが1つの項目になります。"));
    TreeParse result;
    QHash<QString, int> keyLines;
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        const Field &key = fields.at(i);
        if (i / 2 >= MaxTreeItems)
            return refuse(
                key.line, QStringLiteral("分類が多すぎます。tree.txtに書ける分類は%1個までです。").arg(MaxTreeItems));
        if (i + 1 >= fields.size()) {
            if (key.blankLine)
                return refuse(key.line,
                    QStringLiteral("空行も1つの項目として数えられるため、項目の数が奇数になり、"
                                   "最後の分類にテキストがありません。空行を削除してください。"));
            return refuse(key.line,
                QStringLiteral("キー「%1」にテキストがないまま、ファイルが終わっています"
                               "（項目の数が奇数です）。")
                    .arg(key.value));
        }
        if (key.value.isEmpty()) {
            if (key.blankLine)
                return refuse(key.line,
                    QStringLiteral("空行が分類のキーとして読まれました。空行も1つの項目として"
                                   "数えられ、後に続く項目の組がずれます。"));
            return refuse(key.line, QStringLiteral("分類のキーが空です。"));
        }
        if (key.value == QLatin1String("DORSEL") || key.value == QLatin1String("ETC"))
            return refuse(key.line,
                QStringLiteral("キー「%1」はツリーが自分で使うため、分類のキーにはできません。").arg(key.value));
        const auto seen = keyLines.constFind(key.value);
        if (seen != keyLines.constEnd())
            return refuse(key.line,
                QStringLiteral("キー「%1」は%2行目ですでに使われています。").arg(key.value).arg(seen.value()));
        keyLines.insert(key.value, key.line);
        result.items.append(TreeItem {key.value, fields.at(i + 1).value});
    }
    return result;
}

QStringList indexTitles(const QString &titleIndexText)
{
    QStringList pieces = titleIndexText.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    pieces.removeLast(); // the text after the last line end is not a title
    return pieces;
}

void sortTitles(QStringList &titles)
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(titles.size()));
    for (const QString &t : std::as_const(titles))
        keys.push_back(collator.sortKey(t));
    std::vector<qsizetype> order(size_t(titles.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
        [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QStringList sorted;
    sorted.reserve(titles.size());
    for (qsizetype i : order)
        sorted.append(titles.at(i));
    titles = std::move(sorted);
}

namespace {

// One bit per character (hashed into 64): a text can only occur in a title
// whose bits include all of its own. Most title/category pairs fail this
// one AND, which keeps filing a large index fast.
quint64 characterBits(QStringView s)
{
    quint64 bits = 0;
    for (QChar c : s)
        bits |= quint64(1) << ((c.unicode() * 0x9E37u >> 10) & 63);
    return bits;
}

std::u16string_view view(QStringView s)
{
    return {s.utf16(), size_t(s.size())};
}

} // namespace

// An empty category text occurs in every title, the empty title included,
// so such a category catches everything that reaches it.
QList<QList<qsizetype>> fileTitles(const QStringList &titles, const QList<TreeItem> &items, qint16 treeMulti)
{
    std::vector<quint64> itemBits;
    itemBits.reserve(size_t(items.size()));
    for (const TreeItem &item : items)
        itemBits.push_back(characterBits(item.Text));

    QList<QList<qsizetype>> filed(items.size() + 1);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString &title = titles.at(i);
        const quint64 titleBits = characterBits(title);
        const std::u16string_view haystack = view(title);
        bool found = false;
        for (qsizetype j = 0; j < items.size(); ++j) {
            if (itemBits[size_t(j)] & ~titleBits)
                continue;
            const QString &text = items.at(j).Text;
            if (text.isEmpty() || haystack.find(view(text)) != std::u16string_view::npos) {
                filed[j].append(i);
                found = true;
                if (treeMulti == 0)
                    break;
            }
        }
        if (!found)
            filed.last().append(i);
    }
    return filed;
}

} // namespace kurvel::catalog
