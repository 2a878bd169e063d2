#include "savings/savingsstore.h"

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

} // namespace

QString SavingsNumber::format(SavingsKind kind, qint64 student, const QDate &date, qint64 counter)
{
    return QStringLiteral("%1%2%3%4")
        .arg(isDeposit(kind) ? QLatin1Char('1') : QLatin1Char('2'))
        .arg(student)
        .arg(date.toString(QStringLiteral("ddMMyy")))
        .arg(counter);
}

SavingsStore::SavingsStore(Connection &db, const Session &session)
    : SavingsStore(db, session.school, session.user)
{
}

SavingsStore::SavingsStore(Connection &db, qint64 school, qint64 user)
    : m_db(db), m_school(school), m_user(user)
{
}

qint64 SavingsStore::nextCounter(qint64 student, const QDate &date, SavingsKind kind)
{
    return m_db
        .query(QStringLiteral("select coalesce(max(ke), 0) + 1 from ttabungan "
                              "where kodesiswa = $1 and isdebet = $2 and tgl = $3"),
               {student, isDeposit(kind), date})
        .scalar()
        .toLongLong();
}

bool SavingsStore::numberTaken(const QString &nota)
{
    return m_db.query(QStringLiteral("select exists (select 1 from ttabungan where nota = $1)"), {nota})
        .scalar()
        .toBool();
}

SavingsNumber SavingsStore::proposal(qint64 student, const QDate &date, SavingsKind kind)
{
    SavingsNumber n;
    n.counter = nextCounter(student, date, kind);
    for (;; ++n.counter) {
        n.nota = SavingsNumber::format(kind, student, date, n.counter);
        if (!numberTaken(n.nota))
            return n;
    }
}

Money SavingsStore::balance(qint64 student)
{
    return Money::fromVariant(
        m_db.query(QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = $1"), {student})
            .scalar());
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

    Transaction t(m_db);
    // Settling a receipt from savings takes the same lock: the balance and
    // the counter read below stay true until this commits.
    Locks locks(m_db);
    locks.student(movement.student);
    const qint64 owners = m_db.query(QStringLiteral("select count(*) from tsiswa "
                                                    "where kode = $1 and kodesekolah = $2"),
                                     {movement.student, m_school})
                              .scalar()
                              .toLongLong();
    if (owners != 1) {
        out.refused = QStringLiteral("Siswa Tidak Ditemukan");
        return out;
    }
    const Money before = balance(movement.student);
    const bool deposit = isDeposit(movement.kind);
    if (!deposit && movement.amount > before) {
        out.refused = QStringLiteral("Saldo Tabungan Tidak Cukup, Saldo : %1").arg(before.formatRp());
        return out;
    }

    // A number is stored once: under its own lock (held to the commit) a
    // number another movement already has moves the counter on.
    out.counter = nextCounter(movement.student, movement.date, movement.kind);
    for (;; ++out.counter) {
        out.nota = SavingsNumber::format(movement.kind, movement.student, movement.date, out.counter);
        locks.series(kNumberSeries + out.nota, QDate());
        if (!numberTaken(out.nota))
            break;
    }
    // The amount column a movement does not use keeps the table's default.
    const QString column = deposit ? QStringLiteral("debet") : QStringLiteral("kredit");
    out.kode = m_db
                   .query(QStringLiteral("insert into ttabungan (kodesiswa, tgl, ke, nota, ket, %1, "
                                         "isdebet, kodeuser) values ($1, $2, $3, $4, $5, $6, $7, $8) "
                                         "returning kode")
                              .arg(column),
                          {movement.student, movement.date, out.counter, out.nota,
                           deposit ? QStringLiteral("Debet") : movement.note,
                           movement.amount.toVariant(), deposit, m_user})
                   .scalar()
                   .toLongLong();
    t.commit();
    out.balance = deposit ? before + movement.amount : before - movement.amount;
    return out;
}
