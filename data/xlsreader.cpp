#include "data/xlsreader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <optional>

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
        cell.number = value.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.text = numberText(value.value.double_value);
        cell.number = value.value.double_value;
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

// ---------------------------------------------------------------------------
// Formula results. FreeXL skips FORMULA records, so their cells would read
// empty although the sheet shows the value last computed, which the file
// keeps beside each formula. The workbook stream is read here for those
// records only; FreeXL reads everything else.

quint8 u8(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b[at]) : 0;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return u16(b, at) | quint32(u16(b, at + 2)) << 16;
}

// The named stream at the top of an OLE2 compound file, or nothing.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray &file) : m_file(file) {}

    std::optional<QByteArray> stream(const QString &name)
    {
        static const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (m_file.size() < 512 || std::memcmp(m_file.constData(), magic, 8) != 0)
            return std::nullopt;
        const int shift = u16(m_file, 0x1E);
        if (shift != 9 && shift != 12)
            return std::nullopt;
        m_sectorSize = 1 << shift;
        if (!readFat())
            return std::nullopt;

        const QByteArray directory = chain(u32(m_file, 0x30), -1, m_fat, m_sectorSize, nullptr);
        auto entry = [&](quint32 id) { return directory.mid(qsizetype(id) * 128, 128); };
        const QByteArray root = entry(0);
        if (root.size() < 128 || quint8(root[0x42]) != 5)
            return std::nullopt;

        // The root's children form a tree by left and right siblings.
        QList<quint32> todo{u32(root, 0x4C)};
        QSet<quint32> seen;
        while (!todo.isEmpty()) {
            const quint32 id = todo.takeLast();
            if (id == kNoStream || seen.contains(id))
                continue;
            seen.insert(id);
            const QByteArray e = entry(id);
            if (e.size() < 128)
                return std::nullopt;
            todo << u32(e, 0x44) << u32(e, 0x48);
            const int nameBytes = qBound(0, int(u16(e, 0x40)) - 2, 62);
            const QString entryName =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(e.constData()), nameBytes / 2);
            if (quint8(e[0x42]) != 2 || entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;

            const qint64 size = u32(e, 0x78);
            if (size >= u32(m_file, 0x38))
                return chain(u32(e, 0x74), size, m_fat, m_sectorSize, nullptr);
            // Small streams live in 64-byte pieces of the root's own stream.
            const QList<quint32> miniFat =
                words(chain(u32(m_file, 0x3C), -1, m_fat, m_sectorSize, nullptr));
            const QByteArray miniStream = chain(u32(root, 0x74), u32(root, 0x78), m_fat, m_sectorSize, nullptr);
            return chain(u32(e, 0x74), size, miniFat, 64, &miniStream);
        }
        return std::nullopt;
    }

private:
    static constexpr quint32 kNoStream = 0xFFFFFFFF;
    static constexpr quint32 kLastSector = 0xFFFFFFFA;

    static QList<quint32> words(const QByteArray &bytes)
    {
        QList<quint32> out;
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
            out << u32(bytes, at);
        return out;
    }

    QByteArray sector(quint32 n) const
    {
        return m_file.mid((qsizetype(n) + 1) * m_sectorSize, m_sectorSize)
            .leftJustified(m_sectorSize, '\0');
    }

    bool readFat()
    {
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << u32(m_file, 0x4C + 4 * i);
        quint32 next = u32(m_file, 0x44);
        for (quint32 n = u32(m_file, 0x48); n > 0 && next < kLastSector; --n) {
            const QList<quint32> more = words(sector(next));
            if (more.isEmpty())
                return false;
            fatSectors << more.mid(0, more.size() - 1);
            next = more.last();
        }
        fatSectors.resize(qMin(qsizetype(u32(m_file, 0x2C)), fatSectors.size()));
        for (quint32 s : fatSectors) {
            if (s >= kLastSector || (qsizetype(s) + 1) * m_sectorSize >= m_file.size())
                return false;
            m_fat << words(sector(s));
        }
        return true;
    }

    // Follows a sector chain; from the mini stream when one is given.
    QByteArray chain(quint32 start, qint64 size, const QList<quint32> &fat, int sectorSize,
                     const QByteArray *mini) const
    {
        QByteArray out;
        for (quint32 n = start; n < kLastSector && n < quint32(fat.size()); n = fat[n]) {
            if (out.size() > qsizetype(fat.size()) * sectorSize)
                break;   // a chain that loops
            out += mini ? mini->mid(qsizetype(n) * sectorSize, sectorSize) : sector(n);
            if (size >= 0 && out.size() >= size)
                break;
        }
        return size >= 0 ? out.left(size) : out;
    }

    const QByteArray &m_file;
    int m_sectorSize = 512;
    QList<quint32> m_fat;
};

