// Looking records up, showing them, copying them: what users come for.
#include "core/aplMain.h"
#include "preview/page.h"
#include "ui/WebPreview.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <functional>

using namespace kurvel;

namespace {

// QPlainTextEdit reports each line break in a selection as U+2029, so each one is turned into CR
// LF before it reaches the clipboard; a selection "ab", break, "cd" becomes "ab\r\ncd".
QString selectionOf(const QPlainTextEdit *box)
{
    QString t = box->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

} // namespace

// The two found lists call the handlers of the lists they filter; those handlers read the filtered
// list's current item, which chooseFound keeps in step with the found list.
void frmMain::connectClicksOnCurrent()
{
    new views::ClickOnCurrent(tvwDorsel, [this] { tvwDorsel_Click(); });
    new views::ClickOnCurrent(lstDorsel, [this] { lstDorsel_Click(); });
    new views::ClickOnCurrent(lstDorselFav, [this] { lstDorselFav_Click(); });
    new views::ClickOnCurrent(lstSeek, [this] { lstSeek_Click(); });
    new views::ClickOnCurrent(lstRecent, [this] { lstRecent_Click(); });
    new views::ClickOnCurrent(lstDorselFound, [this] { lstDorsel_Click(); });
    new views::ClickOnCurrent(lstDorselFavFound, [this] { lstDorselFav_Click(); });
}

// CurrentTitle changes even when the title has no record, and the caller then gets an empty
// string.
QString frmMain::GetMojie(const QString &title)
{
    CurrentTitle = title;
    return m_catalogue.mojie(title).value_or(QString());
}

QString frmMain::GetFav(const QString &title)
{
    CurrentTitle = title;
    return m_catalogue.favourite(title).value_or(QString());
}

void frmMain::LoadMojie(const QString &title)
{
    // CurrentTitle is set before the lookup, so a later switch to the browser tab renders under
    // this title even if the preview kept an older picture.
    CurrentTitle = title;
    // A title with no record leaves the preview as it was.
    if (const std::optional<QString> body = m_catalogue.mojie(title))
        showPicture(*body, title, false);
}

void frmMain::LoadFav(const QString &title)
{
    CurrentTitle = title;
    if (const std::optional<QString> body = m_catalogue.favourite(title))
        showPicture(*body, title, true);
}

// The shown title and favourite flag are what copying, the recent list and adding to favourites
// act on. The browser page is written only while the browser tab (index 1) is current; otherwise
// sstPreview_Click writes it when that tab is opened.
void frmMain::showPicture(const QString &body, const QString &title, bool favourite)
{
    m_shownTitle = title;
    m_shownFavourite = favourite;
    setPreviewText(body);
    if (sstPreview->currentIndex() == 1)
        BrowserView(previewText(), title);
}

bool frmMain::BrowserView(const QString &text, const QString &title)
{
    static const QString notWritten
        = QStringLiteral("プレビューページ（temp.htm）を書き込めないため、ブラウザ表示できません。");
    const QString page = PreviewPage;
    // A non-empty result from writePage means the page could not be written.
    if (!preview::writePage(page, text, title).isEmpty()) {
        // An older page would show another picture than the text view: show none.
        wbrPreview->Navigate(QStringLiteral("about:blank"));
        SetStatus(notWritten);
        return false;
    }
    // Only this method's own message is cleared, so a status set by other code survives a
    // successful write.
    if (stbStatusPanel->text() == notWritten)
        SetStatus(QString());
    wbrPreview->Navigate(page);
    return true;
}

void frmMain::sstPreview_Click()
{
    // Renders the preview box's current text, so edits made in the text tab appear in the browser
    // too.
    if (sstPreview->currentIndex() == 1)
        BrowserView(previewText(), CurrentTitle);
}

// ---- Clipboard ---------------------------------------------------------------

void frmMain::mnuAllCopy_Click()
{
    platform::clipboardClear();
    platform::clipboardSetText(previewText());
    // The whole preview text is copied, including any edits. recordCopy then counts the shown
    // picture as used.
    SetStatus(QStringLiteral("「") + CurrentTitle + QStringLiteral("」をクリップボードにコピーしました"));
    recordCopy();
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
    // The cursor returned is a copy, but it works on the box's document, so the selection is
    // removed from the box.
    txtPreview->textCursor().removeSelectedText();
}

void frmMain::mnuPaste_Click()
{
    QString text = platform::clipboardText();
    // CR LF pairs become a bare LF, so a pasted line break does not leave a stray CR in the box.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor = txtPreview->textCursor();
    cursor.insertText(text);
    // Putting the moved cursor back leaves the caret after the pasted text.
    txtPreview->setTextCursor(cursor);
}

// ---- Browsing panes ------------------------------------------------------------

void frmMain::chooseTitle(const QString &title, bool favourite)
{
    // The caption goes first, also when the title has no record.
    setWindowTitle(QStringLiteral("Kurvel - ") + title);
    if (favourite)
        LoadFav(title);
    else
        LoadMojie(title);
}

void frmMain::tvwDorsel_Click()
{
    const QTreeWidgetItem *node = tvwDorsel->currentItem();
    if (!node)
        return;
    // A node with a key is the root or a category. It is not loaded; its picture count goes to the
    // count panel instead.
    if (!node->data(0, KeyRole).toString().isEmpty()) {
        // Picture nodes hang below categories, categories below the root.
        int pictures = 0;
        for (int i = 0; i < node->childCount(); ++i) {
            const QTreeWidgetItem *child = node->child(i);
            // A child without a key is a picture and counts 1; a child with a key is a category
            // and counts its children. A root whose categories hold 3 and 2 pictures shows 5.
            pictures += child->data(0, KeyRole).toString().isEmpty() ? 1 : child->childCount();
        }
        stbCountPanel->setText(QStringLiteral("「%1」: %2枚").arg(node->text(0)).arg(pictures));
        return;
    }
    chooseTitle(node->text(0), false);
}

void frmMain::tvwDorsel_DblClick()
{
    const QTreeWidgetItem *node = tvwDorsel->currentItem();
    // Only picture nodes (no key) copy; a double click on a category does nothing.
    if (node && node->data(0, KeyRole).toString().isEmpty())
        mnuAllCopy_Click();
}

void frmMain::lstDorsel_Click()
{
    if (const QListWidgetItem *item = lstDorsel->currentItem())
        chooseTitle(item->text(), false);
}

void frmMain::lstDorsel_DblClick()
{
    // The single click before the double click has already loaded this entry into the preview, so
    // the copy takes that picture.
    mnuAllCopy_Click();
}

void frmMain::lstDorselFav_Click()
{
    if (const QListWidgetItem *item = lstDorselFav->currentItem())
        chooseTitle(item->text(), true);
}

void frmMain::lstDorselFav_DblClick()
{
    mnuAllCopy_Click();
}
