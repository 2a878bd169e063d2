// Times the student import as a school's server sees it: the set-based
// import store directly and across a slow link (the latency proxy), beside
// the row-by-row way (five statements a row) on the same link, in one run.
//
//   importbench --direct HOST:PORT --slow HOST:PORT --db NAME [--rows 3000] [--rtt-ms 40]
//
// Exits with 1 when the import of all rows across the slow link takes 5 s
// or more.
#include "benchlink.h"
#include "data/connection.h"
#include "records/importstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace {

// Makes up the rows of a sheet. The student number is the prefix plus five digits, so prefix A and
// i = 7 give A00007; each timed import uses another prefix and so brings students of its own.
// Classes are dealt out in turn by i modulo their count, so the list must not be empty.
QList<ImportRow> sheet(const QString &prefix, int rows, const QStringList &classes)
{
    QList<ImportRow> out;
    for (int i = 0; i < rows; ++i) {
        ImportRow r;
        r.source = {QStringLiteral("siswa.xls"), i + 3, i};
        r.noinduk = QStringLiteral("%1%2").arg(prefix).arg(i, 5, 10, QLatin1Char('0'));
        // The barcode repeats the student number and is therefore as distinct as the number is.
        r.barcode = r.noinduk;
        r.nama = QStringLiteral("Siswa %1").arg(i);
        r.kelas = classes[i % classes.size()];
        r.alamat = QStringLiteral("Jl. Contoh %1").arg(i);
        r.wali = QStringLiteral("Wali %1").arg(i);
        r.nohp = QStringLiteral("0812%1").arg(i, 8, 10, QLatin1Char('0'));
        out << r;
    }
    return out;
}

// The way the window once wrote: per row, find the class and the student,
// insert the student, find the placement, insert it.
int rowByRow(Connection &db, qint64 school, qint64 year, const QList<ImportRow> &rows)
{
    int statements = 0;
    // One transaction spans all rows, so the commit is paid once and the measured time is that of
    // the statements.
    Transaction t(db);
    for (const ImportRow &r : rows) {
        const QVariant kelas = db.query(QStringLiteral("select kode from qrskelas where kodesekolah = $1 "
                                                       "and skelas = $2 order by kode limit 1"),
                                        {school, r.kelas}).scalar();
        QVariant siswa = db.query(QStringLiteral("select kode from tsiswa where kodesekolah = $1 "
                                                 "and noinduk = $2 limit 1"), {school, r.noinduk}).scalar();
        if (siswa.isNull())
            siswa = db.query(QStringLiteral("insert into tsiswa (kodesekolah, noinduk, barcode, nama) "
                                            "values ($1, $2, $3, $4) returning kode"),
                             {school, r.noinduk, r.barcode, r.nama}).scalar();
        // The answer is not used. The query is here because the row-by-row way waits for it, and
        // its round trip belongs in the time.
        db.query(QStringLiteral("select kode from tperiode where kodesiswa = $1 and kodethnpelajaran = $2"),
                 {siswa, year});
        db.exec(QStringLiteral("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, "
                               "isaktif) values ($1, $2, $3, $4, true)"), {school, year, siswa, kelas});
        // Counts two lookups and an insert for the student and class, then a lookup and an insert
        // for the placement, as for a row whose student is new.
        statements += 5;
    }
    t.commit();
    return statements;
}

// Prints one row of the table whose heading main has printed; the columns must stay in the same
// order.
void line(const char *way, const char *link, int rows, int statements, qint64 ms)
{
    std::printf("| %s | %s | %d | %d | %lld |\n", way, link, rows, statements,
                static_cast<long long>(ms));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QMap<QString, QString> o = benchOptions(app.arguments(), {{"rows", "3000"}, {"rtt-ms", "40"}});
    const QString direct = o.value("direct"), slow = o.value("slow"), dbName = o.value("db");
    const int rows = o.value("rows").toInt(), rtt = o.value("rtt-ms").toInt();
    if (direct.isEmpty() || slow.isEmpty() || dbName.isEmpty() || rows < 1) {
        std::fprintf(stderr, "usage: importbench --direct HOST:PORT --slow HOST:PORT --db NAME [--rows N]\n");
        return 2;
    }
    try {
        Connection near(benchParams(direct, dbName)), far(benchParams(slow, dbName));
        // Fetches the school and the year in one row. The database must hold both the DEMO school
        // and the year 2026/2027, as every import below is made for these two keys.
        const RowSet school = near.query(QStringLiteral(
            "select s.kode, (select kode from tmthnpelajaran where thnpelajaran = '2026/2027') "
            "from tmsekolah s where idproduct = 'DEMO'"));
        const qint64 schoolKey = school.value(0, 0).toLongLong(), year = school.value(0, 1).toLongLong();
        QStringList classes;
        // Takes the class names from the school itself, so the made-up rows name classes that
        // exist there.
        const RowSet found = near.query(QStringLiteral("select skelas from qrskelas where kodesekolah = $1 "
                                                       "order by kode"), {schoolKey});
        for (int r = 0; r < found.rowCount(); ++r)
            classes << found.value(r, 0).toString();

        std::printf("| way | link | rows | statements | ms |\n|---|---|---:|---:|---:|\n");
        QElapsedTimer clock;
        {
            ImportStore store(near, schoolKey, year);
            // The sheet is built after the clock starts, so making the rows counts in the time
            // here and in the two timings below.
            clock.start();
            store.import(sheet(QStringLiteral("A"), rows, classes));
            line("set-based store", "direct", rows, store.statements(), clock.elapsed());
        }
        qint64 slowMs = 0;
        {
            ImportStore store(far, schoolKey, year);
            far.query(QStringLiteral("select 1"));   // connected before the clock starts
            clock.start();
            store.import(sheet(QStringLiteral("B"), rows, classes));
            slowMs = clock.elapsed();
            char link[32];
            // The rtt is only text for the link column; the proxy behind the slow address makes
            // the real delay.
            std::snprintf(link, sizeof link, "%d ms round trip", rtt);
            line("set-based store", link, rows, store.statements(), slowMs);
            // The old way on the same link, on a sample of the rows.
            const int sample = qMin(rows, 60);
            // At most 60 rows are sent this way, because at five statements a row 3000 rows would
            // mean 15000 waits, about ten minutes at 40 ms each.
            clock.start();
            const int statements = rowByRow(far, schoolKey, year, sheet(QStringLiteral("C"), sample, classes));
            const qint64 ms = clock.elapsed();
            line("row by row", link, sample, statements, ms);
            // Scales the sample up to the full sheet: 300 statements for 60 rows become 5 a row
            // and 15000 for 3000 rows. The time is multiplied before it is divided, so
            // whole-number division does not cut it short.
            line("row by row, scaled", link, rows, statements / sample * rows, ms * rows / sample);
        }
        // Only the set-based import across the slow link decides the result; the direct and
        // row-by-row figures are there to compare with. Exactly 5000 ms already fails.
        if (slowMs >= 5000) {
            std::printf("FLOOR: %d rows across the slow link took %lld ms (limit 5000)\n", rows,
                        static_cast<long long>(slowMs));
            return 1;
        }
        return 0;
    } catch (const DbError &e) {
        // A database error returns 2, apart from the 1 of an import that ran but was too slow.
        std::fprintf(stderr, "importbench: %s\n", qPrintable(e.message()));
        return 2;
    }
}
