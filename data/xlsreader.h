#pragma once
// Reads the first worksheet of an .xls file (BIFF, through FreeXL) into
// memory as text cells. Numbers become their plain text ("9002", "2,5"),
// dates "dd/MM/yyyy"; a formula cell gives the result the file stored for it
// (text, a number as above, "TRUE"/"FALSE"). A cell that cannot be decoded,
// or a formula whose result is an error, is kept as unreadable so the caller
// can refuse its row.
#include <QString>
#include <QVector>

struct XlsCell {
    QString text;
    bool readable = true;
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
