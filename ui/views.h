#pragma once

#include "search/search.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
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

// The bar between two panes that the mouse drags sideways. It reports where
// its left edge is to go, in its parent's pixels; a double click asks for the
// panes as they were first laid out.
class PaneHandle : public QWidget
{
public:
    PaneHandle(QWidget *parent, std::function<void(int)> dragTo, std::function<void()> reset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::function<void(int)> m_dragTo;
    std::function<void()> m_reset;
    int m_grip = 0; // where in the bar the mouse took it
};

// Shows an entry's whole text as its tooltip, however narrow the view: for
// every entry without storing a tooltip in each of 300,000 of them.
class WholeTextTips : public QObject
{
public:
    explicit WholeTextTips(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
};

// The texts of a list's entries, read once and kept until the list changes:
// reading 300,000 entries out of the widget costs more than searching them.
const QStringList &entryTexts(QListWidget *list);
// search::signatureOf each of those texts, kept the same way.
const QList<quint64> &entrySignatures(QListWidget *list);

class FilterModel;

// A filter box over a title list. The entries that hold every word typed
// are shown in a view of their own, which takes the list's place while
// there are words: hiding the list's own rows costs seconds and gigabytes
// on 300,000 titles. The list keeps every entry, so what reads it (Delete,
// the searches) reads the whole list; choosing an entry in the view makes
// the list's entry current, so the list's handlers do the rest.
class ListFilter : public QObject
{
public:
    ListFilter(QListWidget *list, QLineEdit *box, QListView *view, QLabel *count);

    bool active() const;
    // The list's row of an entry of the view, -1 for none.
    int listRow(int viewRow) const;
    // Filters again by the box's text.
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listChanged();
    void showCount();

    QListWidget *m_list;
    QLineEdit *m_box;
    QListView *m_view;
    QLabel *m_count;
    FilterModel *m_model;
    search::TitleIndex m_index; // of the list's texts, made again once they change
    QStringList m_words;
    QString m_text; // the box's text the shown entries were found for
    bool m_listChanged = true;
};

} // namespace kurvel::views
