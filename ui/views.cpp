/*
 * Implements the main window's helper behaviours: event filters each made a child of the view or
 * box they watch, a draggable pane bar, a per-list cache of entry texts and signatures, and the
 * filter box. ListFilter ties the last two together: the cache follows the list's model signals,
 * the filter builds a search::TitleIndex over the cached texts and hands the matching list rows to
 * a FilterModel, whose view stands in for the list while there are words.
 */
#include "ui/views.h"

#include "core/codec.h"
#include "search/search.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <algorithm>

namespace kurvel::views {

PaneHandle::PaneHandle(QWidget *parent, std::function<void(int)> dragTo, std::function<void()> reset)
    : QWidget(parent)
    , m_dragTo(std::move(dragTo))
    , m_reset(std::move(reset))
{
    setCursor(Qt::SplitHCursor);
    setToolTip(QStringLiteral("ドラッグで幅を変更（ダブルクリックで元に戻す）"));
}

void PaneHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}

void PaneHandle::mousePressEvent(QMouseEvent *event)
{
    // Remembers how far into the bar the press landed, so the bar's edge, not its middle, follows
    // the mouse.
    if (event->button() == Qt::LeftButton)
        m_grip = event->position().toPoint().x();
}

void PaneHandle::mouseMoveEvent(QMouseEvent *event)
{
    // The mouse in parent pixels less the grip gives the left edge: pressed 2 pixels into the bar
    // with the mouse now at parent x 150, dragTo gets 148. Only moves with the left button held
    // report.
    if (event->buttons() & Qt::LeftButton)
        m_dragTo(mapToParent(event->position().toPoint()).x() - m_grip);
}

void PaneHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_reset();
}

ClickOnCurrent::ClickOnCurrent(QAbstractItemView *view, std::function<void()> handler)
    : QObject(view)
    , m_view(view)
    , m_handler(std::move(handler))
{
    // Presses are watched on the viewport, where mouse events arrive, so the current entry is
    // noted before the view moves it.
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // clicked comes on release, after the press has made the clicked entry current; matching
        // the entry noted at the press means it was current already. With entry 3 current, a click
        // on 3 calls the handler, a click on 5 does not.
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
        // Only each action's primary shortcut is compared, against the single key combination just
        // pressed.
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *a : std::as_const(m_actions)) {
            // Ignoring the override keeps the box from taking the key as typing, so the shortcut
            // goes to the action; returning true hides the event from the box. A disabled action
            // leaves its key to the box.
            if (a->isEnabled() && a->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

WholeTextTips::WholeTextTips(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    view->viewport()->installEventFilter(this);
}

bool WholeTextTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    // A point over no entry gives an invalid index and so empty text, which hides any tip shown.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, m_view->viewport(), m_view->visualRect(index));
    // Handled either way, so the view shows no tooltip of its own; the entry's rectangle given
    // above closes the tip once the mouse leaves it.
    return true;
}

namespace {

// Keeps a list's texts, and on demand their signatures, in row order. m_stale starts true, so the
// first read copies every entry; inserts and removals are then followed in place, while moves,
// edits, resets and layout changes leave the copy for the next read to rebuild.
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
            // Rows first to last go in at the same places, keeping the copy in step row for row.
            for (int row = first; row <= last; ++row) {
                m_texts.insert(row, m_list->item(row)->text());
                if (m_signed)
                    m_signatures.insert(row, search::signatureOf(m_texts.at(row)));
            }
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            if (m_stale)
                return;
            // Removing rows 5 to 7 takes out last - first + 1 = 3 texts starting at 5.
            m_texts.remove(first, last - first + 1);
            if (m_signed)
                m_signatures.remove(first, last - first + 1);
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
            m_signed = false;
        }
        return m_texts;
    }
    // Made when first asked for, then kept with the texts.
    const QList<quint64> &signatures()
    {
        // Refreshes the texts first, so signatures are always made from the current copy.
        texts();
        if (!m_signed) {
            m_signatures = search::signaturesOf(m_texts);
            m_signed = true;
        }
        return m_signatures;
    }

private:
    QListWidget *m_list;
    QStringList m_texts;
    QList<quint64> m_signatures; // search::signatureOf each text
    bool m_stale = true;
    bool m_signed = false;
};

EntryTexts *entryTextsOf(QListWidget *list)
{
    // Without a meta-object of its own, found by its name.
    static const QString name = QStringLiteral("entryTexts");
    // One cache per list, a direct child of it so it goes with the list; its object name is its
    // only mark, so a direct child of that name is taken for the cache.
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

const QList<quint64> &entrySignatures(QListWidget *list)
{
    return entryTextsOf(list)->signatures();
}

// The entries of a list a filter found, by their rows in the list.
class FilterModel : public QAbstractListModel
{
public:
    explicit FilterModel(QListWidget *list)
        : QAbstractListModel(list)
        , m_list(list)
    { }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.row() >= m_rows.size())
            return {};
        const QStringList &texts = entryTexts(m_list);
        const qsizetype row = m_rows[index.row()];
        // A found row past the cached texts shows as empty text.
        return row < texts.size() ? texts[row] : QString();
    }
    const QList<qsizetype> &rows() const { return m_rows; }
    void setRows(QList<qsizetype> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    QListWidget *m_list;
    QList<qsizetype> m_rows;
};

