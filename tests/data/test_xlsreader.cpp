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
#include "xlsbuilder.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

using namespace XlsBuilder;

QString fixture(const char *name)
{
    return QStringLiteral(ZQV_TEST_DATA "/data/xls/") + QLatin1String(name);
}

// A FORMULA record at row, column 0 with its cached result (8 bytes) and
// no formula tokens, which the reader does not look at.
QByteArray formula(quint16 row, const QByteArray &result)
{
    QByteArray d(6, '\0');
    put16(d, 0, row);
    return record(0x0006, d + result + QByteArray(8, '\0'));
}

// A sheet as an office program writes it, with text cells that are empty:
// shared strings (one empty, one going on in a CONTINUE record in two-byte
// characters), an empty LABEL, and numbers as NUMBER, RK and MULRK.
// `empty` is what the empty texts hold: "" or, to compare, "x".
QByteArray officeSheet(const QByteArray &empty)
{
    const QByteArray shared = record(0x00E0, QByteArray(20, '\0'))   // XF 0: general format
        + record(0x00FC, le32(4) + le32(4) + narrow("IMP001") + narrow(empty)
                                                 + narrow("Budi") + bytes({8, 0, 0}) + "Nur")
        + record(0x003C, bytes({1, 0x19, 0x20, 'a', 0, 'i', 0, 'n', 0, 'i', 0}));
    QByteArray number(8, '\0');
    qToLittleEndian(150000.0, number.data());
    const QByteArray cells = record(0x00FD, at(0, 0) + le32(0)) + record(0x00FD, at(0, 1) + le32(1))
        + record(0x00FD, at(1, 0) + le32(2)) + record(0x0204, at(1, 1) + narrow(empty))
        + record(0x0203, at(2, 0) + number)
        + record(0x027E, at(2, 1) + le32(9002u << 2 | 0x02))
        + record(0x00BD, at(3, 0).left(4) + bytes({0, 0}) + le32(250u << 2 | 0x03) + bytes({0, 0})
                             + le32(7u << 2 | 0x02) + bytes({1, 0}))
        + record(0x00FD, at(4, 0) + le32(3));
    return compoundFile(workbook(cells, 5, shared, 2));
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

    // FreeXL gives up on any empty text (it answers the open with no
    // workbook, which read as "no worksheet"); such a sheet reads as the
    // same sheet with text in those cells reads through FreeXL.
    void emptyTextCells()
    {
        QTemporaryDir dir;
        XlsSheet sheets[2];
        const QByteArray fills[] = {QByteArray(), QByteArray("x")};
        for (int i = 0; i < 2; ++i) {
            const QString path = dir.filePath(QStringLiteral("kantor%1.xls").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(officeSheet(fills[i]));
            file.close();
            QString error;
            QVERIFY2(sheets[i].read(path, &error), qPrintable(error));
        }
        const XlsSheet &empty = sheets[0], &filled = sheets[1];
        QCOMPARE(empty.rowCount(), filled.rowCount());
        QCOMPARE(empty.columnCount(), filled.columnCount());
        for (int r = 0; r < filled.rowCount(); ++r) {
            for (int c = 0; c < filled.columnCount(); ++c) {
                const bool emptied = (r == 0 || r == 1) && c == 1;
                QCOMPARE(empty.cell(r, c).text, emptied ? QString() : filled.cell(r, c).text);
                QVERIFY(empty.cell(r, c).readable);
                QCOMPARE(empty.cell(r, c).number, filled.cell(r, c).number);
            }
        }
        QCOMPARE(empty.cell(0, 0).text, QStringLiteral("IMP001"));
        QCOMPARE(filled.cell(0, 1).text, QStringLiteral("x"));
        QCOMPARE(empty.cell(1, 0).text, QStringLiteral("Budi"));
        QCOMPARE(empty.cell(2, 0).text, QStringLiteral("150000"));
        QCOMPARE(empty.cell(2, 1).text, QStringLiteral("9002"));
        QCOMPARE(empty.cell(3, 0).text, QStringLiteral("2,5"));
        QCOMPARE(empty.cell(3, 1).text, QStringLiteral("7"));
        QCOMPARE(empty.cell(4, 0).text, QStringLiteral("Nur’aini"));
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