struct Record {
    quint16 type;
    QByteArray data;
};

// The records of one substream (from its BOF to its EOF), leaving out
// substreams nested in it such as embedded charts.
std::optional<QList<Record>> substream(const QByteArray &stream, qsizetype at)
{
    QList<Record> records;
    int depth = 0;
    while (at + 4 <= stream.size()) {
        const quint16 type = u16(stream, at);
        const quint16 size = u16(stream, at + 2);
        if (at + 4 + size > stream.size())
            break;
        const QByteArray data = stream.mid(at + 4, size);
        at += 4 + size;
        if (type == 0x0809)
            ++depth;
        if (depth == 1)
            records.append({type, data});
        if (type == 0x000A && --depth == 0)
            return records;
        if (depth == 0)
            break;   // the offset did not point at a BOF
    }
    return std::nullopt;
}

enum class NumberKind { Plain, Date, DateTime, Time };

// What FreeXL makes of a number in a cell of this format, so that a formula
// result reads exactly like a number typed into the same cell.
NumberKind formatKind(const QString &format)
{
    int y = 0, m = 0, d = 0, h = 0, s = 0;
    for (QChar c : format) {
        switch (c.toLower().unicode()) {
        case 'y': ++y; break;
        case 'm': ++m; break;
        case 'd': ++d; break;
        case 'h': ++h; break;
        case 's': ++s; break;
        default: break;
        }
    }
    if (y && m && d && h)
        return NumberKind::DateTime;
    if ((y && m) || (m && d))
        return NumberKind::Date;
    if ((h && m) || (m && s))
        return NumberKind::Time;
    return NumberKind::Plain;
}

struct Globals {
    bool biff8 = true;
    bool encrypted = false;
    bool date1904 = false;
    quint16 codepage = 1252;                           // of BIFF5 text
    QList<quint16> xfFormats;                          // by XF index
    QHash<quint16, NumberKind> customFormats;          // by format index
    std::optional<quint32> firstSheet;

    NumberKind kind(quint16 xf) const
    {
        if (xf >= xfFormats.size())
            return NumberKind::Plain;
        const quint16 format = xfFormats[xf];
        if (format >= 14 && format <= 17)
            return NumberKind::Date;
        if ((format >= 18 && format <= 21) || (format >= 45 && format <= 47))
            return NumberKind::Time;
        if (format == 22)
            return NumberKind::DateTime;
        return customFormats.value(format, NumberKind::Plain);
    }
};

QStringDecoder codepageDecoder(quint16 codepage)
{
    switch (codepage) {
    case 367:
        return QStringDecoder(QStringDecoder::Latin1);
    case 1200:
        return QStringDecoder(QStringDecoder::Utf16LE);
    case 0x8000:
        return QStringDecoder("macintosh");
    case 0x8001:
        return QStringDecoder("windows-1252");
    default:
        return QStringDecoder(QByteArray("cp" + QByteArray::number(codepage)).constData());
    }
}

// A BIFF8 string's characters (one or two bytes each by `flags`), from
// `at` in the record; rich-text runs and phonetic data are skipped.
QString unicodeChars(const QByteArray &data, qsizetype at, int count)
{
    const quint8 flags = u8(data, at);
    at += 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    if (flags & 0x01)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + at),
                                  qMax(0, qMin<qsizetype>(count, (data.size() - at) / 2)));
    return QString::fromLatin1(data.mid(at, count));
}

Globals readGlobals(const QList<Record> &records)
{
    Globals g;
    for (const Record &r : records) {
        switch (r.type) {
        case 0x0809:
            g.biff8 = u16(r.data, 0) == 0x0600;
            break;
        case 0x002F:   // FILEPASS
            g.encrypted = true;
            break;
        case 0x0022:   // DATEMODE
            g.date1904 = u16(r.data, 0) != 0;
            break;
        case 0x0042:   // CODEPAGE
            g.codepage = u16(r.data, 0);
            break;
        case 0x041E: { // FORMAT
            const QString format = g.biff8
                ? unicodeChars(r.data, 4, u16(r.data, 2))
                : QString::fromLatin1(r.data.mid(3, u8(r.data, 2)));
            g.customFormats.insert(u16(r.data, 0), formatKind(format));
            break;
        }
        case 0x00E0:   // XF
            g.xfFormats << u16(r.data, 2);
            break;
        case 0x0085:   // BOUNDSHEET: FreeXL's sheet 0 is the first listed
            if (!g.firstSheet)
                g.firstSheet = u32(r.data, 0);
            break;
        default:
            break;
        }
    }
    return g;
}

