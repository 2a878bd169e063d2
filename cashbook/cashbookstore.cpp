/*
 * Reads, adds, changes and removes rows of two cash tables and numbers them per day. A CashKind
 * picks a Book, whose table and column names onBook() puts into shared SQL, so one set of helpers
 * serves both tables. add() and deposit() first take their locks and read under them in one batch,
 * build the number from the counter that came back, then hand the insert to insertAndCommit(). A
 * refusal comes back as text in the result and nothing is written. The connection and the three
 * ids set at construction are the only state, so no method depends on an earlier call.
 */
#include "cashbook/cashbookstore.h"

#include "data/connection.h"
#include "data/locks.h"
#include "data/session.h"

namespace {

// The two books: their table, description column, the flag of rows this
// store never changes, and the lock of their numbering series.
struct Book {
    // These names go into the SQL as they stand, so only text fixed in this file belongs here,
    // never input.
    const char *table;
    const char *text;
    // A null in this column counts as false, because the statements below wrap it in coalesce.
    const char *keep;
    const char *series;
};

// add() and deposit() spell out the table and columns again in their inserts, so a change here
// needs one there too.
const Book kSchoolBook{"tpembukuan", "ket3", "ispembayaran", "6"};
// Deposits share the treasurer's series, so one lock covers both.
const Book kTreasurerBook{"tbukubendahara", "ket", "issetor", "Bend"};

// The reference is to one of the two constants above, so a caller may keep it.
const Book &bookOf(CashKind kind)
{
    return isSchoolBook(kind) ? kSchoolBook : kTreasurerBook;
}

// School cash in and out share a prefix, the treasurer's differ by direction. The counter is
// shared either way: if 3 is the day's highest and belongs to a Bend9 entry, the next Bend8 entry
// gets 4.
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
    // The switch has no default, so a kind added to the enum without a case would end up here with
    // no prefix.
    return QString();
}

// The statement with {table}, {text} and {keep} of the book filled in.
QString onBook(const Book &book, const QString &sql)
{
    // replace() works in place, hence the copy. Tokens in braces leave %1 free for arg() and $1
    // for bound values.
    return QString(sql)
        .replace(QLatin1String("{table}"), QLatin1String(book.table))
        .replace(QLatin1String("{text}"), QLatin1String(book.text))
        .replace(QLatin1String("{keep}"), QLatin1String(book.keep));
}

const QString kDepositPrefix = QStringLiteral("bend7");

// The prefix, the parts and the day of a number, without its counter.
QString numberStem(const QString &prefix, const QList<qint64> &parts, const QDate &date)
{
    // Prefix 6, parts 3 and 12 and the day 050324 give 6312050324. freeCounterSql() compares this
    // text with stored numbers, so another format would no longer match the rows already there.
    QString out = prefix;
    for (qint64 part : parts)
        out += QString::number(part);
    return out + date.toString(QStringLiteral("ddMMyy"));
}

// The first counter, from one above the day's highest in the whole book,
// whose number no entry holds yet (an entry moved from another day keeps
// its number); $1 the day, $2 the number's stem.
QString freeCounterSql(const Book &book)
{
    // With 7 as the day's highest, c starts at 8. While the latest candidate's number is stored,
    // the next one is added: if 0008 is taken, c holds 8 and 9 and max returns 9. A day without
    // rows starts at 1. greatest() is needed because lpad cuts text longer than its width, turning
    // 12345 into 1234. The padding must match CashNumber::format(), or the search would test
    // numbers that are never stored.
    return onBook(book, QStringLiteral("with recursive c(ke) as ("
                                       "  select coalesce(max(ke), 0) + 1 from {table} where tgl = $1 "
                                       "  union all "
                                       "  select c.ke + 1 from c where exists (select 1 from {table} where nota = "
                                       "    $2::text || lpad(c.ke::text, greatest(4, length(c.ke::text)), '0'))) "
                                       "select max(ke) as ke from c"));
}

// What the cashier collected of a payment type in the year and what was
// handed over of it: $1 school, $2 year, $3 user, $4 the type.
const QString kAvailableSql = QStringLiteral(
    "select (select saldo from qrsaldoakansetor where kodesekolah = $1 "
    "and kodethnpelajaran = $2 and kodeuser = $3 and kodejenispembayaran = $4) as collected, "
    "(select saldo from qrsaldosudahsetor where kodesekolah = $1 "
    "and kodethnpelajaran = $2 and kodeuser = $3 and kodedari = $4) as deposited");

Money availableOf(const RowSet &sums)
{
    // The statement selects from no table of its own, so it gives one row even if the user
    // collected nothing; a sub-select that finds no row yields null in its column.
    return Money::fromVariant(sums.value(0, "collected")) - Money::fromVariant(sums.value(0, "deposited"));
}

