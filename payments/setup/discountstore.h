#pragma once
// Writes of the students' discounts and surcharges (tpotongan): the import
// of a sheet for one type and item (and, for a monthly type, the months
// ticked) in one transaction with the same few statements however many rows
// there are, and the change or removal of one row of the school. A row per
// placement, type, item and month: the import updates the row it finds and
// adds one only where there is none.
#include "data/money.h"
#include "data/xlsreader.h"

#include <QList>
#include <QString>

class Connection;

struct DiscountRow {
    SheetRowRef source;   // file and row, for the report
    QString noinduk;
    QString potongan;     // as the sheet gives it: "150.000", "9002" or empty
    QString tambahan;
};

struct DiscountImport {
    qint64 type = 0;          // kodejenispembayaran
    qint64 item = 0;          // kodeuraianpembayaran
    QList<qint64> months;     // kodebulan ticked; ignored for a type that is not monthly
    QList<DiscountRow> rows;
};

struct DiscountOutcome {
    struct Row {
        SheetRowRef source;
        QString text;         // why it was skipped; the months already paid
    };
    int written = 0;          // sheet rows written (each for every month)
    QList<Row> skipped;       // in the order the rows came
    // Written rows whose student has paid the item (in a month of the text,
    // for a monthly type) more than it asks after this import's discount
    // and surcharge: the difference is money paid too much.
    QList<Row> alreadyPaid;
    QString refused;          // nothing written, in the user's words
};

class DiscountStore {
public:
    DiscountStore(Connection &db, qint64 school, qint64 year);

    // Why an amount of the sheet or of the edit dialog cannot be stored
    // (`caption` names it: "Potongan"); empty when `amount` got it. Read as
    // Money::parse reads it: whole Rupiah, "." thousands, empty is 0;
    // negative amounts, fractions, exponents and words are refused.
    static QString readAmount(const QString &caption, const QString &text, Money *amount);

    // Throws DbError, and then nothing is written.
    DiscountOutcome import(const DiscountImport &request);

    // Both change only a row of a placement of this school, in a
    // transaction of their own; false when there is none (or, for update,
    // an amount is below 0). Throw DbError.
    bool update(qint64 kode, Money besar, Money tambahan);
    bool remove(qint64 kode);

private:
    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
};
