#pragma once
// The table model behind DBGridEh: the declared columns over the rows of the
// dataset a DataSource binds; no rows while the source is detached.
#include "kit/gridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class DataSource;
class Dataset;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { GroupTitleRole = Qt::UserRole + 1 };

    explicit GridModel(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    // The bound dataset while attached, else nullptr.
    Dataset *dataset() const;

    void setColumns(const QList<GridColumn> &columns);
    void addColumn(const GridColumn &column);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;

    // Sum of the column over the listed rows, formatted like the column.
    QString footerText(int column) const;
    bool hasFooter() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // The user ticked or unticked an editable tick; the dataset is unchanged
    // until the window saves.
    void tickToggled(int row, const QString &field, bool checked);
    void currentRowChanged(int row);

private:
    // The cell is a repeat to hide (GridColumn::hideRepeats).
    bool hiddenRepeat(const Dataset *ds, int row, int column) const;
    void sourceChanged();
    void sourceRowChanged(int row);
    void sourceCurrentChanged(int row);

    QPointer<DataSource> m_source;
    QList<GridColumn> m_columns;
};
