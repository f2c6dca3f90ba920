/*
 * Shows a plain list of strings through a QListView over a QStringListModel it owns, with
 * list-widget-style calls by row; every call reads or writes that model, and the current entry is
 * the view's current index.
 */
#include "ui/titlelist.h"

#include <QItemSelectionModel>
#include <QStringListModel>

namespace kurvel::views {

TitleList::TitleList(QWidget *parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's current index becomes a row number, -1 when no entry is current.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

int TitleList::count() const
{
    return m_model->rowCount();
}

QString TitleList::text(int row) const
{
    return m_model->index(row).data().toString();
}

QStringList TitleList::texts() const
{
    return m_model->stringList();
}

void TitleList::setTexts(const QStringList &texts)
{
    m_model->setStringList(texts);
    // Set, not merely left unset: else focus arriving by Tab would make the
    // first entry current.
    setCurrentIndex(QModelIndex());
}

void TitleList::addItem(const QString &text)
{
    // Appends by inserting an empty row at the end and then giving it its text.
    const int row = count();
    m_model->insertRow(row);
    m_model->setData(m_model->index(row), text);
}

void TitleList::clear()
{
    setTexts({});
}

int TitleList::currentRow() const
{
    return currentIndex().row();
}

void TitleList::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row));
}

QString TitleList::currentText() const
{
    return currentIndex().data().toString();
}

} // namespace kurvel::views
