/*
 * Presents a dataset's rows through the declared columns and keeps no copy of the rows. Each read
 * goes through dataset(), which is null when there is no source or it is detached, and the model
 * then has no rows. Signals of the DataSource become model resets, row updates or a moved row
 * marker, while ticks go the other way, out through tickToggled().
 */
#include "kit/gridmodel.h"

#include "data/dataset.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The row marker of the indicator column: a small right-pointing triangle.
QPixmap rowMarker()
{
    // Drawn on the first call and then shared. It cannot be made at program start, because a
    // QPixmap needs the application object.
    static const QPixmap marker = [] {
        QPixmap pm(8, 10);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(8, 5);
        path.lineTo(0, 10);
        path.closeSubpath();
        p.fillPath(path, Qt::black);
        return pm;
    }();
    return marker;
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setDataSource(DataSource *source)
{
    // Without this the former source would go on resetting the model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    beginResetModel();
    m_source = source;
    endResetModel();
    if (!source)
        return;
    connect(source, &DataSource::changed, this, &GridModel::sourceChanged);
    connect(source, &DataSource::rowChanged, this, &GridModel::sourceRowChanged);
    connect(source, &DataSource::currentChanged, this, &GridModel::sourceCurrentChanged);
    // The QPointer is already null when destroyed is emitted, so this reset leaves the views with
    // no rows and no dangling source.
    connect(source, &QObject::destroyed, this, &GridModel::sourceChanged);
}

DataSource *GridModel::dataSource() const
{
    return m_source.data();
}

Dataset *GridModel::dataset() const
{
    return m_source ? m_source->active() : nullptr;
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridModel::addColumn(const GridColumn &column)
{
    beginInsertColumns(QModelIndex(), m_columns.size(), m_columns.size());
    m_columns.append(column);
    endInsertColumns();
}

int GridModel::columnOf(const QString &field) const
{
    // Field names match without regard to case, and the first match wins. An unknown field gives
    // -1.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size() || !m_columns[column].footerSum)
        return QString();
    const Dataset *ds = dataset();
    if (!ds)
        return QString();
    return formatGridValue(ds->sum(m_columns[column].field).toVariant(), m_columns[column].format);
}

bool GridModel::hasFooter() const
{
    for (const GridColumn &c : m_columns)
        if (c.footerSum)
            return true;
    return false;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    const Dataset *ds = dataset();
    // A valid parent is a cell, and cells of a table have no children, so it must answer 0.
    return parent.isValid() || !ds ? 0 : ds->recordCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const Dataset *ds = dataset();
    // An index may lie beyond the rows the dataset holds now, so the row is checked at each read.
    if (!ds || !index.isValid() || index.row() >= ds->recordCount())
        return QVariant();
    const GridColumn &col = m_columns.at(index.column());
    // A column whose field the rows do not (yet) have shows empty: a window
    // adds its lookup names after the rows arrive.
    const QVariant value = ds->hasField(col.field) ? ds->valueAt(index.row(), col.field) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Only the text is blanked. The stored value is untouched, and a tick in a Bool column
        // still shows.
        return hiddenRepeat(ds, index.row(), index.column()) ? QString() : formatGridValue(value, col.format);
    case Qt::CheckStateRole:
        if (col.format == GridFormat::Bool)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (col.format == GridFormat::Currency || col.format == GridFormat::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool GridModel::hiddenRepeat(const Dataset *ds, int row, int column) const
{
    // The first row has nothing above it to repeat.
    if (row == 0 || !m_columns.at(column).hideRepeats)
        return false;
    // Earlier columns count too: if two students named Ani follow each other and the number column
    // before the name differs, the name is shown again. Order here is the declared one, not the
    // order on screen, and columns the dataset lacks are passed over.
    for (int c = 0; c <= column; ++c) {
        const GridColumn &col = m_columns.at(c);
        if (col.hideRepeats && ds->hasField(col.field)
            && ds->valueAt(row, col.field) != ds->valueAt(row - 1, col.field))
            return false;
    }
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return QString::number(section + 1);   // record number
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        const Dataset *ds = dataset();
        // The marker follows the dataset's current row, not the view's selection.
        if (role == Qt::DecorationRole && ds && ds->currentRow() == section)
            return rowMarker();
        return QVariant();
    }
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[section].subTitle();
    // GridHeader reads this role to find the bands. An empty text means the column has no group.
    if (role == GroupTitleRole)
        return m_columns[section].groupTitle();
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &col = m_columns.at(index.column());
    if (col.format == GridFormat::Bool && col.editable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Ticks are the only edits accepted, and flags() allows them just for editable Bool columns.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // The new state is only announced. The cell goes on showing the dataset's value until that
    // changes.
    emit tickToggled(index.row(), m_columns.at(index.column()).field, checked);
    return true;
}

void GridModel::sourceChanged()
{
    // Nothing stands between the two calls because the rows live in the dataset. The reset makes
    // the views read them anew.
    beginResetModel();
    endResetModel();
}

void GridModel::sourceCurrentChanged(int row)
{
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);   // move the marker
    emit currentRowChanged(row);
}

void GridModel::sourceRowChanged(int row)
{
    // Without columns the last index would be column -1, which is not valid.
    if (row >= 0 && row < rowCount() && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
}
