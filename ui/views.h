#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QAction;
class QListWidget;
class QWidget;

// Small behaviours the main window's views need that Qt's do not have.
namespace kurvel::views {

// A view reports a change of its current entry but not a click on the entry
// that is current already. By then the preview may show a picture from
// another pane, and a double click would copy that one: report such a click.
class ClickOnCurrent : public QObject
{
public:
    ClickOnCurrent(QAbstractItemView *view, std::function<void()> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    std::function<void()> m_handler;
    QPersistentModelIndex m_before;
};

// A text box claims its editing keys before the window's shortcuts are
// looked at; this leaves the given actions' keys to the actions.
class LeaveKeysToActions : public QObject
{
public:
    LeaveKeysToActions(QWidget *box, QList<QAction *> actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QAction *> m_actions;
};

// The texts of a list's entries, read once and kept until the list changes:
// reading 300,000 entries out of the widget costs more than searching them.
const QStringList &entryTexts(QListWidget *list);

} // namespace kurvel::views
