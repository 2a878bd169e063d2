#include "savings/savingsstore.h"

#include "data/batch.h"
#include "data/connection.h"
#include "data/locks.h"
#include "data/session.h"

namespace {

bool isDeposit(SavingsKind kind)
{
    return kind == SavingsKind::Deposit;
}

// The lock series of one savings number, whoever's and whatever day it is:
// the parts of a number are joined without separators, so two students or
// two centuries can meet in one number.
const QString kNumberSeries = QStringLiteral("nota tabungan ");

const QString kBalanceSql = QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = $1");

// The kind, student and day of a number, without its counter.
QString numberStem(SavingsKind kind, qint64 student, const QDate &date)
{
    return QStringLiteral("%1%2%3")
        .arg(isDeposit(kind) ? QLatin1Char('1') : QLatin1Char('2'))
        .arg(student)
        .arg(date.toString(QStringLiteral("ddMMyy")));
}

// The first counter, from one above the day's highest of the student and
// kind, whose number no movement has yet: parameters from $first on are the
// student, isdebet, the day and the number's stem; the column is "ke".
QString freeCounterSql(int first = 1)
{
    return QStringLiteral("with recursive c(ke) as ("
                          "  select coalesce(max(ke), 0) + 1 from ttabungan "
                          "  where kodesiswa = $%1 and isdebet = $%2 and tgl = $%3 "
                          "  union all "
                          "  select c.ke + 1 from c where exists "
                          "    (select 1 from ttabungan where nota = $%4::text || c.ke::text)) "
                          "select max(ke) as ke from c")
        .arg(first)
        .arg(first + 1)
        .arg(first + 2)
        .arg(first + 3);
}

} // namespace

QString SavingsNumber::format(SavingsKind kind, qint64 student, const QDate &date, qint64 counter)
{
    return numberStem(kind, student, date) + QString::number(counter);
}

SavingsStore::SavingsStore(Connection &db, const Session &session)
    : SavingsStore(db, session.school, session.user)
{
}

SavingsStore::SavingsStore(Connection &db, qint64 school, qint64 user)
    : m_db(db), m_school(school), m_user(user)
{
}

SavingsNumber SavingsStore::proposal(qint64 student, const QDate &date, SavingsKind kind)
{
    SavingsNumber n;
    n.counter = m_db.query(freeCounterSql(), {student, isDeposit(kind), date, numberStem(kind, student, date)})
                    .scalar()
                    .toLongLong();
    n.nota = SavingsNumber::format(kind, student, date, n.counter);
    return n;
}

Money SavingsStore::balance(qint64 student)
{
    return Money::fromVariant(
m_db.query(kBalanceSql, {student}).scalar());
}

