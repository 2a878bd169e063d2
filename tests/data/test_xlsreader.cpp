// The .xls reader gives a formula cell the value the sheet shows: the result
// the spreadsheet stored when it last computed it. Plain cells read as before.
//
// tests/data/xls/rumus.xls (Excel 97-2003) and rumus-excel95.xls (Excel 5/95)
// were saved by Gnumeric from rumus.gnumeric beside them:
//   ssconvert --recalc -T Gnumeric_Excel:excel_biff8 rumus.gnumeric rumus.xls
//   ssconvert --recalc -T Gnumeric_Excel:excel_biff7 rumus.gnumeric rumus-excel95.xls
// Sheet "Rumus" has one case per row (name in A, cell in B), row 19 holds
// only formulas; the second sheet "Lain" holds formulas that must not show.
#include "data/xlsreader.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(ZQV_TEST_DATA "/data/xls/") + QLatin1String(name);
}

void put16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

QByteArray record(quint16 type, const QByteArray &data)
{
    QByteArray r(4, '\0');
    put16(r, 0, type);
    put16(r, 2, quint16(data.size()));
    return r + data;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The smallest compound file around a Workbook stream of less than 4096
// bytes, which therefore lies in the mini stream: header, one FAT sector,
// the directory, the mini FAT, then the mini stream's sectors.
QByteArray compoundFile(QByteArray workbook)
{
    const quint32 end = 0xFFFFFFFE, none = 0xFFFFFFFF;
    const int streamSize = int(workbook.size());
    workbook.resize((streamSize + 63) / 64 * 64, '\0');
    const int miniSectors = int(workbook.size()) / 64;
    QByteArray container = workbook;
    container.resize((container.size() + 511) / 512 * 512, '\0');
    const int containerSectors = int(container.size()) / 512;

    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    put16(header, 0x18, 0x3E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, 1);      // FAT sectors
    put32(header, 0x30, 1);      // directory
    put32(header, 0x38, 4096);   // mini stream cutoff
    put32(header, 0x3C, 2);      // mini FAT
    put32(header, 0x40, 1);
    put32(header, 0x44, end);
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i, i == 0 ? 0 : none);

    QByteArray fat(512, '\xFF');
    put32(fat, 0, 0xFFFFFFFD);
    put32(fat, 4, end);
    put32(fat, 8, end);
    for (int i = 0; i < containerSectors; ++i)
        put32(fat, 4 * (3 + i), i + 1 < containerSectors ? quint32(4 + i) : end);

    auto entry = [&](const QString &name, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i)
            put16(e, 2 * i, name[i].unicode());
        put16(e, 0x40, quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)));
        e[0x42] = char(type);
        e[0x43] = 1;
        put32(e, 0x44, none);
        put32(e, 0x48, none);
        put32(e, 0x4C, child);
        put32(e, 0x74, start);
        put32(e, 0x78, size);
        return e;
    };
    const QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, 3, quint32(workbook.size()))
        + entry(QStringLiteral("Workbook"), 2, none, 0, quint32(streamSize))
        + entry(QString(), 0, none, 0, 0) + entry(QString(), 0, none, 0, 0);

    QByteArray miniFat(512, '\xFF');
    for (int i = 0; i < miniSectors; ++i)
        put32(miniFat, 4 * i, i + 1 < miniSectors ? quint32(i + 1) : end);

    return header + fat + directory + miniFat + container;
}

// A BIFF8 workbook of one sheet holding `cells` records and reaching
// `rows` x 1 cells.
QByteArray workbook(const QByteArray &cells, quint32 rows)
{
    auto bof = [](quint16 kind) {
        QByteArray d(16, '\0');
        put16(d, 0, 0x0600);
        put16(d, 2, kind);
        return record(0x0809, d);
    };
    QByteArray codepage(2, '\0');
    put16(codepage, 0, 1200);
    QByteArray sheet(4, '\0');
    sheet += bytes({0, 0, 4, 0}) + "Data";
    QByteArray globals = bof(0x0005) + record(0x0042, codepage) + record(0x0085, sheet)
        + record(0x000A, {});
    put32(globals, globals.indexOf("Data") - 8, quint32(globals.size()));

    QByteArray dimensions(14, '\0');
    put32(dimensions, 4, rows);
    put16(dimensions, 10, 1);
    return globals + bof(0x0010) + record(0x0200, dimensions) + cells + record(0x000A, {});
}