ListFilter::ListFilter(QListWidget *list, QLineEdit *box, QListView *view, QLabel *count)
    : QObject(box)
    , m_list(list)
    , m_box(box)
    , m_view(view)
    , m_count(count)
    , m_model(new FilterModel(list))
{
    view->setModel(m_model);
    view->hide();
    // The texts' cache hears of a change before the filter reads them.
    entryTexts(list);
    const QAbstractItemModel *source = list->model();
    connect(source, &QAbstractItemModel::rowsInserted, this, &ListFilter::listChanged);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &ListFilter::listChanged);
    connect(source, &QAbstractItemModel::modelReset, this, &ListFilter::listChanged);
    connect(source, &QAbstractItemModel::dataChanged, this, &ListFilter::listChanged);
    connect(box, &QLineEdit::textChanged, this, &ListFilter::update);
    box->installEventFilter(this);
    showCount();
}

bool ListFilter::active() const
{
    return !m_words.isEmpty();
}

int ListFilter::listRow(int viewRow) const
{
    // Maps a view row to the list row it shows: with rows {4, 9, 12} found, view row 1 is list row
    // 9; anything out of range gives -1.
    return viewRow >= 0 && viewRow < m_model->rows().size() ? int(m_model->rows()[viewRow]) : -1;
}

void ListFilter::listChanged()
{
    m_listChanged = true;
    // Dropped so the next update builds the index over the new texts.
    m_index.clear();
    if (active())
        update();
    else
        showCount();
}

void ListFilter::update()
{
    const QString text = m_box->text();
    const QStringList words = search::filterWords(text);
    if (words.isEmpty()) {
        m_words.clear();
        m_text.clear();
        m_model->setRows({});
        if (m_list->isHidden()) {
            m_view->hide();
            m_list->show();
        }
        showCount();
        return;
    }
    // A space typed after a word changes nothing that was found.
    if (words == m_words && !m_listChanged) {
        m_text = text;
        return;
    }
    // Typing on only narrows: look among what the last text found.
    const bool narrower
        = active() && !m_listChanged && codec::mapInputVariants(text).startsWith(codec::mapInputVariants(m_text));
    const QList<qsizetype> *among = narrower ? &m_model->rows() : nullptr;
    const QStringList &texts = entryTexts(m_list);
    if (!m_index.isBuilt()) // also after any change of the list
        m_index.build(texts);
    QList<qsizetype> rows = m_index.matchingRows(texts, words, among);
    m_words = words;
    m_text = text;
    m_listChanged = false;
    m_model->setRows(std::move(rows));
    if (!m_list->isHidden()) {
        m_view->setGeometry(m_list->geometry());
        m_list->hide();
        m_view->show();
    }
    // The list's chosen entry stays chosen while it is shown; once the filter
    // hides it, Delete must not remove a picture the user cannot see.
    if (const int current = m_list->currentRow(); current >= 0) {
        const QList<qsizetype> &shown = m_model->rows();
        // The binary search relies on the found rows being in ascending list order.
        const auto at = std::lower_bound(shown.begin(), shown.end(), qsizetype(current));
        if (at != shown.end() && *at == current) {
            // The chosen entry is among those found: its view row becomes current too.
            m_view->setCurrentIndex(m_model->index(int(at - shown.begin()), 0));
        } else {
            const QSignalBlocker block(m_list);
            m_list->setCurrentIndex(QModelIndex());
            m_list->clearSelection();
        }
    }
    showCount();
}

void ListFilter::showCount()
{
    // While filtering the label counts the found entries, else every entry of the list.
    const qsizetype shown = active() ? m_model->rows().size() : m_list->count();
    m_count->setText(QStringLiteral("%1件").arg(shown));
}

bool ListFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Ready the index as the user comes to the box, not at the first
    // keystroke; not when the window hands the box the focus on its own.
    if (watched == m_box && event->type() == QEvent::FocusIn && !m_index.isBuilt()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Other reasons, such as the window focusing the box itself, leave the build to the first
        // search.
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
            m_index.build(entryTexts(m_list));
    }
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Clearing fires textChanged, so update runs and brings the list back.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_box->clear();
            return true;
        }
        // Down goes on to the entries, as in a browser's address bar.
        if (key->key() == Qt::Key_Down) {
            // Down goes to whichever view is shown, making its first entry current; the key is
            // swallowed even when that view is empty.
            QAbstractItemView *to = active() ? static_cast<QAbstractItemView *>(m_view) : m_list;
            if (to->model()->rowCount() > 0) {
                to->setFocus(Qt::TabFocusReason);
                to->setCurrentIndex(to->model()->index(0, 0));
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kurvel::views