// A cached number as FreeXL would give it in a NUMBER record of this format.
XlsCell numberCell(double value, NumberKind kind, bool date1904)
{
    FreeXL_CellValue v;
    QByteArray text;
    const int days = std::isfinite(value) && std::fabs(value) < 1e9 ? int(std::floor(value)) : 0;
    auto time = [&] {
        int secs = int(std::lround((value - days) * 24 * 60 * 60));
        const int h = secs / 3600;
        secs -= h * 3600;
        return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0'))
            .arg(secs / 60, 2, 10, QLatin1Char('0')).arg(secs % 60, 2, 10, QLatin1Char('0'));
    };
    auto date = [&] {
        // Serial 1 is the base day, and 1900 counts as a leap year.
        const int n = qMax(days, 1);
        if (date1904)
            return QDate(1904, 1, 1).addDays(n).toString(Qt::ISODate);
        if (n == 60)
            return QStringLiteral("1900-02-29");
        return QDate(1899, 12, n < 60 ? 31 : 30).addDays(n).toString(Qt::ISODate);
    };
    switch (kind) {
    case NumberKind::Plain:
        v.type = FREEXL_CELL_DOUBLE;
        v.value.double_value = value;
        return convert(v);
    case NumberKind::Date:
        v.type = FREEXL_CELL_DATE;
        text = date().toUtf8();
        break;
    case NumberKind::DateTime:
        v.type = FREEXL_CELL_DATETIME;
        text = (date() + QLatin1Char(' ') + time()).toUtf8();
        break;
    case NumberKind::Time:
        v.type = FREEXL_CELL_TIME;
        text = time().toUtf8();
        break;
    }
    v.value.text_value = text.constData();
    return convert(v);
}

// The text of a STRING record, which may go on in CONTINUE records. Excel
// starts each CONTINUE with the width of the characters in it again; some
// writers (Gnumeric) go on without it, which a first byte of text shows.
std::optional<QString> stringResult(const Globals &g, const QList<Record> &records, qsizetype at)
{
    QByteArray data = records[at].data;
    const int count = u16(data, 0);
    if (!g.biff8) {
        QStringDecoder decoder = codepageDecoder(g.codepage);
        const QString text = decoder.decode(data.mid(2, count));
        if (!decoder.isValid() || decoder.hasError())
            return std::nullopt;
        return text;
    }
    QString text;
    bool wide = u8(data, 2) & 0x01;
    qsizetype pos = 3;
    for (;;) {
        const qsizetype fits = qBound<qsizetype>(0, (data.size() - pos) / (wide ? 2 : 1), count - text.size());
        if (wide)
            text += QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + pos), fits);
        else
            text += QString::fromLatin1(data.constData() + pos, fits);
        if (text.size() == count)
            return text;
        if (++at >= records.size() || records[at].type != 0x003C)
            return std::nullopt;
        data = records[at].data;
        pos = 0;
        if (u8(data, 0) <= 0x01) {
            wide = u8(data, 0);
            pos = 1;
        }
    }
}

struct FormulaCell {
    int row;
    int column;
    XlsCell cell;
};

// The shared strings of a BIFF8 workbook (SST and its CONTINUE records). A
// string's characters may go on in the next record, which then starts with
// their width again; its other parts (rich-text runs, phonetic data) go on
// without it.
class SharedStrings {
public:
    explicit SharedStrings(QList<QByteArray> parts) : m_parts(std::move(parts)) {}

    std::optional<QList<QString>> read()
    {
        const std::optional<QByteArray> head = bytes(8);
        if (!head)
            return std::nullopt;
        const quint32 count = u32(*head, 4);
        QList<QString> strings;
        for (quint32 i = 0; i < count; ++i) {
            const std::optional<QByteArray> start = bytes(3);
            if (!start)
                return std::nullopt;
            const int length = u16(*start, 0);
            const quint8 flags = u8(*start, 2);
            const std::optional<QByteArray> runs = bytes((flags & 0x08) ? 2 : 0);
            const std::optional<QByteArray> extra = bytes((flags & 0x04) ? 4 : 0);
            if (!runs || !extra)
                return std::nullopt;
            const std::optional<QString> text = characters(length, flags & 0x01);
            if (!text || !bytes(qsizetype(u16(*runs, 0)) * 4 * ((flags & 0x08) ? 1 : 0))
                || !bytes((flags & 0x04) ? qsizetype(u32(*extra, 0)) : 0))
                return std::nullopt;
            strings << *text;
        }
        return strings;
    }

private:
    bool nextPart()
    {
        if (m_part + 1 >= m_parts.size())
            return false;
        ++m_part;
        m_at = 0;
        return true;
    }