// A FORMULA record at row, column 0 with its cached result (8 bytes) and
// no formula tokens, which the reader does not look at.
QByteArray formula(quint16 row, const QByteArray &result)
{
    QByteArray d(6, '\0');
    put16(d, 0, row);
    return record(0x0006, d + result + QByteArray(8, '\0'));
}

} // namespace

class TestXlsReader : public QObject {
    Q_OBJECT
private slots:
    void cells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");

        struct Case {
            const char *name;
            int row;
            int column;
            QString text;
            bool readable;
        };
        const QString longText = QStringLiteral("ab").repeated(5000);
        const Case cases[] = {
            {"formula number =1+1", 1, 1, "2", true},
            {"formula fraction =5/2", 2, 1, "2,5", true},
            {"formula text =PROPER()", 3, 1, "Budi Hartono", true},
            {"formula joined text keeps its leading 0", 4, 1, "081299998888", true},
            {"formula true", 5, 1, "TRUE", true},
            {"formula false", 6, 1, "FALSE", true},
            {"formula error =1/0", 7, 1, "", false},
            {"formula empty text", 8, 1, "", true},
            {"formula text beyond Latin-1", 9, 1, "Siti Nur’aini", true},
            {"formula date in a date cell", 10, 1, "12/05/2008", true},
            {"formula referring to a text cell", 11, 1, "IMP001", true},
            {"plain text", 12, 1, "IMP001", true},
            {"plain whole number", 13, 1, "9002", true},
            {"plain fraction", 14, 1, "2,5", true},
            {"plain date", 15, 1, "12/05/2008", true},
            {"plain title", 0, 0, "Kasus", true},
            {"formula-only row, text", 18, 0, "IMP009", true},
            {"formula-only row, number", 18, 1, "9009", true},
            {"formula-only row, text and number", 18, 2, "X IPA 1", true},
            {"formula-only row, leading 0", 18, 3, "08123", true},
            {"empty cell", 17, 1, "", true},
        };
        for (const char *file : {"rumus.xls", "rumus-excel95.xls"}) {
            for (const Case &c : cases)
                QTest::addRow("%s: %s", file, c.name)
                    << fixture(file) << c.row << c.column << c.text << c.readable;
        }
        // A result longer than one record goes on in a CONTINUE record, which
        // Gnumeric writes without repeating the width of the characters.
        QTest::addRow("rumus.xls: formula text of 10000 letters")
            << fixture("rumus.xls") << 16 << 1 << longText << true;
    }
    void cells()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, readable);

        XlsSheet sheet;
        QString error;
        QVERIFY2(sheet.read(file, &error), qPrintable(error));
        QVERIFY(row < sheet.rowCount());
        QVERIFY(column < sheet.columnCount());
        const XlsCell cell = sheet.cell(row, column);
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.readable, readable);
    }

    // A text result split over a CONTINUE record that starts again with the
    // width of its characters, here switching from one byte to two; the small
    // stream lies in the compound file's mini stream.
    void continuedTextInMiniStream()
    {
        QByteArray number(8, '\0');
        qToLittleEndian(42.0, number.data());
        const QByteArray cells = formula(0, QByteArray::fromHex("000000000000ffff"))
            + record(0x0207, bytes({8, 0, 0}) + "Nur")
            + record(0x003C, bytes({1, 0x19, 0x20, 'a', 0, 'i', 0, 'n', 0, 'i', 0}))
            + formula(1, number);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kecil.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(compoundFile(workbook(cells, 2)));
        file.close();

        XlsSheet sheet;
        QString error;
        QVERIFY2(sheet.read(path, &error), qPrintable(error));
        QCOMPARE(sheet.rowCount(), 2);
        QCOMPARE(sheet.cell(0, 0).text, QStringLiteral("Nur’aini"));
        QVERIFY(sheet.cell(0, 0).readable);
        QCOMPARE(sheet.cell(1, 0).text, QStringLiteral("42"));
    }
};

QTEST_GUILESS_MAIN(TestXlsReader)
#include "test_xlsreader.moc"
