#include "ui/titlelist.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

namespace kurvel::views {

class TitleModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_texts.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_texts.at(index.row());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    const QStringList &texts() const { return m_texts; }
    void setTexts(QStringList texts)
    {
        beginResetModel();
        // The old list is let go after the view has heard of the new one.
        std::swap(m_texts, texts);
        endResetModel();
    }
    void append(const QString &text)
    {
        beginInsertRows({}, int(m_texts.size()), int(m_texts.size()));
        m_texts.append(text);
        endInsertRows();
    }
    bool removeRows(int row, int count, const QModelIndex &parent) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > m_texts.size())
            return false;
        beginRemoveRows({}, row, row + count - 1);
        m_texts.remove(row, count);
        endRemoveRows();
        return true;
    }

private:
    QStringList m_texts;
};

TitleList::TitleList(QWidget *parent)
    : QListView(parent)
    , m_model(new TitleModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

int TitleList::count() const
{
    return int(m_model->texts().size());
}

QString TitleList::text(int row) const
{
    return m_model->texts().value(row);
}

const QStringList &TitleList::texts() const
{
    return m_model->texts();
}

void TitleList::setTexts(QStringList texts)
{
    m_model->setTexts(std::move(texts));
    // Set, not merely left unset: else focus arriving by Tab would make the
    // first entry current.
    setCurrentIndex(QModelIndex());
}

void TitleList::addItem(const QString &text)
{
    m_model->append(text);
}

void TitleList::clear()
{
    m_model->setTexts({});
}

int TitleList::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TitleList::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row));
}

QString TitleList::currentText() const
{
    return text(currentRow());
}

} // namespace kurvel::views
