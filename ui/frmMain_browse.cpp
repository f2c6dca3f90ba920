// Looking records up, showing them, copying them: what users come for.
#include "ui/frmMain.h"

#include "core/aplMain.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "preview/page.h"
#include "ui/WebPreview.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>

using namespace kurvel;

namespace {

constexpr int KeyRole = Qt::UserRole;

QString selectionOf(const QPlainTextEdit *box)
{
    QString t = box->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

} // namespace

QString frmMain::GetMojie(const QString &title)
{
    CurrentTitle = title;
    return m_mojieStore.get(MojieData, title);
}

QString frmMain::GetFav(const QString &title)
{
    CurrentTitle = title;
    return m_favStore.get(FavData, title);
}

void frmMain::LoadMojie(const QString &title)
{
    CurrentTitle = title;
    const records::Span span = m_mojieStore.lookup(MojieData, title);
    if (!span.found)
        return;
    setPreviewText(records::bodyOf(MojieData, span));
    if (sstPreview->currentIndex() == 1)
        BrowserView(previewText(), title);
}

void frmMain::LoadFav(const QString &title)
{
    CurrentTitle = title;
    const records::Span span = m_favStore.lookup(FavData, title);
    if (!span.found)
        return;
    setPreviewText(records::bodyOf(FavData, span));
    if (sstPreview->currentIndex() == 1)
        BrowserView(previewText(), title);
}

bool frmMain::BrowserView(const QString &text, const QString &title)
{
    const QString page = AppDir + QStringLiteral("temp.htm");
    const QString err = fileio::rewrite(page, preview::pageText(text, title));
    if (!err.isEmpty()) {
        // The text view and the rest of the window go on working.
        SetStatus(QStringLiteral("プレビューページ（temp.htm）を書き込めなかったため、ブラウザ表示を更新できません。"));
        return false;
    }
    wbrPreview->Navigate(page);
    return true;
}

void frmMain::sstPreview_Click()
{
    if (sstPreview->currentIndex() == 1)
        BrowserView(previewText(), CurrentTitle);
}

// ---- Clipboard ---------------------------------------------------------------

void frmMain::mnuAllCopy_Click()
{
    platform::clipboardClear();
    platform::clipboardSetText(previewText());
    SetStatus(QStringLiteral("「") + CurrentTitle + QStringLiteral("」をクリップボードにコピーしました"));
}

void frmMain::mnuCopy_Click()
{
    platform::clipboardClear();
    platform::clipboardSetText(selectionOf(txtPreview));
}

void frmMain::mnuCut_Click()
{
    platform::clipboardClear();
    platform::clipboardSetText(selectionOf(txtPreview));
    txtPreview->textCursor().removeSelectedText();
}

void frmMain::mnuPaste_Click()
{
    QString text = platform::clipboardText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor = txtPreview->textCursor();
    cursor.insertText(text);
    txtPreview->setTextCursor(cursor);
}

// ---- Browsing panes ------------------------------------------------------------

void frmMain::tvwDorsel_Click()
{
    const QTreeWidgetItem *node = tvwDorsel->currentItem();
    if (!node || !node->data(0, KeyRole).toString().isEmpty())
        return;
    const QString title = node->text(0);
    setWindowTitle(QStringLiteral("Kurvel - ") + title);
    LoadMojie(title);
}

void frmMain::tvwDorsel_DblClick()
{
    const QTreeWidgetItem *node = tvwDorsel->currentItem();
    if (node && node->data(0, KeyRole).toString().isEmpty())
        mnuAllCopy_Click();
}

void frmMain::lstDorsel_Click()
{
    const QListWidgetItem *item = lstDorsel->currentItem();
    if (!item)
        return;
    const QString title = item->text();
    setWindowTitle(QStringLiteral("Kurvel - ") + title);
    LoadMojie(title);
}

void frmMain::lstDorsel_DblClick()
{
    mnuAllCopy_Click();
}

void frmMain::lstDorselFav_Click()
{
    const QListWidgetItem *item = lstDorselFav->currentItem();
    if (!item)
        return;
    const QString title = item->text();
    setWindowTitle(QStringLiteral("Kurvel - ") + title);
    LoadFav(title);
}

void frmMain::lstDorselFav_DblClick()
{
    mnuAllCopy_Click();
}
