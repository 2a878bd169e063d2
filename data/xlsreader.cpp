#include "data/xlsreader.h"

#include <QDate>
#include <QFile>
#include <freexl.h>

namespace {

// Closes the handle however reading ends; FreeXL wants a close even after a
// failed open.
class XlsHandle {
public:
    ~XlsHandle() { if (handle) freexl_close(handle); }
    const void *handle = nullptr;
};

QString numberText(double value)
{
    // Whole numbers as integers (a student number typed as 9002 reads "9002");
    // the decimal separator of the import settings is ",".
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

XlsCell convert(const FreeXL_CellValue &value)
{
    XlsCell cell;
    switch (value.type) {
    case FREEXL_CELL_NULL:
        break;
    case FREEXL_CELL_INT:
        cell.text = QString::number(value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.text = numberText(value.value.double_value);
        break;
    case FREEXL_CELL_DATE: {
        const QString iso = QString::fromUtf8(value.value.text_value);
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        cell.text = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : iso;
        break;
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        cell.text = QString::fromUtf8(value.value.text_value);
        break;
    default:
        cell.readable = false;
        break;
    }
    return cell;
}

QString openError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("file tidak ditemukan");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("memori tidak cukup");
    default:
        return QStringLiteral("bukan file Excel 97-2003 (.xls) yang dapat dibaca");
    }
}

} // namespace

bool XlsSheet::read(const QString &path, QString *error)
{
    m_rows.clear();
    m_columns = 0;
    auto fail = [&](const QString &reason) {
        m_rows.clear();
        m_columns = 0;
        if (error)
            *error = reason;
        return false;
    };

    const QByteArray name = QFile::encodeName(path);
    XlsHandle xls;
    const int opened = freexl_open(name.constData(), &xls.handle);
    if (opened != FREEXL_OK)
        return fail(openError(opened));

    unsigned int locked = FREEXL_BIFF_PLAIN;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &locked) == FREEXL_OK
        && locked == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("file dilindungi kata sandi"));
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(QStringLiteral("file tidak berisi lembar kerja"));
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        return fail(QStringLiteral("lembar kerja pertama tidak dapat dibaca"));

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return fail(QStringLiteral("ukuran lembar kerja tidak dapat dibaca"));

    m_columns = columns;
    m_rows.resize(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QVector<XlsCell> &row = m_rows[int(r)];
        row.resize(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle, r, c, &value) == FREEXL_OK)
                row[c] = convert(value);
            else
                row[c].readable = false;
        }
    }
    return true;
}

XlsCell XlsSheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows[row][column];
}
