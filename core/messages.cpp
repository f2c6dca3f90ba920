/*
 * Builds the program's user-facing Japanese texts for file failures, loading, import and export,
 * and the favourites and recent records. Each one is a fixed template whose %n places are filled
 * through QString::arg. Where a message has a detail part (why, chars), it goes on its own line
 * after CR LF, the line break the data files themselves use. Nothing here keeps state, so the
 * functions may be called in any order and from any caller.
 */
#include "core/messages.h"

namespace kurvel::messages {

// Path and why are filled by one multi-argument arg() call, which replaces all markers in a single
// pass. A "%2" inside the path therefore stays as written instead of taking the reason.
QString cannotOpen(const QString &path, const QString &why)
{
    return QStringLiteral("ファイル「%1」を開けませんでした。\r\n%2").arg(path, why);
}

QString cannotRead(const QString &path, const QString &why)
{
    return QStringLiteral("ファイル「%1」を読み込めませんでした。\r\n%2").arg(path, why);
}

QString cannotWrite(const QString &path, const QString &why, bool dataFile)
{
    // The two wordings differ only in the extra sentence saying the change was not saved.
    // places.cpp passes false for its sample copies, where no user change is at stake.
    if (!dataFile)
        return QStringLiteral("ファイル「%1」に書き込めませんでした。\r\n%2").arg(path, why);
    return QStringLiteral("ファイル「%1」に書き込めませんでした。変更は保存されていません。\r\n%2").arg(path, why);
}

QString unencodable(const QString &path, const QString &chars)
{
    return QStringLiteral("ファイル「%1」に保存できない文字があります。\r\n%2\r\n変更は保存されていません。")
        .arg(path, chars);
}

QString readOnlyFile()
{
    return QStringLiteral("ファイルが読み取り専用です。");
}

QString readOnlyFolder()
{
    return QStringLiteral("フォルダが読み取り専用です。");
}

QString notRegularFile()
{
    return QStringLiteral("通常のファイルではありません。");
}

QString folderInTheWay()
{
    return QStringLiteral("同じ名前のフォルダがあります。");
}

QString cannotMakeFolder(const QString &path)
{
    return QStringLiteral("フォルダ「%1」を作成できませんでした。").arg(path);
}

QString treeMissing()
{
    return QStringLiteral("tree.txtが見つかりません。\r\nkurvelと同じフォルダあるか確認してください。");
}

QString dataMissing(const QString &file)
{
    return QStringLiteral("%1が見つかりません。").arg(file);
}

QString dataMissingHint()
{
    return QStringLiteral("設定でファイルの位置を指定するか、kurvelと同じフォルダにおいて下さい");
}

QString sampleNotCopied(const QString &folder, const QString &why)
{
    return QStringLiteral("見本の文字絵データを「%1」にコピーできませんでした。\r\n%2").arg(folder, why);
}

QString restartAfterSettings()
{
    return QStringLiteral("設定が終わったら再起動してください");
}

QString treeUnreadable(const QString &why)
{
    // The reason is joined by plain concatenation rather than arg(), so any %-marker inside it is
    // shown as it is. withFavourites and recentUnreadable below do the same.
    return QStringLiteral("tree.txtを読み込めませんでした。分類なしで表示します。\r\n") + why;
}

QString withoutFavourites(const QString &why)
{
    return why + QStringLiteral("\r\nお気に入りなしで続けます。");
}

QString bareFavouriteHeaders(const QStringList &lineNumbers)
{
    // The numbers are joined with an ideographic comma. For example, {"3", "7"} becomes "3、7". An
    // empty list leaves the number place blank.
    return QStringLiteral("mydata.txtの%1行目は「[MojieName=」だけでタイトルがないため、一覧に載せません。")
        .arg(lineNumbers.join(QStringLiteral("、")));
}

QString convertQuestion(const QString &path, const QString &form)
{
    return QStringLiteral("ファイル「%1」は%2で保存されています。\r\n"
                          "Kurvelのデータファイルは、Shift-JISで改行がCR LFのテキストです。\r\n"
                          "Shift-JIS、CR LFに変換しますか？（元のファイルは控えとして残します）")
        .arg(path, form);
}

QString converted(const QString &path, const QString &backup)
{
    return QStringLiteral("「%1」を変換しました。元のファイルは「%2」として残しました。").arg(path, backup);
}

QString keptUnwritten(const QString &form)
{
    return QStringLiteral("このファイルは%1のため、Kurvelでは書き込みません。"
                          "読み込み直すとShift-JIS、CR LFに変換できます。")
        .arg(form);
}

QString notConverted()
{
    return QStringLiteral("このファイルはShift-JIS、CR LFに変換できなかったため、Kurvelでは書き込みません。");
}

QString backupFailed(const QString &path, const QString &backup)
{
    return QStringLiteral("ファイル「%1」の控え「%2」を作れませんでした。変換していません。").arg(path, backup);
}

QString recordLeftInFile(const QString &path)
{
    return QStringLiteral("「%1」には文字絵が書き込まれたままです。").arg(path);
}

QString ownFileImport(const QString &path)
{
    return QStringLiteral("ファイル「%1」は文字絵データ自身のファイルのため、追加できません。").arg(path);
}

QString notText(const QString &path)
{
    return QStringLiteral("ファイル「%1」はテキストではないため、取り込みませんでした。").arg(path);
}

QString noSuchFile()
{
    return QStringLiteral("ファイルもフォルダもありません。");
}

QString imported(int files, int added, int skipped)
{
    // Chained arg() calls: arg(files) fills %1, then arg(added) fills the lowest remaining marker,
    // %2. For example, imported(3, 10, 2) gives the first sentence with 3 and 10 and then a second
    // sentence about 2 skipped. A skipped count of 0 or less adds nothing.
    QString text = QStringLiteral("%1個のファイルから%2枚の文字絵を取り込みました。").arg(files).arg(added);
    if (skipped > 0)
        text += QStringLiteral("%1枚は同じタイトルと文字絵がすでにあるため、取り込みませんでした。").arg(skipped);
    return text;
}

QString importCancelled()
{
    return QStringLiteral("取り込みをキャンセルしました。文字絵データは変わっていません。");
}

QString importing(qsizetype done, qsizetype total)
{
    return QStringLiteral("ファイルを読み込んでいます... (%1/%2)").arg(done).arg(total);
}

QString nothingToImport(const QString &folder)
{
    return QStringLiteral("フォルダ「%1」には、取り込めるファイル（MLT、AST、文字絵データ）がありません。").arg(folder);
}

QString nothingToExport()
{
    return QStringLiteral("書き出す文字絵がありません。");
}

QString exported(qsizetype pictures, const QString &path)
{
    // Both counts are qsizetype, so the integer arg() overload formats them.
    return QStringLiteral("%1枚の文字絵を「%2」に書き出しました。").arg(pictures).arg(path);
}

QString titlesMissing(const QStringList &titles)
{
    return QStringLiteral("文字絵データにないタイトルがあるため、書き出しませんでした: ")
        + titles.join(QStringLiteral("、"));
}

QString recordsBroken(const QString &path, int line)
{
    // Separate arg() calls are needed here because the line number is an int and cannot join the
    // QString overload that takes several arguments.
    return QStringLiteral("ファイル「%1」の%2行目が文字絵データの形になっていないため、何も取り込みませんでした。")
        .arg(path)
        .arg(line);
}

QString pageRefused(const QString &path, int page, const QString &why)
{
    // The refusal reason goes on its own line after the page number sentence.
    return QStringLiteral("ファイル「%1」の%2ページ目は文字絵として保存できないため、何も取り込みませんでした。\r\n%3")
        .arg(path)
        .arg(page)
        .arg(why);
}

QString importUnencodable(const QString &path, const QString &encoding, const QString &chars)
{
    return QStringLiteral("ファイル「%1」（%2）にはShift-JISで保存できない文字があるため、追加しませんでした。\r\n%3")
        .arg(path, encoding, chars);
}

QString recentUnreadable(const QString &why)
{
    return why + QStringLiteral("\r\n最近使った文字絵の記録なしで続けます。");
}

QString recentDamaged(const QString &path, int line, const QString &aside, const QString &why)
{
    // The opening sentence is shared by both endings. The ending is chosen by aside: empty means
    // the file could not be renamed, so the text says it was left in place and appends why.
    // Otherwise it names the aside path and why is not shown.
    const QString what
        = QStringLiteral("最近使った文字絵の記録「%1」の%2行目が読み取れませんでした。").arg(path).arg(line);
    if (aside.isEmpty())
        return what + QStringLiteral("\r\nファイルを別名にできないため、そのままにして記録しません。\r\n") + why;
    return what + QStringLiteral("\r\n元のファイルは「%1」として残し、新しく記録します。").arg(aside);
}

QString alreadyFavourite(const QString &title)
{
    return QStringLiteral("「%1」は同じ文字絵がすでにお気に入りにあります。").arg(title);
}

QString addedFavourite(const QString &title)
{
    return QStringLiteral("「%1」をお気に入りに追加しました").arg(title);
}

QString notInTree(const QString &title)
{
    return QStringLiteral("「%1」はツリーにありません。").arg(title);
}

} // namespace kurvel::messages