    std::optional<QByteArray> bytes(qsizetype n)
    {
        QByteArray out;
        while (out.size() < n) {
            if (m_at >= m_parts[m_part].size() && !nextPart())
                return std::nullopt;
            const QByteArray piece = m_parts[m_part].mid(m_at, n - out.size());
            out += piece;
            m_at += piece.size();
        }
        return out;
    }

    std::optional<QString> characters(int count, bool wide)
    {
        QString text;
        while (text.size() < count) {
            if (m_at >= m_parts[m_part].size()) {
                if (!nextPart() || m_parts[m_part].isEmpty())
                    return std::nullopt;
                wide = u8(m_parts[m_part], 0) & 0x01;
                m_at = 1;
            }
            const QByteArray &part = m_parts[m_part];
            const qsizetype fits = qMin<qsizetype>(count - text.size(), (part.size() - m_at) / (wide ? 2 : 1));
            if (fits <= 0)
                return std::nullopt;
            if (wide)
                text += QString::fromUtf16(reinterpret_cast<const char16_t *>(part.constData() + m_at), fits);
            else
                text += QString::fromLatin1(part.constData() + m_at, fits);
            m_at += fits * (wide ? 2 : 1);
        }
        return text;
    }

    QList<QByteArray> m_parts;
    int m_part = 0;
    qsizetype m_at = 0;
};

// An RK number: a 30-bit integer or the high half of a double, maybe /100.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// The text of a LABEL or RSTRING cell from `at` of its record.
std::optional<QString> labelText(const Globals &g, const QByteArray &data, qsizetype at)
{
    const int count = u16(data, at);
    if (g.biff8)
        return unicodeChars(data, at + 2, count);
    QStringDecoder decoder = codepageDecoder(g.codepage);
    const QString text = decoder.decode(data.mid(at + 2, count));
    if (!decoder.isValid() || decoder.hasError())
        return std::nullopt;
    return text;
}

