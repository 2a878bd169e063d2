#pragma once
// A snapshot of rows read from the server: named, typed columns and values.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>

struct RowSetColumn {
    QString name;
    QMetaType::Type type = QMetaType::QString;
};

// Reading a column the statement does not return: a fault in the program,
// never something the server or the user caused.
class UnknownColumn : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class RowSet {
public:
    QVector<RowSetColumn> columns;
    QVector<QVector<QVariant>> rows;
    qint64 affected = 0;   // rows touched by an INSERT/UPDATE/DELETE

    int rowCount() const { return rows.size(); }
    int columnCount() const { return columns.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    int indexOf(const QString &name) const;
    // Throws UnknownColumn for a name a result with columns lacks; a failed or
    // empty result (no columns) and a row out of range give a null variant.
    QVariant value(int row, const QString &name) const;
    QVariant value(int row, int col) const { return rows.at(row).at(col); }
    // First row's first column, or a null variant when there is none.
    QVariant scalar() const { return rows.isEmpty() || columns.isEmpty() ? QVariant() : rows[0][0]; }
};
