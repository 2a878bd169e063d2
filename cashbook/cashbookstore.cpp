#include "cashbook/cashbookstore.h"

#include "data/connection.h"
#include "data/locks.h"
#include "data/session.h"

namespace {

// The two books: their table, description column, the flag of rows this
// store never changes, and the lock of their numbering series.
struct Book {
    const char *table;
    const char *text;
    const char *keep;
    const char *series;
};

const Book kSchoolBook{"tpembukuan", "ket3", "ispembayaran", "6"};
// Deposits share the treasurer's series, so one lock covers both.
const Book kTreasurerBook{"tbukubendahara", "ket", "issetor", "Bend"};

const Book &bookOf(CashKind kind)
{
    return isSchoolBook(kind) ? kSchoolBook : kTreasurerBook;
}

QString prefixOf(CashKind kind)
{
    switch (kind) {
    case CashKind::SchoolIn:
    case CashKind::SchoolOut:
        return QStringLiteral("6");
    case CashKind::TreasurerIn:
        return QStringLiteral("Bend9");
    case CashKind::TreasurerOut:
        return QStringLiteral("Bend8");
    }
    return QString();
}

// The statement with {table}, {text} and {keep} of the book filled in.
QString onBook(const Book &book, const QString &sql)
{
    return QString(sql)
        .replace(QLatin1String("{table}"), QLatin1String(book.table))
        .replace(QLatin1String("{text}"), QLatin1String(book.text))
        .replace(QLatin1String("{keep}"), QLatin1String(book.keep));
}

const QString kDepositPrefix = QStringLiteral("bend7");

} // namespace

