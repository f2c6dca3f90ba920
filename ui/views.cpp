#include "ui/views.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>

namespace kurvel::views {

ClickOnCurrent::ClickOnCurrent(QAbstractItemView *view, std::function<void()> handler)
    : QObject(view)
    , m_view(view)
    , m_handler(std::move(handler))
{
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index == m_before)
            m_handler();
    });
}

bool ClickOnCurrent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_before = m_view->currentIndex();
    return QObject::eventFilter(watched, event);
}

LeaveKeysToActions::LeaveKeysToActions(QWidget *box, QList<QAction *> actions)
    : QObject(box)
    , m_actions(std::move(actions))
{
    box->installEventFilter(this);
}

bool LeaveKeysToActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *a : std::as_const(m_actions)) {
            if (a->isEnabled() && a->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kurvel::views
