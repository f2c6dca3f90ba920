/*
 * Helpers for tests that open windows: readable summaries of the messages the scripted dialogs
 * collected, lookups in list views and the category tree, text selection, twip and pixel
 * conversion, and Sandbox. Every tree lookup goes through one depth-first walk whose visitor
 * either collects and returns false, or matches and stops the walk. Sandbox builds a private
 * folder tree under a temporary directory and, in its constructor, points the settings path and
 * the scripted dialogs at it. Its destructor ends the scripting and reopens settings. openMain
 * resets the program's globals to that folder before it constructs and loads the main window.
 */
#include "testsupport.h"

#include "ui/frmSave.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeWidget>
#include <functional>

namespace kurvel::test {

// Wraps each message as [caption|text] and joins them with single spaces, so an empty list gives
// an empty string. For example, caption A and text hello give [A|he] with a limit of 2 and [A|]
// with a limit of 0.
QString messageList(const QList<platform::Message> &messages, qsizetype textLimit)
{
    QStringList out;
    for (const platform::Message &m : messages)
        out << QStringLiteral("[%1|%2]").arg(m.caption, textLimit < 0 ? m.text : m.text.left(textLimit));
    return out.join(QLatin1Char(' '));
}

QString oneErrorNaming(const QList<platform::Message> &messages, const QString &x)
{
    const auto isTheBox = [&x](const platform::Message &m) {
        return m.caption == QStringLiteral("えらー") && m.icon == platform::Icon::Exclamation
            && m.buttons == platform::Buttons::Ok && m.text.contains(x);
    };
    // Only a list of exactly one matching box passes; two boxes fall through to the description,
    // even when both match.
    if (messages.size() == 1 && isTheBox(messages.first()))
        return {};
    QStringList said;
    for (const platform::Message &m : messages) {
        // Icons other than exclamation and information are reported as no icon, and buttons other
        // than OK and OK Cancel as Yes No.
        const QString icon = m.icon == platform::Icon::Exclamation ? QStringLiteral("exclamation")
            : m.icon == platform::Icon::Information                ? QStringLiteral("information")
                                                                   : QStringLiteral("no icon");
        const QString buttons = m.buttons == platform::Buttons::Ok ? QStringLiteral("OK")
            : m.buttons == platform::Buttons::OkCancel             ? QStringLiteral("OK Cancel")
                                                                   : QStringLiteral("Yes No");
        said << QStringLiteral("[%1|%2|%3|%4]").arg(m.caption, m.text, icon, buttons);
    }
    // The count of messages is part of the text, so an empty list reads as got 0 with nothing
    // after the colon.
    return QStringLiteral("expected one error box naming \"%1\", got %2: %3")
        .arg(x)
        .arg(messages.size())
        .arg(said.join(QLatin1Char(' ')));
}

QStringList itemTexts(const QAbstractItemView *list)
{
    QStringList out;
    // Reads column 0 of each top-level row of the view's model, as display data, so a tree view
    // gives only its top-level items.
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data().toString();
    return out;
}

void selectText(QPlainTextEdit *box, int from, int to)
{
    // The anchor goes to from and the caret to to, so from greater than to selects backwards, and
    // equal positions only place the caret.
    QTextCursor c = box->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

namespace {

// Visits the nodes below node, depth first, and returns the first one visit
// accepts (null when none is).
QTreeWidgetItem *walk(const QTreeWidgetItem *node, const std::function<bool(QTreeWidgetItem *)> &visit)
{
    // Pre-order: each child is offered to visit before its own children, and node itself is never
    // offered, so the invisible root never appears.
    for (int i = 0; i < node->childCount(); ++i) {
        if (visit(node->child(i)))
            return node->child(i);
        if (QTreeWidgetItem *found = walk(node->child(i), visit))
            return found;
    }
    return nullptr;
}

QString keyOf(const QTreeWidgetItem *node)
{
    // Category nodes carry their key as UserRole data in column 0; a node without one reads as an
    // empty string.
    return node->data(0, Qt::UserRole).toString();
}

} // namespace

QStringList treeOf(const QTreeWidget *tree)
{
    QStringList out;
    // The visitor returns false for every node, so the walk covers the whole tree and only the
    // collected list matters.
    walk(tree->invisibleRootItem(), [&out](QTreeWidgetItem *n) {
        out << keyOf(n) + QLatin1Char('/') + n->text(0);
        return false;
    });
    return out;
}

QTreeWidgetItem *pictureNode(const QTreeWidget *tree, const QString &title)
{
    // The empty key is what tells a picture node from a category whose text equals the title.
    return walk(
        tree->invisibleRootItem(), [&title](QTreeWidgetItem *n) { return keyOf(n).isEmpty() && n->text(0) == title; });
}

QTreeWidgetItem *categoryNode(const QTreeWidget *tree, const QString &key)
{
    return walk(tree->invisibleRootItem(), [&key](QTreeWidgetItem *n) { return keyOf(n) == key; });
}

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList out;
    // A null node gives an empty list, because the loop tests node before each step.
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QStringList filedUnder(const QTreeWidget *tree, const QString &title)
{
    QStringList keys;
    walk(tree->invisibleRootItem(), [&](QTreeWidgetItem *n) {
        // The parent test leaves out top-level nodes. A title filed in two categories yields both
        // keys, in walk order.
        if (n->parent() && keyOf(n).isEmpty() && n->text(0) == title)
            keys << keyOf(n->parent());
        return false;
    });
    return keys;
}

namespace {

double dpiOf(const QWidget *w, Qt::Orientation along)
{
    const int dpi = along == Qt::Horizontal ? w->logicalDpiX() : w->logicalDpiY();
    // Falls back to 96 when the widget reports no positive DPI, which also keeps twipsOf from
    // dividing by zero.
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

int pixelsOf(double twips, const QWidget *w, Qt::Orientation along)
{
    // At 96 DPI, 100 twips is 100 × 96 / 1440 = 6.67, which rounds to 7 pixels.
    return qRound(twips * dpiOf(w, along) / 1440.0);
}

double twipsOf(int pixels, const QWidget *w, Qt::Orientation along)
{
    // No rounding here: at 96 DPI, 7 pixels come back as 7 × 1440 / 96 = 105 twips, not the 100
    // that pixelsOf started from.
    return pixels * 1440.0 / dpiOf(w, along);
}

} // namespace kurvel::test

#include "core/aplMain.h"
#include "ui/frmMain.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kurvel::test {

QAbstractItemView *tabList(const frmMain *w, int tab)
{
    // Tab numbers start at 1, so 0 and anything above 3 give null.
    switch (tab) {
    case 1:
        return w->lstDorsel;
    case 2:
        return w->lstDorselFav;
    case 3:
        return w->lstSeek;
    default:
        return nullptr;
    }
}

Sandbox::Sandbox(const QString &from)
{
    QDir root(m_dir.path());
    // All three subfolders exist before any copy is made, since QFile::copy does not create a
    // missing target folder.
    root.mkpath(QStringLiteral("app"));
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("settings"));
    QFile::copy(from + QStringLiteral("/tree.txt"), appDir() + QStringLiteral("tree.txt"));
    for (const char *f : {"mojidata.txt", "mojiname.txt", "mydata.txt"})
        QFile::copy(from + QLatin1Char('/') + QLatin1String(f), path(QLatin1String(f)));
    // Copies of read-only sources would be read-only too.
    for (const QString &sub : {QStringLiteral("app"), QStringLiteral("data")})
        for (const QFileInfo &fi : QDir(m_dir.filePath(sub)).entryInfoList(QDir::Files))
            QFile::setPermissions(fi.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);

    // The INI user-scope path is set before settings::reopen runs, so the reopen sees the
    // sandbox's settings folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    settings::reopen();
    platform::script::begin();
}

Sandbox::~Sandbox()
{
    // Members are destroyed after the destructor body, so both calls run while m_dir and its
    // folders still exist.
    platform::script::end();
    settings::reopen();
}

QString Sandbox::appDir() const
{
    // The trailing slash lets callers append a file name directly, as the constructor does with
    // tree.txt and openMain does with temp.htm.
    return m_dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
}
QString Sandbox::dataDir() const
{
    return m_dir.filePath(QStringLiteral("data"));
}
QString Sandbox::path(const QString &name) const
{
    return dataDir() + QLatin1Char('/') + name;
}
QString Sandbox::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings/Kurvel.ini"));
}

void Sandbox::writeData(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav) const
{
    writeBytes(path(QStringLiteral("mojidata.txt")), mojie);
    writeBytes(path(QStringLiteral("mojiname.txt")), index);
    writeBytes(path(QStringLiteral("mydata.txt")), fav);
}

QString Sandbox::storedValue(const QString &key) const
{
    // The program's settings are flushed first, so that the fresh QSettings, which reads the INI
    // file directly, sees writes that are still pending.
    settings::sync();
    return QSettings(settingsFile(), QSettings::IniFormat).value(key).toString();
}

std::unique_ptr<frmMain> Sandbox::openMain(const std::function<void()> &firstStart)
{
    // These globals are reset on each call, so a window opened earlier in the same test does not
    // leave its paths or options behind.
    AppDir = appDir();
    MojiePath = dataDir();
    TreeDir = appDir();
    PreviewPage = appDir() + QStringLiteral("temp.htm");
    TreeMulti = 0;
    SeekTip = 0;
    BoardKind = 0;
    // Size limit and line spacing take their initial values from the settings table, so the window
    // starts with the defaults a first start would have.
    SizeLimit = settings::entry(settings::Key::SizeLimit).initial;
    LineSpacing = qint16(settings::entry(settings::Key::LineSpacing).initial);
    MojieDataPath.clear();
    TitleIndexPath.clear();
    FavDataPath.clear();
    // An empty function is skipped. A given one runs after the reset and before the window exists,
    // so Form_Load sees its changes.
    if (firstStart)
        firstStart();
    auto w = std::make_unique<frmMain>();
    // Form_Load runs before the window is handed back, so the caller gets a window that is already
    // loaded.
    w->Form_Load();
    return w;
}

} // namespace kurvel::test