QString CashNumber::format(const QString &prefix, const QList<qint64> &parts, const QDate &date,
                           qint64 counter)
{
    QString out = prefix;
    for (qint64 part : parts)
        out += QString::number(part);
    return out + date.toString(QStringLiteral("ddMMyy"))
           + QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

CashBookStore::CashBookStore(Connection &db, const Session &session)
    : CashBookStore(db, session.school, session.year, session.user)
{
}

CashBookStore::CashBookStore(Connection &db, qint64 school, qint64 year, qint64 user)
    : m_db(db), m_school(school), m_year(year), m_user(user)
{
}

// One more than the day's highest counter in the whole book; past numbers
// that entries moved from another day still hold.
CashNumber CashBookStore::nextNumber(CashKind kind, const QDate &date, const QString &prefix,
                                     const QList<qint64> &parts, bool locked)
{
    const Book &book = bookOf(kind);
    if (locked)
        Locks(m_db).series(QString::fromLatin1(book.series), date);
    CashNumber number;
    number.counter =
        m_db.query(
                onBook(book, QStringLiteral("select coalesce(max(ke), 0) + 1 from {table} where tgl = $1")),
                {date})
            .scalar()
            .toLongLong();
    for (;;) {
        number.nota = CashNumber::format(prefix, parts, date, number.counter);
        if (m_db.query(onBook(book, QStringLiteral("select 1 from {table} where nota = $1")), {number.nota})
                .isEmpty())
            return number;
        ++number.counter;
    }
}

CashNumber CashBookStore::proposal(CashKind kind, const QDate &date)
{
    return nextNumber(kind, date, prefixOf(kind), {m_school, m_year}, false);
}

CashNumber CashBookStore::depositProposal(const QDate &date)
{
    return nextNumber(CashKind::TreasurerIn, date, kDepositPrefix, {m_user, m_school, m_year}, false);
}

QString CashBookStore::refusal(CashKind kind, const CashEntry &entry)
{
    if (isSchoolBook(kind) && entry.type.isNull())
        return QStringLiteral("Pilih Jenis Pembayaran");
    if (isSchoolBook(kind) && entry.item.isNull())
        return QStringLiteral("Pilih Uraian Pembayaran");
    if (entry.amount <= Money())
        return QStringLiteral("Isi Besar");
    return QString();
}

StoredCash CashBookStore::entry(CashKind kind, qint64 kode)
{
    const Book &book = bookOf(kind);
    const QString extra = isSchoolBook(kind) ? QStringLiteral("kodejenispembayaran, kodeuraianpembayaran")
                                             : QStringLiteral("null::bigint, null::bigint");
    const RowSet found =
        m_db.query(onBook(book, QStringLiteral("select tgl, {text}, debet, kredit, nota, %1 from {table} "
                                               "where kode = $1 and kodesekolah = $2 and ismasuk = $3 "
                                               "and not coalesce({keep}, false)")
                                    .arg(extra)),
                   {kode, m_school, isCashIn(kind)});
    StoredCash out;
    if (found.isEmpty())
        return out;
    out.found = true;
    out.entry.date = found.value(0, 0).toDate();
    out.entry.description = found.value(0, 1).toString();
    out.entry.amount = Money::fromVariant(found.value(0, isCashIn(kind) ? 2 : 3));
    out.entry.type = found.value(0, 5);
    out.entry.item = found.value(0, 6);
    out.nota = found.value(0, 4).toString();
    return out;
}

SavedCash CashBookStore::add(CashKind kind, const CashEntry &entry)
{
    SavedCash out;
    out.refused = refusal(kind, entry);
    if (!out.refused.isEmpty())
        return out;
    const bool in = isCashIn(kind);
    const QVariant debet = (in ? entry.amount : Money()).toVariant();
    const QVariant kredit = (in ? Money() : entry.amount).toVariant();
    Transaction t(m_db);
    out.number = nextNumber(kind, entry.date, prefixOf(kind), {m_school, m_year}, true);
    QVariantList values{m_school, m_year, m_user, entry.date, out.number.nota, out.number.counter,
                        entry.description, debet, kredit, in};
    QString sql;
    if (isSchoolBook(kind)) {
        sql = QStringLiteral(
            "insert into tpembukuan (kodesekolah, kodethnpelajaran, kodeuser, tgl, nota, "
            "ke, ket3, debet, kredit, ismasuk, ispembayaran, kodejenispembayaran, "
            "kodeuraianpembayaran) "
            "values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, false, $11, $12) returning kode");
        values << entry.type << entry.item;
    } else {
        sql = QStringLiteral("insert into tbukubendahara (kodesekolah, kodethnpelajaran, kodeuser, tgl, "
                             "nota, ke, ket, debet, kredit, ismasuk, issetor) "
                             "values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, false) returning kode");
    }
    out.kode = m_db.query(sql, values).scalar().toLongLong();
    t.commit();
    return out;
}

SavedCash CashBookStore::change(CashKind kind, qint64 kode, const CashEntry &entry)
{
    SavedCash out;
    out.refused = refusal(kind, entry);
    if (!out.refused.isEmpty())
        return out;
    const Book &book = bookOf(kind);
    QVariantList values{kode, m_school, isCashIn(kind), entry.date, entry.description,
                        entry.amount.toVariant()};
    QString set = QStringLiteral("tgl = $4, {text} = $5, %1 = $6")
                      .arg(QLatin1String(isCashIn(kind) ? "debet" : "kredit"));
    if (isSchoolBook(kind)) {
        set += QStringLiteral(", kodejenispembayaran = $7, kodeuraianpembayaran = $8");
        values << entry.type << entry.item;
    }
    Transaction t(m_db);
    const RowSet changed =
        m_db.query(onBook(book, QStringLiteral("update {table} set %1 where kode = $1 and kodesekolah = $2 "
                                               "and ismasuk = $3 and not coalesce({keep}, false) "
                                               "returning kode, ke, nota")
                                    .arg(set)),
                   values);
    t.commit();
    if (!changed.isEmpty()) {
        out.kode = changed.value(0, 0).toLongLong();
        out.number = {changed.value(0, 1).toLongLong(), changed.value(0, 2).toString()};
    }
    return out;
}

bool CashBookStore::remove(CashKind kind, qint64 kode)
{
    Transaction t(m_db);
    const qint64 gone = m_db.exec(onBook(bookOf(kind), QStringLiteral("delete from {table} where kode = $1 "
                                                                      "and kodesekolah = $2 and ismasuk = $3 "
                                                                      "and not coalesce({keep}, false)")),
                                  {kode, m_school, isCashIn(kind)});
    t.commit();
    return gone > 0;
}

Money CashBookStore::availableNow(const QVariant &source)
{
    const RowSet sums = m_db.query(
        QStringLiteral(
            "select (select saldo from qrsaldoakansetor where kodesekolah = $1 "
            "and kodethnpelajaran = $2 and kodeuser = $3 and kodejenispembayaran = $4) as collected, "
            "(select saldo from qrsaldosudahsetor where kodesekolah = $1 "
            "and kodethnpelajaran = $2 and kodeuser = $3 and kodedari = $4) as deposited"),
        {m_school, m_year, m_user, source});
    return Money::fromVariant(sums.value(0, 0)) - Money::fromVariant(sums.value(0, 1));
}

Money CashBookStore::available(const QVariant &source)
{
    if (source.isNull())
        return Money();
    return availableNow(source);
}

bool CashBookStore::isSchoolType(const QVariant &type, bool payment)
{
    return !type.isNull()
           && !m_db.query(QStringLiteral("select 1 from tmjenispembayaran where kode = $1 "
                                         "and kodesekolah = $2 and ispembayaran = $3"),
                          {type, m_school, payment})
                   .isEmpty();
}

SavedDeposit CashBookStore::deposit(const Deposit &d)
{
    SavedDeposit out;
    Transaction t(m_db);
    if (!isSchoolType(d.source, true)) {
        out.refused = QStringLiteral("Pilih Dari Keuangan");
        return out;
    }
    if (!isSchoolType(d.target, false)) {
        out.refused = QStringLiteral("Pilih Ke Keuangan");
        return out;
    }
    // Cancelling a settled receipt takes this lock before it decides, so the
    // amount read here stays true until the commit.
    Locks locks(m_db);
    locks.deposit(m_user, d.source.toLongLong());
    out.available = availableNow(d.source);
    if (out.available <= Money())
        out.refused = QStringLiteral("Tidak ada saldo yang akan disetor");
    else if (d.description.trimmed().isEmpty())
        out.refused = QStringLiteral("Isi Keterangan");
    else if (d.amount <= Money())
        out.refused = QStringLiteral("Isi Besar Setor");
    else if (d.amount > out.available)
        out.refused = QStringLiteral("Setor Lebih Besar Dari Saldo");
    if (!out.refused.isEmpty())
        return out;

    locks.series(QString::fromLatin1(kTreasurerBook.series), d.date);
    out.number = nextNumber(CashKind::TreasurerIn, d.date, kDepositPrefix, {m_user, m_school, m_year}, false);
    out.kode = m_db.query(QStringLiteral("insert into tbukubendahara (kodesekolah, kodethnpelajaran, "
                                         "kodeuser, tgl, nota, ke, ket, debet, kredit, ismasuk, issetor, "
                                         "kodedari, kodeke) values ($1, $2, $3, $4, $5, $6, $7, $8, 0, "
                                         "true, true, $9, $10) returning kode"),
                          {m_school, m_year, m_user, d.date, out.number.nota, out.number.counter,
                           d.description, d.amount.toVariant(), d.source, d.target})
                   .scalar()
                   .toLongLong();
    t.commit();
    out.available -= d.amount;
    return out;
}