// The row's key once it is written and committed with the insert. The row
// itself, by its number, amounts and clerk, tells a lost COMMIT's outcome.
qint64 insertAndCommit(Connection &db, Transaction &t, const Book &book, const Statement &insert,
                       const QString &nota, const QVariantList &debetKreditUser)
{
    t.number(nota);
    // The caller's list must hold debet, kredit and user in this order, because the condition
    // binds them as $3, $4 and $5, after the number as $2.
    t.witness({onBook(book, QStringLiteral("{table}")),
               QStringLiteral("nota = $2 and debet = $3 and kredit = $4 and kodeuser = $5"),
               QVariantList{nota} + debetKreditUser});
    // The insert travels with the COMMIT, so its returned kode can be read from the handle only
    // after commit() has run.
    Batch writes;
    const Batch::Handle row = writes.add(insert);
    if (t.commit(writes))
        return row.rows().scalar().toLongLong();
    // A COMMIT found committed after its answer was lost: the row by its number.
    return db.query(onBook(book, QStringLiteral("select kode from {table} where nota = $1")), {nota})
        .scalar()
        .toLongLong();
}

} // namespace

QString CashNumber::format(const QString &prefix, const QList<qint64> &parts, const QDate &date,
                           qint64 counter)
{
    // Four is a minimum width: counter 7 gives 0007, while 12345 keeps its five digits.
    return numberStem(prefix, parts, date) + QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

// The ids are copied, so a session that changes later does not affect a store already built.
CashBookStore::CashBookStore(Connection &db, const Session &session)
    : CashBookStore(db, session.school, session.year, session.user)
{
}

// The connection is held by reference and must outlive the store. The user is written into new
// rows and limits what available() and deposit() count; entry(), change() and remove() do not look
// at it.
CashBookStore::CashBookStore(Connection &db, qint64 school, qint64 year, qint64 user)
    : m_db(db), m_school(school), m_year(year), m_user(user)
{
}

// Serves the two proposals only. add() and deposit() need the count in the same batch as their
// lock, so they run the statement themselves.
CashNumber CashBookStore::nextNumber(CashKind kind, const QDate &date, const QString &prefix,
                                     const QList<qint64> &parts)
{
    CashNumber number;
    number.counter = m_db.query(freeCounterSql(bookOf(kind)), {date, numberStem(prefix, parts, date)})
                         .scalar()
                         .toLongLong();
    number.nota = CashNumber::format(prefix, parts, date, number.counter);
    return number;
}

CashNumber CashBookStore::proposal(CashKind kind, const QDate &date)
{
    return nextNumber(kind, date, prefixOf(kind), {m_school, m_year});
}

// TreasurerIn only selects the treasurer's book here; the prefix is passed separately. Prefix and
// parts must stay the same as in deposit(), or the number shown and the number stored would differ
// in form.
CashNumber CashBookStore::depositProposal(const QDate &date)
{
    return nextNumber(CashKind::TreasurerIn, date, kDepositPrefix, {m_user, m_school, m_year});
}

// Returns the first failure, and CashEntryDialog::post() moves the focus by the same order: type,
// item, amount. Zero and negative amounts fail alike, since the direction lies in the column the
// amount goes into, not in its sign.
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
    // The treasurer's table gets two typed nulls in place of type and item, so the column
    // positions read below are the same for both books.
    const QString extra = isSchoolBook(kind) ? QStringLiteral("kodejenispembayaran, kodeuraianpembayaran")
                                             : QStringLiteral("null::bigint, null::bigint");
    // A row of another school, of the other direction or with its keep flag set looks the same to
    // the caller as a missing one.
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
    // Columns 2 and 3 are debet and kredit; the direction says which of them holds the amount.
    out.entry.amount = Money::fromVariant(found.value(0, isCashIn(kind) ? 2 : 3));
    out.entry.type = found.value(0, 5);
    out.entry.item = found.value(0, 6);
    out.nota = found.value(0, 4).toString();
    return out;
}

