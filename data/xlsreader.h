#pragma once
// Reads the first worksheet of an .xls file (BIFF, through FreeXL) into
// memory as text cells. Numbers become their plain text ("9002", "2,5"),
// dates "dd/MM/yyyy"; a formula cell gives the result the file stored for it
// (text, a number as above, "TRUE"/"FALSE"). A cell that cannot be decoded,
// or a formula whose result is an error, is kept as unreadable so the caller
// can refuse its row.
#include <QString>
#include <QVector>
#include <optional>

struct XlsCell {
    QString text;
    bool readable = true;
    std::optional<double> number;   // the value of a number cell (not a date)
};

// Where an imported row came from, as the imports' reports name it:
// "siswa.xls baris 3". `index` is its place among all rows read into the
// window (several files may be opened before one import): rows are keyed
// and reported in that order, never by their row number alone.
struct SheetRowRef {
    QString file;    // the file's name, without its folder
    int row = 0;     // the sheet's own row number, from 1
    int index = 0;

    QString text() const;
    // "siswa.xls baris 3: No. Induk kosong"
    QString line(const QString &what) const;
};

class XlsSheet {
public:
    // False with a reason when the file is missing or not a readable .xls;
    // the sheet is then empty.
    bool read(const QString &path, QString *error = nullptr);

    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns; }
    // Row and column from 0; outside the sheet an empty readable cell.
    XlsCell cell(int row, int column) const;

private:
    QVector<QVector<XlsCell>> m_rows;
    int m_columns = 0;
};
