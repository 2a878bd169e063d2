#pragma once
// What the student register and the transfer windows read: the placements
// of the session's school and year over qrvsiswa, and the register's
// columns.
#include "data/session.h"
#include "kit/gridcolumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

struct StudentListQuery {
    QString sql;
    QVariantList params;
};

// Placements of the session's school and year whose isaktif is `active`.
// A class filter keeps that class only (none for a null key); otherwise a
// search text that is not blank keeps the rows whose upper-cased student
// number or name contains it.
StudentListQuery studentList(const Session &session, bool active, const QString &typed,
                             const QString &orderBy,
                             const std::optional<QVariant> &classKey = std::nullopt);

// The register's columns, also shown by the transfer list.
QList<GridColumn> studentColumns();
