#include "payments/desk/cashierreads.h"

#include "data/connection.h"
#include "data/session.h"
#include "payments/desk/paymentstore.h"

namespace {

const QString kLineColumns = QStringLiteral("tgl, nota, ket1, debet, kode, melalui");

// The placement the barcode finds, as findStudentByBarcode() picks it.
const QString kScannedWhere = QStringLiteral("isaktif and kodesekolah = $1 and kodethnpelajaran = $2 "
                                             "and barcode = $3 order by kode limit 1");

} // namespace

CashierReads::CashierReads(Connection &db, const Session &session)
    : m_db(db), m_session(session), m_school(session.school), m_year(session.year)
{
}

QString CashierReads::receiptKeySql()
{
    return QStringLiteral("(select kode from tmtransaksi where kodesekolah = $1 and kodeperiode = $2 "
                          "and tgl = $3 and ke = $4)");
}

QString CashierReads::nextCounterSql(const QString &placementSql, const QString &dateSql)
{
    return QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                          "where kodesekolah = $1 and kodeperiode = %1 and tgl = %2")
        .arg(placementSql, dateSql);
}

QList<Statement> CashierReads::receiptStatements(const QString &keySql, const QVariantList &params)
{
    return {{QStringLiteral("select kode, ke, nota, isprint from tmtransaksi where kode = %1").arg(keySql), params},
            {QStringLiteral("select %1 from qrvpembayaran where kode = %2").arg(kLineColumns, keySql), params}};
}

ReceiptOnScreen CashierReads::receiptFrom(const RowSet &header, const RowSet &lines)
{
    ReceiptOnScreen shown;
    shown.lines = lines;
    if (!header.isEmpty()) {
        shown.receipt = header.value(0, "kode").toLongLong();
        shown.counter = header.value(0, "ke").toLongLong();
        shown.nota = header.value(0, "nota").toString();
        shown.settled = header.value(0, "isprint").toBool();
    }
    for (int i = 0; i < lines.rowCount(); ++i)
        shown.total += Money::fromVariant(lines.value(i, "debet"));
    return shown;
}

ScannedStudent CashierReads::scan(const QString &barcode, const QDate &date)
{
    const QVariantList params{m_school, m_year, barcode, date};
    const QString placement = QStringLiteral("(select kode from qrvsiswa where %1)").arg(kScannedWhere);
    const QList<RowSet> rows = m_db.batch(
        {{QStringLiteral("select %1 from qrvsiswa where %2")
              .arg(QLatin1String(kStudentLookupColumns), kScannedWhere),
          {m_school, m_year, barcode}},
         {QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = "
                         "(select kodesiswa from qrvsiswa where %1)")
              .arg(kScannedWhere),
          {m_school, m_year, barcode}},
         {nextCounterSql(QStringLiteral("coalesce(%1, 0)").arg(placement), QStringLiteral("$4")), params},
         // No line yet under the next counter: only the columns.
         {QStringLiteral("select %1 from qrvpembayaran where false").arg(kLineColumns), {}}});
    ScannedStudent out;
    if (!rows[0].isEmpty())
        out.student = StudentRow::fromRows(rows[0], 0);
    out.balance = Money::fromVariant(rows[1].scalar());
    const qint64 placementKey = out.student ? out.student->placement() : 0;
    out.receipt.counter = rows[2].scalar().toLongLong();
    out.receipt.nota = ReceiptNumber::format(m_school, date, m_year, placementKey, out.receipt.counter);
    out.receipt.lines = rows[3];
    return out;
}

ReceiptOnScreen CashierReads::receipt(qint64 placement, const QDate &date, qint64 counter)
{
    const QVariantList params{m_school, placement, date, counter, m_year};
    // This year's header only, as the window's own numbers are.
    const QString key = QStringLiteral("(select kode from tmtransaksi where kodesekolah = $1 "
                                       "and kodeperiode = $2 and tgl = $3 and ke = $4 "
                                       "and kodethnpelajaran = $5)");
    QList<Statement> statements = receiptStatements(key, params);
    statements << Statement{nextCounterSql(QStringLiteral("$2"), QStringLiteral("$3")),
                            {m_school, placement, date}};
    const QList<RowSet> rows = m_db.batch(statements);
    ReceiptOnScreen shown = receiptFrom(rows[0], rows[1]);
    if (shown.receipt == 0) {
        // No header with that counter: the next free one's empty receipt.
        shown.counter = rows[2].scalar().toLongLong();
        shown.nota = ReceiptNumber::format(m_school, date, m_year, placement, shown.counter);
    }
    return shown;
}

ReceiptOnScreen CashierReads::receipt(qint64 receipt)
{
    const QList<RowSet> rows = m_db.batch(receiptStatements(receiptByKeySql(), {receipt, m_school}));
    return receiptFrom(rows[0], rows[1]);
}

QString CashierReads::receiptByKeySql()
{
    return QStringLiteral("(select kode from tmtransaksi where kode = $1 and kodesekolah = $2)");
}
