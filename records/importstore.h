#pragma once
// Writes of the student import: the rows of a sheet enter the school's
// register in one transaction, with the same few statements however many
// rows there are. A row's student is found by its student number as the
// server compares numbers (letter case and surrounding blanks ignored) or
// created from the row; a student the school already has keeps its data.
// Each student is then placed in the row's class for the year: the first
// placement of that year changes, or a new one is added. Two imports of one
// sheet at once still give each number one student and one placement.
#include "data/xlsreader.h"
#include "records/schoolyearstore.h"

#include <QList>
#include <QString>

struct ImportRow {
    SheetRowRef source;   // file and row, for the report
    QString barcode, noinduk, nama, kelas, alamat, wali, nohp;
};

struct ImportOutcome {
    struct Row {
        SheetRowRef source;
        QString noinduk;
        QString nama;   // as stored for the student
    };
    struct Skipped {
        SheetRowRef source;
        QString reason;
    };
    QList<Row> created;   // rows that created their student
    QList<Row> updated;   // rows that placed a student the school already had
    QList<Skipped> skipped;   // in the order of the rows given
    int placementsAdded = 0;
    int placementsChanged = 0;
};

class ImportStore : public SchoolYearStore {
public:
    ImportStore(Connection &db, qint64 school, qint64 year);

    // Why a row cannot be imported whatever the server holds; empty when it
    // can. Lengths are counted in characters, as the server counts them.
    static QString rowProblem(const ImportRow &row);

    // Imports the rows in one transaction. Rows that cannot be imported are
    // listed as skipped; a later row with the same number places the same
    // student again, so its class is the one that stays. Throws DbError,
    // and then nothing is written.
    ImportOutcome import(const QList<ImportRow> &rows);
};