// The cells of the first sheet read from the workbook stream itself: only
// the formulas' stored results, or (`everyCell`) every cell with a value,
// read as FreeXL reads them. Nothing when the stream cannot be walked.
std::optional<QList<FormulaCell>> sheetCells(const QByteArray &file, bool everyCell)
{
    CompoundFile cfb(file);
    std::optional<QByteArray> stream = cfb.stream(QStringLiteral("Workbook"));
    if (!stream)
        stream = cfb.stream(QStringLiteral("Book"));   // Excel 5/95
    if (!stream)
        return std::nullopt;
    const auto globalRecords = substream(*stream, 0);
    if (!globalRecords)
        return std::nullopt;
    Globals g = readGlobals(*globalRecords);
    if (g.encrypted)
        return everyCell ? std::nullopt : std::optional(QList<FormulaCell>());   // FreeXL refuses the file itself
    if (!g.firstSheet)
        return std::nullopt;
    const auto records = substream(*stream, *g.firstSheet);
    if (!records)
        return std::nullopt;

    QList<QString> sst;
    if (everyCell && g.biff8) {
        for (qsizetype i = 0; i < globalRecords->size(); ++i) {
            if (globalRecords->at(i).type != 0x00FC)
                continue;
            QList<QByteArray> parts{globalRecords->at(i).data};
            while (++i < globalRecords->size() && globalRecords->at(i).type == 0x003C)
                parts << globalRecords->at(i).data;
            const std::optional<QList<QString>> strings = SharedStrings(parts).read();
            if (!strings)
                return std::nullopt;
            sst = *strings;
            break;
        }
    }

    QList<FormulaCell> cells;
    auto text = [&](int row, int column, const std::optional<QString> &t) {
        FormulaCell f{row, column, {}};
        f.cell.text = t.value_or(QString());
        f.cell.readable = t.has_value();
        cells.append(f);
    };
    auto number = [&](int row, int column, quint16 xf, double value) {
        cells.append({row, column, numberCell(value, g.kind(xf), g.date1904)});
    };
    qsizetype pendingString = -1;   // a formula whose text follows
    for (qsizetype i = 0; i < records->size(); ++i) {
        const Record &r = records->at(i);
        if (r.type == 0x0207 && pendingString >= 0) {   // STRING
            const std::optional<QString> result = stringResult(g, *records, i);
            XlsCell &cell = cells[pendingString].cell;
            cell.text = result.value_or(QString());
            cell.readable = result.has_value();
            pendingString = -1;
            continue;
        }
        const int row = u16(r.data, 0), column = u16(r.data, 2);
        if (r.type == 0x0006 && r.data.size() >= 14) {   // FORMULA
            FormulaCell f{row, column, {}};
            const QByteArray value = r.data.mid(6, 8);
            if (u16(value, 6) != 0xFFFF) {
                f.cell = numberCell(qFromLittleEndian<double>(value.constData()), g.kind(u16(r.data, 4)),
                                    g.date1904);
            } else {
                switch (quint8(value[0])) {
                case 0:   // text, in the STRING record after it
                    f.cell.readable = false;
                    pendingString = cells.size();
                    break;
                case 1:
                    f.cell.text = quint8(value[2]) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    break;
                case 3:   // empty text
                    break;
                default:  // an error value such as #DIV/0!
                    f.cell.readable = false;
                    break;
                }
            }
            cells.append(f);
            continue;
        }
        if (!everyCell)
            continue;
        switch (r.type) {
        case 0x00FD: {   // LABELSST
            const quint32 index = u32(r.data, 6);
            text(row, column, index < quint32(sst.size()) ? std::optional(sst[index]) : std::nullopt);
            break;
        }
        case 0x0204:     // LABEL
        case 0x00D6:     // RSTRING
            text(row, column, labelText(g, r.data, 6));
            break;
        case 0x0203:     // NUMBER
            number(row, column, u16(r.data, 4), qFromLittleEndian<double>(r.data.constData() + 6));
            break;
        case 0x027E:     // RK
            number(row, column, u16(r.data, 4), rkValue(u32(r.data, 6)));
            break;
        case 0x00BD:     // MULRK: xf and RK per column, then the last column
            for (qsizetype at = 4, c = column; at + 6 <= r.data.size() - 2; at += 6, ++c)
                number(row, int(c), u16(r.data, at), rkValue(u32(r.data, at + 2)));
            break;
        case 0x0205: {   // BOOLERR
            if (u8(r.data, 7))
                text(row, column, std::nullopt);
            else
                text(row, column, u8(r.data, 6) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        }
        default:
            break;
        }
    }
    return cells;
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
    // DIMENSIONS normally covers the cells; a sheet whose record does not
    // still shows them.
    auto place = [this](const QList<FormulaCell> &cells) {
        for (const FormulaCell &f : cells) {
            m_rows.resize(qMax(m_rows.size(), qsizetype(f.row) + 1));
            m_columns = qMax(m_columns, f.column + 1);
        }
        for (QVector<XlsCell> &row : m_rows)
            row.resize(m_columns);
        for (const FormulaCell &f : cells)
            m_rows[f.row][f.column] = f.cell;
    };

    const QByteArray name = QFile::encodeName(path);
    XlsHandle xls;
    const int opened = freexl_open(name.constData(), &xls.handle);
    if (opened != FREEXL_OK)
        return fail(openError(opened));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("file tidak dapat dibuka"));
    const QByteArray bytes = file.readAll();
    if (!xls.handle) {
        // FreeXL gives up, saying nothing, on a text cell that is empty,
        // which office programs do write: the workbook is read here.
        const std::optional<QList<FormulaCell>> cells = sheetCells(bytes, true);
        if (!cells)
            return fail(openError(FREEXL_CRAFTED_FILE));
        place(*cells);
        return true;
    }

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

    unsigned int biff = 0;
    freexl_get_info(xls.handle, FREEXL_BIFF_VERSION, &biff);
    if (biff != FREEXL_BIFF_VER_5 && biff != FREEXL_BIFF_VER_8)
        return true;   // the older single-stream formats keep what FreeXL reads
    const std::optional<QList<FormulaCell>> formulas = sheetCells(bytes, false);
    if (!formulas)
        return fail(QStringLiteral("rumus di lembar kerja pertama tidak dapat dibaca"));
    place(*formulas);
    return true;
}



QString SheetRowRef::text() const
{
    return QStringLiteral("%1 baris %2").arg(file).arg(row);
}

QString SheetRowRef::line(const QString &what) const
{
    return text() + QStringLiteral(": ") + what;
}

XlsCell XlsSheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows[row][column];
}
