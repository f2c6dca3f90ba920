#include "ui/views.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QListWidget>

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

namespace {

class EntryTexts : public QObject
{
public:
    explicit EntryTexts(QListWidget *list)
        : QObject(list)
        , m_list(list)
    {
        const QAbstractItemModel *model = list->model();
        const auto stale = [this] { m_stale = true; };
        // Entries come and go one by one after a delete: follow them rather
        // than read 300,000 entries again.
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            if (m_stale)
                return;
            for (int row = first; row <= last; ++row)
                m_texts.insert(row, m_list->item(row)->text());
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            if (m_stale)
                return;
            m_texts.remove(first, last - first + 1);
        });
        connect(model, &QAbstractItemModel::rowsMoved, this, stale);
        connect(model, &QAbstractItemModel::dataChanged, this, stale);
        connect(model, &QAbstractItemModel::modelReset, this, stale);
        connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    }
    const QStringList &texts()
    {
        if (m_stale) {
            m_texts.clear();
            m_texts.reserve(m_list->count());
            for (int i = 0; i < m_list->count(); ++i)
                m_texts << m_list->item(i)->text();
            m_stale = false;
        }
        return m_texts;
    }

private:
    QListWidget *m_list;
    QStringList m_texts;
    bool m_stale = true;
};

EntryTexts *entryTextsOf(QListWidget *list)
{
    // Without a meta-object of its own, found by its name.
    static const QString name = QStringLiteral("entryTexts");
    auto *cache = static_cast<EntryTexts *>(list->findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
    if (!cache) {
        cache = new EntryTexts(list);
        cache->setObjectName(name);
    }
    return cache;
}

} // namespace

const QStringList &entryTexts(QListWidget *list)
{
    return entryTextsOf(list)->texts();
}

} // namespace kurvel::views