SavedCash CashBookStore::add(CashKind kind, const CashEntry &entry)
{
    SavedCash out;
    // Checked before the transaction is opened, so a refused entry costs no round trip and no
    // lock.
    out.refused = refusal(kind, entry);
    if (!out.refused.isEmpty())
        return out;
    const Book &book = bookOf(kind);
    const QString prefix = prefixOf(kind);
    const QList<qint64> parts{m_school, m_year};
    // One round trip for the series' lock and the number it guards, one
    // for the insert and COMMIT.
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    Batch reads;
    // The lock must come before the count. Under read committed each statement sees what was
    // committed when it starts, so a count that waited for the lock includes the row of the save
    // that held it. Counting first could give two saves the same counter.
    reads.add(Locks(m_db).seriesStatement(QString::fromLatin1(book.series), entry.date));
    const Batch::Handle next =
        reads.add({freeCounterSql(book), {entry.date, numberStem(prefix, parts, entry.date)}});
    t.batch(reads);
    out.number.counter = next.rows().scalar().toLongLong();
    out.number.nota = CashNumber::format(prefix, parts, entry.date, out.number.counter);

    const bool in = isCashIn(kind);
    // Cash in of 50000 is stored as debet 50000 and kredit 0, cash out the other way round.
    const QVariant debet = (in ? entry.amount : Money()).toVariant();
    const QVariant kredit = (in ? Money() : entry.amount).toVariant();
    // These ten bind as $1 to $10 in both inserts; the school book appends type and item as $11
    // and $12.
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
        // The literal false for issetor keeps the row within reach of entry(), change() and
        // remove(), which pass over rows with that flag set.
        sql = QStringLiteral("insert into tbukubendahara (kodesekolah, kodethnpelajaran, kodeuser, tgl, "
                             "nota, ke, ket, debet, kredit, ismasuk, issetor) "
                             "values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, false) returning kode");
    }
    out.kode = insertAndCommit(m_db, t, book, {sql, values}, out.number.nota, {debet, kredit, m_user});
    return out;
}

SavedCash CashBookStore::change(CashKind kind, qint64 kode, const CashEntry &entry)
{
    SavedCash out;
    out.refused = refusal(kind, entry);
    if (!out.refused.isEmpty())
        return out;
    const Book &book = bookOf(kind);
    // $1 to $3 find the row, $4 to $6 are written, and the school book adds $7 and $8.
    QVariantList values{kode, m_school, isCashIn(kind), entry.date, entry.description,
                        entry.amount.toVariant()};
    // Only the side of the entry's direction is written; the update's condition on ismasuk makes
    // sure the row has that direction.
    QString set = QStringLiteral("tgl = $4, {text} = $5, %1 = $6")
                      .arg(QLatin1String(isCashIn(kind) ? "debet" : "kredit"));
    if (isSchoolBook(kind)) {
        set += QStringLiteral(", kodejenispembayaran = $7, kodeuraianpembayaran = $8");
        values << entry.type << entry.item;
    }
    // BEGIN with the update, then COMMIT.
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    Batch update;
    // arg() runs before onBook(), so the {text} token inside set is filled in as well. ke and nota
    // are returned but not set: an entry moved to another day takes its old number along, which is
    // why freeCounterSql() has to skip numbers already held.
    const Batch::Handle updated =
        update.add({onBook(book, QStringLiteral("update {table} set %1 where kode = $1 and kodesekolah = $2 "
                                                "and ismasuk = $3 and not coalesce({keep}, false) "
                                                "returning kode, ke, nota")
                                     .arg(set)),
                    values});
    t.batch(update);
    // The changed row carries this transaction's id; a delete leaves none.
    t.witness({onBook(book, QStringLiteral("{table}")),
               QStringLiteral("kode = $2 and tgl = $3 and %1 = $4")
                   .arg(QLatin1String(isCashIn(kind) ? "debet" : "kredit")),
               {kode, entry.date, entry.amount.toVariant()}});
    t.commit(Batch());
    const RowSet &changed = updated.rows();
    // When no row matched, kode stays 0 and refused stays empty.
    if (!changed.isEmpty()) {
        out.kode = changed.value(0, 0).toLongLong();
        out.number = {changed.value(0, 1).toLongLong(), changed.value(0, 2).toString()};
    }
    return out;
}

// False means that no row matched, whether it is gone, flagged, of another school or of the other
// direction.
bool CashBookStore::remove(CashKind kind, qint64 kode)
{
    return Transaction::alone(m_db, {onBook(bookOf(kind), QStringLiteral("delete from {table} where kode = $1 "
                                                                         "and kodesekolah = $2 and ismasuk = $3 "
                                                                         "and not coalesce({keep}, false)")),
                                     {kode, m_school, isCashIn(kind)}})
               .affected
        > 0;
}

Money CashBookStore::availableNow(const QVariant &source)
{
    return availableOf(m_db.query(kAvailableSql, {m_school, m_year, m_user, source}));
}

Money CashBookStore::available(const QVariant &source)
{
    // No source chosen means nothing to hand over, answered without a query.
    if (source.isNull())
        return Money();
    return availableNow(source);
}

