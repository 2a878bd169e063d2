#pragma once
// "Import Data Siswa": reads students from the first sheet of an .xls file
// (columns B to H from row 3), shows them, and imports them in one
// transaction: students found by student number or created, and placed in
// the class of the session's year whose display name matches.
#include "kit/tabwindow.h"

#include <QList>
#include <QString>

class DataSource;
class Dataset;
class DBGridEh;
class QPushButton;

class Tfimportsiswa : public TabWindow {
    Q_OBJECT
public:
    explicit Tfimportsiswa(QWidget *parent = nullptr);

    void FormShow() override;
    void btnsimpanClick();   // "Open Excel"
    void btneditClick();     // "Import"

    // Appends the rows of the file; false (with a message) when it cannot be read.
    bool readFile(const QString &path);

    struct Skipped {
        int row;          // the sheet's row number
        QString reason;
    };
    struct Outcome {
        bool done = false;   // false: nothing was written
        int imported = 0;
        QList<Skipped> skipped;
    };
    // Imports the listed rows; afterwards the list is empty.
    Outcome importRows();

    Dataset *FDMemTable1;
    DataSource *DataSource1;
    DBGridEh *DBGridEh1;
    QPushButton *btnsimpan, *btnedit, *btnkeluar;

private:
    // Why a row cannot be imported, before looking at the class; empty when it can.
    QString rowProblem(int row) const;
    // Imports one row inside the running transaction; gives why it was skipped.
    QString importRow(int row);
    void report(const Outcome &outcome);
};