SavedMovement SavingsStore::save(const SavingsMovement &movement)
{
    SavedMovement out;
    if (movement.student <= 0) {
        out.refused = QStringLiteral("Siswa Belum Dipilih");
        return out;
    }
    if (movement.amount <= Money()) {
        out.refused = QStringLiteral("Besar Tabungan Harus Lebih Dari Nol");
        return out;
    }
    if (!movement.date.isValid()) {
        out.refused = QStringLiteral("Tanggal Belum Diisi");
        return out;
    }

    // One round trip for the locks and what they protect, one for the
    // insert and COMMIT (or the ROLLBACK of a refusal).
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    const bool deposit = isDeposit(movement.kind);
    const QString stem = numberStem(movement.kind, movement.student, movement.date);
    const QVariantList number{movement.student, deposit, movement.date, stem};
    Locks locks(m_db);
    Batch reads;
    // Settling a receipt from savings takes the same lock: the balance and
    // the counter read below stay true until this commits.
    reads.add(locks.studentStatement(movement.student));
    const Batch::Handle owners = reads.add({QStringLiteral("select count(*) from tsiswa "
                                                           "where kode = $1 and kodesekolah = $2"),
                                            {movement.student, m_school}});
    const Batch::Handle balance = reads.add({kBalanceSql, {movement.student}});
    // A number is stored once: under its own lock (held to the commit) a
    // number another movement already has moves the counter on. The first
    // free one is locked, then looked for again now that the lock is held.
    const Batch::Handle locked = reads.add(locks.seriesOf(
        QStringLiteral("select $6::text || $5::text || f.ke::text, null::date, f.ke from (%1) as f")
            .arg(freeCounterSql(2)),
        number + QVariantList{kNumberSeries}));
    Batch::Handle stillFree = reads.add({freeCounterSql(), number});
    t.batch(reads);

    if (owners.rows().scalar().toLongLong() != 1) {
        out.refused = QStringLiteral("Siswa Tidak Ditemukan");
        return out;
    }
    const Money before = Money::fromVariant(balance.rows().scalar());
    if (!deposit && movement.amount > before) {
        out.refused = QStringLiteral("Saldo Tabungan Tidak Cukup, Saldo : %1").arg(before.formatRp());
        return out;
    }
    out.counter = locked.rows().value(0, "ke").toLongLong();
    // Another student's movement took that number before the lock was
    // ours (their numbers can meet): the next free one, locked likewise.
    for (qint64 now = stillFree.rows().scalar().toLongLong(); now != out.counter;
         now = stillFree.rows().scalar().toLongLong()) {
        out.counter = now;
        const QString nota = SavingsNumber::format(movement.kind, movement.student, movement.date, now);
        Batch again;
        again.add(locks.seriesStatement(kNumberSeries + nota, QDate()));
        stillFree = again.add({freeCounterSql(), number});
        t.batch(again);
    }
    out.nota = SavingsNumber::format(movement.kind, movement.student, movement.date, out.counter);

    // The amount column a movement does not use keeps the table's default.
    const QString column = deposit ? QStringLiteral("debet") : QStringLiteral("kredit");
    Batch writes;
    const Batch::Handle inserted = writes.add(
        {QStringLiteral("insert into ttabungan (kodesiswa, tgl, ke, nota, ket, %1, isdebet, kodeuser) "
                        "values ($1, $2, $3, $4, $5, $6, $7, $8) returning kode")
             .arg(column),
         {movement.student, movement.date, out.counter, out.nota,
          deposit ? QStringLiteral("Debet") : movement.note, movement.amount.toVariant(), deposit, m_user}});
    t.number(out.nota);
    t.witness({QStringLiteral("ttabungan"),
               QStringLiteral("kodesiswa = $2 and nota = $3 and %1 = $4 and kodeuser = $5").arg(column),
               {movement.student, out.nota, movement.amount.toVariant(), m_user}});
    if (t.commit(writes))
        out.kode = inserted.rows().scalar().toLongLong();
    else   // a COMMIT found committed after its answer was lost
        out.kode = m_db.query(QStringLiteral("select kode from ttabungan where kodesiswa = $1 "
                                             "and isdebet = $2 and tgl = $3 and ke = $4"),
                              {movement.student, deposit, movement.date, out.counter})
                       .scalar()
                       .toLongLong();
    out.balance = deposit ? before + movement.amount : before - movement.amount;
    return out;
}

SavedMovement SavingsStore::stored(const SavingsMovement &movement, const SavingsNumber &proposed)
{
    const bool deposit = isDeposit(movement.kind);
    Batch reads;
    const Batch::Handle found = reads.add(
        {QStringLiteral("select kode, nota, ke from ttabungan where kodesiswa = $1 and isdebet = $2 "
                        "and tgl = $3 and ke >= $4 and %1 = $5 and kodeuser = $6 order by ke, kode limit 1")
             .arg(deposit ? QStringLiteral("debet") : QStringLiteral("kredit")),
         {movement.student, deposit, movement.date, proposed.counter, movement.amount.toVariant(), m_user}});
    const Batch::Handle balance = reads.add({kBalanceSql, {movement.student}});
    m_db.batch(reads);
    SavedMovement out;
    if (found.rows().rowCount() == 1) {
        out.kode = found.rows().value(0, "kode").toLongLong();
        out.nota = found.rows().value(0, "nota").toString();
        out.counter = found.rows().value(0, "ke").toLongLong();
    }
    out.balance = Money::fromVariant(balance.rows().scalar());
    return out;
}
