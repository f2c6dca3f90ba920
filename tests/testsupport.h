#pragma once

#include "testsupport_core.h"
#include "ui/platform.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractItemView;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class frmMain;
class frmSave;

// Helpers shared by the tests that open windows; they link kurvel_ui.
namespace kurvel::test {

// "[caption|text] [caption|text] ...", each text cut at textLimit characters
// (not at all when negative): compared with an empty string, a failure shows
// what was said.
QString messageList(const QList<platform::Message> &messages, qsizetype textLimit = -1);

// Empty when the messages are exactly one error box (caption "えらー", the
// exclamation icon, OK only) whose text contains x; else what was said
// instead, for QVERIFY2.
QString oneErrorNaming(const QList<platform::Message> &messages, const QString &x);

// The dialog of that class while it is shown, else null.
template<class T> T *shownDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<T *>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The list's texts, top to bottom.
// The entries a list shows, top to bottom.
QStringList itemTexts(const QAbstractItemView *list);
// The title list of a tab of the main window: 1 the collection, 2 the
// favourites, 3 the search results; null for any other.
QAbstractItemView *tabList(const frmMain *w, int tab);

// Selects from..to, as character positions of the box's plain text.
void selectText(QPlainTextEdit *box, int from, int to);

// The category tree: the root (key DORSEL), its categories (each with its
// key from tree.txt, ETC for the catch-all) and under them picture nodes,
// whose key is empty.

// Every node as "key/text", depth first, so a changed tree shows in a diff.
QStringList treeOf(const QTreeWidget *tree);
// The first picture node with that title, else null.
QTreeWidgetItem *pictureNode(const QTreeWidget *tree, const QString &title);
// The node with that key (the root's is DORSEL), else null.
QTreeWidgetItem *categoryNode(const QTreeWidget *tree, const QString &key);
// The texts of the node's children, in order.
QStringList childTexts(const QTreeWidgetItem *node);
// The key of the category above each picture node with that title, in tree order.
QStringList filedUnder(const QTreeWidget *tree, const QString &title);

// Designed sizes are in twips, 1440 to the inch: the whole pixels they come
// to at the widget's logical DPI along one axis, and back.
int pixelsOf(double twips, const QWidget *w, Qt::Orientation along = Qt::Horizontal);
double twipsOf(int pixels, const QWidget *w, Qt::Orientation along = Qt::Horizontal);

// A program folder and a data folder of their own, a settings store of its
// own and scripted dialogs: one per test, so tests never see each other.
class Sandbox
{
public:
    // Copies tree.txt into the program folder and the three data files into
    // the data folder (from the sample catalogue unless told otherwise).
    explicit Sandbox(const QString &from = sampleDir());
    ~Sandbox();

    QString appDir() const; // with a trailing "/"
    QString dataDir() const; // without
    QString path(const QString &name) const; // a file in the data folder
    QString settingsFile() const;
    // Replaces the three data files.
    void writeData(const QByteArray &mojie, const QByteArray &index, const QByteArray &fav) const;
    // The settings store as another program would read it.
    QString storedValue(const QString &key) const;

    // Resets the globals to a first start, lets firstStart change them, then
    // creates and loads the main window.
    std::unique_ptr<frmMain> openMain(const std::function<void()> &firstStart = {});

private:
    QTemporaryDir m_dir;
};

} // namespace kurvel::test
