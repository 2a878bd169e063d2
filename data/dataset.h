#pragma once
// A dataset holds a snapshot of rows with a current row. Loads fetch a fresh
// snapshot (on any thread) and swap it in on the GUI thread. Datasets only
// read: every write goes through its subsystem's store.
#include "data/money.h"
#include "data/rowset.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class Connection;

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(const QString &name = QString(), QObject *parent = nullptr);

    // The statement a load runs; values are bound parameters.
    void setSql(const QString &sql, const QVariantList &params = {});
    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }

    // Runs the statement on the given connection, on the calling thread, and
    // returns its rows without touching this dataset (safe on a worker thread).
    static RowSet fetch(Connection &db, const QString &sql, const QVariantList &params = {});
    // Replaces the rows; the current row becomes the first. GUI thread.
    void setRows(const RowSet &rows);
    // setSql, fetch and setRows in one go, for work done on the GUI thread.
    void open(Connection &db, const QString &sql, const QVariantList &params = {});
    void refresh(Connection &db) { open(db, m_sql, m_params); }
    void clear();

    const RowSet &rows() const { return m_rows; }
    int recordCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool hasField(const QString &name) const { return m_rows.indexOf(name) >= 0; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Makes the first row whose field equals value current; false when none.
    bool locate(const QString &field, const QVariant &value);

    // Values of the current row.
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, const QString &field) const { return m_rows.value(row, field); }
    qint64 asInt(const QString &field) const { return value(field).toLongLong(); }
    double asDouble(const QString &field) const { return value(field).toDouble(); }
    QString asString(const QString &field) const { return value(field).toString(); }
    bool asBool(const QString &field) const { return value(field).toBool(); }
    QDate asDate(const QString &field) const { return value(field).toDate(); }
    QByteArray asBytes(const QString &field) const { return value(field).toByteArray(); }
    // Sum of a money column over all rows, each row in whole Rupiah as
    // Money takes it, so the sum is the one of the amounts shown; 0 for a
    // field the rows do not have.
    Money sum(const QString &field) const;

signals:
    void reset();                 // rows replaced
    void currentChanged(int row);
    void rowChanged(int row);

private:
    QString m_sql;
    QVariantList m_params;
    RowSet m_rows;
    int m_current = -1;
};

// Binds views to a dataset; detached while a load refills the dataset so that
// nothing reads it or repaints row by row.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset = nullptr, const QString &name = QString(),
                        QObject *parent = nullptr);
    Dataset *dataset() const { return m_dataset; }
    // The dataset while attached, else nullptr.
    Dataset *active() const { return m_enabled ? m_dataset.data() : nullptr; }
    void setDataset(Dataset *dataset);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void changed();               // attached, detached, or rows replaced
    void currentChanged(int row);
    void rowChanged(int row);

private:
    void connectDataset();
    QPointer<Dataset> m_dataset;
    bool m_enabled = true;
};