// All reads go out in one batch, so a failed check cannot stop a later statement from here;
// instead each lock's select carries bothTypes and yields no row for a wrong type. The results are
// judged afterwards, and a return before the commit drops the transaction.
SavedDeposit CashBookStore::deposit(const Deposit &d)
{
    SavedDeposit out;
    // One round trip for the checks, the locks and what they protect, one
    // for the insert and COMMIT (or the ROLLBACK of a refusal).
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    // %3 takes either nothing or "not ", so one text tests for both kinds of type.
    const QString isType = QStringLiteral("select 1 from tmjenispembayaran where kode = %1 "
                                          "and kodesekolah = %2 and %3ispembayaran");
    const QString payment, bookkeeping = QStringLiteral("not ");
    // Both types the school's, each of its kind: $3 source, $4 target, $5 school.
    const QString bothTypes = QStringLiteral("exists (%1) and exists (%2)")
                                  .arg(isType.arg(QStringLiteral("$3"), QStringLiteral("$5"), payment),
                                       isType.arg(QStringLiteral("$4"), QStringLiteral("$5"), bookkeeping));
    // Both lock calls bind these after one leading value that counts as $2, which makes them the
    // $3 to $5 of bothTypes.
    const QVariantList types{d.source, d.target, m_school};
    Locks locks(m_db);
    Batch reads;
    const Batch::Handle source = reads.add(
        {isType.arg(QStringLiteral("$1"), QStringLiteral("$2"), payment), {d.source, m_school}});
    const Batch::Handle target = reads.add(
        {isType.arg(QStringLiteral("$1"), QStringLiteral("$2"), bookkeeping), {d.target, m_school}});
    // Cancelling a settled receipt takes this lock before it decides, so the
    // amount read after it stays true until the commit. Taken only for
    // types that pass.
    reads.add(locks.depositsOf(QStringLiteral("select $2::int8, $3::int8 where %1").arg(bothTypes),
                               QVariantList{m_user} + types));
    // Has to follow the lock: read earlier, the sums could miss a deposit of the same cashier and
    // type that commits while this one waits.
    const Batch::Handle sums = reads.add({kAvailableSql, {m_school, m_year, m_user, d.source}});
    // The number under the series' lock, unless the deposit is refused
    // whatever the figures say.
    Batch::Handle next;
    const QList<qint64> parts{m_user, m_school, m_year};
    // The same two tests refuse further down, so next is read only where this block has filled it.
    // The two places must change together.
    if (!d.description.trimmed().isEmpty() && d.amount > Money()) {
        // The cashier's lock comes first and the series' lock second. Code taking both the other
        // way round could deadlock with this.
        reads.add(locks.seriesOf(QStringLiteral("select $2::text, $6::date where %1").arg(bothTypes),
                                 QVariantList{QString::fromLatin1(kTreasurerBook.series)} + types
                                     + QVariantList{d.date}));
        next = reads.add(
            {freeCounterSql(kTreasurerBook), {d.date, numberStem(kDepositPrefix, parts, d.date)}});
    }
    t.batch(reads);

    // The types are judged first: with a wrong one no lock was taken, so the sums and the counter
    // were read unprotected.
    if (source.rows().isEmpty()) {
        out.refused = QStringLiteral("Pilih Dari Keuangan");
        return out;
    }
    if (target.rows().isEmpty()) {
        out.refused = QStringLiteral("Pilih Ke Keuangan");
        return out;
    }
    // Set before the figures are judged, so these refusals still tell the caller what is
    // available. Of 500000 available, a deposit of 500000 passes and 500001 is refused.
    out.available = availableOf(sums.rows());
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

    out.number.counter = next.rows().scalar().toLongLong();
    out.number.nota = CashNumber::format(kDepositPrefix, parts, d.date, out.number.counter);
    // A deposit is stored as cash in with issetor true, which puts it beyond the reach of entry(),
    // change() and remove().
    const Statement insert{QStringLiteral("insert into tbukubendahara (kodesekolah, kodethnpelajaran, "
                                          "kodeuser, tgl, nota, ke, ket, debet, kredit, ismasuk, issetor, "
                                          "kodedari, kodeke) values ($1, $2, $3, $4, $5, $6, $7, $8, 0, "
                                          "true, true, $9, $10) returning kode"),
                           {m_school, m_year, m_user, d.date, out.number.nota, out.number.counter,
                            d.description, d.amount.toVariant(), d.source, d.target}};
    out.kode = insertAndCommit(m_db, t, kTreasurerBook, insert, out.number.nota,
                               {d.amount.toVariant(), Money().toVariant(), m_user});
    // Worked out instead of read again: 500000 less a deposit of 200000 leaves 300000.
    out.available -= d.amount;
    return out;
}
