/*
 * Moves query results into a dataset and tells bound views about them. open() stores the
 * statement, fetches the rows and hands them to setRows(), which swaps the snapshot, picks the
 * current row and then signals; fetch() and setRows() can also be called apart, with the fetch on
 * another thread. DataSource relays the dataset's signals while enabled, so views listen to the
 * source and need not reconnect when the dataset is exchanged.
 */
#include "data/dataset.h"

#include "data/connection.h"

Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

void Dataset::setSql(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
}

RowSet Dataset::fetch(Connection &db, const QString &sql, const QVariantList &params)
{
    return db.query(sql, params);
}

void Dataset::setRows(const RowSet &rows)
{
    m_rows = rows;
    // Set before the first signal, so a slot on reset() already reads the new rows and row; -1
    // means no current row.
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit reset();
    emit currentChanged(m_current);
}

void Dataset::open(Connection &db, const QString &sql, const QVariantList &params)
{
    setSql(sql, params);
    setRows(fetch(db, sql, params));
}

void Dataset::clear()
{
    RowSet empty;
    // Keeping the columns lets hasField() answer as before on the emptied set.
    empty.columns = m_rows.columns;
    setRows(empty);
}

void Dataset::setCurrentRow(int row)
{
    // -1 is accepted and deselects; a row that is already current emits nothing.
    if (row < -1 || row >= m_rows.rowCount() || row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int col = m_rows.indexOf(field);
    if (col < 0)
        return false;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (m_rows.rows[r][col] == value) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(const QString &field) const
{
    return m_rows.value(m_current, field);
}

Money Dataset::sum(const QString &field) const
{
    const int col = m_rows.indexOf(field);
    Money total;
    if (col >= 0)
        for (const auto &row : m_rows.rows)
            total += Money::fromVariant(row[col]);
    return total;
}

DataSource::DataSource(Dataset *dataset, const QString &name, QObject *parent)
    : QObject(parent), m_dataset(dataset)
{
    setObjectName(name);
    connectDataset();
}

void DataSource::connectDataset()
{
    if (!m_dataset)
        return;
    connect(m_dataset, &Dataset::reset, this, [this] { if (m_enabled) emit changed(); });
    connect(m_dataset, &Dataset::currentChanged, this,
            [this](int row) { if (m_enabled) emit currentChanged(row); });
    connect(m_dataset, &Dataset::rowChanged, this,
            [this](int row) { if (m_enabled) emit rowChanged(row); });
    // Not gated by m_enabled. Qt clears the QPointer before destroyed() is emitted, so slots on
    // changed() already find dataset() null.
    connect(m_dataset, &QObject::destroyed, this, [this] { emit changed(); });
}

void DataSource::setDataset(Dataset *dataset)
{
    // Otherwise the old dataset would still be relayed, and setting the same one again would
    // deliver each signal twice.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    connectDataset();
    emit changed();
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
    // Row moves were not relayed while disabled, so views are given the present row now.
    if (enabled && m_dataset)
        emit currentChanged(m_dataset->currentRow());
}
