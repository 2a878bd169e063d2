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

RowSet Dataset::fetch(const QString &sql, const QVariantList &params)
{
    return Connection::instance().query(sql, params);
}

void Dataset::setRows(const RowSet &rows)
{
    m_rows = rows;
    m_state = Browse;
    m_buffer.clear();
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit reset();
    emit currentChanged(m_current);
}

void Dataset::open(const QString &sql, const QVariantList &params)
{
    setSql(sql, params);
    setRows(fetch(sql, params));
}

void Dataset::clear()
{
    RowSet empty;
    empty.columns = m_rows.columns;
    setRows(empty);
}

void Dataset::setCurrentRow(int row)
{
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
    if (m_state != Browse) {
        auto it = m_buffer.constFind(field.toLower());
        if (it != m_buffer.constEnd())
            return *it;
        if (m_state == Insert)
            return QVariant();
    }
    return m_rows.value(m_current, field);
}

double Dataset::sum(const QString &field) const
{
    const int col = m_rows.indexOf(field);
    double total = 0;
    if (col >= 0)
        for (const auto &row : m_rows.rows)
            total += row[col].toDouble();
    return total;
}

void Dataset::append()
{
    m_buffer.clear();
    m_state = Insert;
    emit stateChanged(m_state);
}

void Dataset::edit()
{
    if (m_current < 0)
        return;
    m_buffer.clear();
    m_state = Edit;
    emit stateChanged(m_state);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state == Browse)
        edit();
    m_buffer.insert(field.toLower(), value);
}

static QString quoted(const QString &identifier)
{
    QString id = identifier;
    return QLatin1Char('"') + id.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

void Dataset::post()
{
    if (m_state == Browse)
        return;
    Q_ASSERT(!m_table.isEmpty());
    QStringList cols;
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it) {
        if (it.key() != QLatin1String("kode"))   // the server fills keys
            cols << it.key();
    }
    cols.sort();
    QVariantList ordered;
    for (const QString &c : cols)
        ordered << m_buffer.value(c);

    RowSet written;
    auto &conn = Connection::instance();
    if (m_state == Insert) {
        QStringList marks;
        QStringList names;
        for (int i = 0; i < cols.size(); ++i) {
            marks << QStringLiteral("$%1").arg(i + 1);
            names << quoted(cols[i]);
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("insert into %1 default values returning *").arg(quoted(m_table))
            : QStringLiteral("insert into %1 (%2) values (%3) returning *")
                  .arg(quoted(m_table), names.join(','), marks.join(','));
        written = conn.query(sql, ordered);
    } else {
        const QVariant key = m_rows.value(m_current, QStringLiteral("kode"));
        if (cols.isEmpty()) {
            cancel();
            return;
        }
        QStringList sets;
        for (int i = 0; i < cols.size(); ++i)
            sets << QStringLiteral("%1 = $%2").arg(quoted(cols[i])).arg(i + 1);
        ordered << key;
        written = conn.query(QStringLiteral("update %1 set %2 where kode = $%3 returning *")
                                 .arg(quoted(m_table), sets.join(','))
                                 .arg(cols.size() + 1),
                             ordered);
    }

    // Keep the snapshot's own columns; take what the server wrote.
    if (!written.isEmpty()) {
        if (m_rows.columns.isEmpty())
            m_rows.columns = written.columns;
        QVector<QVariant> row(m_rows.columnCount());
        if (m_state == Edit && m_current >= 0)
            row = m_rows.rows[m_current];
        for (int c = 0; c < m_rows.columnCount(); ++c) {
            const int w = written.indexOf(m_rows.columns[c].name);
            if (w >= 0)
                row[c] = written.rows[0][w];
        }
        if (m_state == Insert) {
            m_rows.rows.append(row);
            m_state = Browse;
            m_buffer.clear();
            emit reset();
            m_current = -1;
            setCurrentRow(m_rows.rowCount() - 1);
        } else {
            m_rows.rows[m_current] = row;
            m_state = Browse;
            m_buffer.clear();
            emit rowChanged(m_current);
        }
    } else {
        m_state = Browse;
        m_buffer.clear();
    }
    emit stateChanged(m_state);
}

void Dataset::cancel()
{
    if (m_state == Browse)
        return;
    m_state = Browse;
    m_buffer.clear();
    emit stateChanged(m_state);
}

void Dataset::deleteCurrent()
{
    if (m_current < 0)
        return;
    Q_ASSERT(!m_table.isEmpty());
    const QVariant key = m_rows.value(m_current, QStringLiteral("kode"));
    Connection::instance().exec(
        QStringLiteral("delete from %1 where kode = $1").arg(quoted(m_table)), {key});
    m_rows.rows.removeAt(m_current);
    const int next = qMin(m_current, m_rows.rowCount() - 1);
    emit reset();
    m_current = -1;
    setCurrentRow(next);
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
    connect(m_dataset, &QObject::destroyed, this, [this] { emit changed(); });
}

void DataSource::setDataset(Dataset *dataset)
{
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
    if (enabled && m_dataset)
        emit currentChanged(m_dataset->currentRow());
}
