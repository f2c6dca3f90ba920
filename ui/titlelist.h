#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

namespace kurvel::views {

// A list of titles held as one string list. A search shows its 300,000
// results and lets the last ones go at once, where a list widget makes and
// deletes an item for each.
class TitleList : public QListView
{
    Q_OBJECT

public:
    explicit TitleList(QWidget *parent = nullptr);

    int count() const;
    QString text(int row) const;
    QStringList texts() const;
    // The new entries, none of them current.
    void setTexts(const QStringList &texts);
    void addItem(const QString &text);
    void clear();
    int currentRow() const;
    void setCurrentRow(int row);
    // The current entry's text, empty for none.
    QString currentText() const;

signals:
    void currentRowChanged(int row);

private:
    QStringListModel *m_model;
};

} // namespace kurvel::views
