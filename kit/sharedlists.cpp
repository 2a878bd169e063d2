/*
 * Keeps one dataset and one source for each shared lookup list and fills them from a single
 * statement per list. The constructor creates the empty pairs from a table of names; rows arrive
 * only with a load. statement() picks the SQL and its bound values, then load() runs it at once or
 * addTo() puts it in a plan. Both ways fill the same source, so a reload shows in every window
 * that uses this object's list.
 */
#include "kit/sharedlists.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/queryhelpers.h"

namespace {

struct ListDef {
    SharedList list;
    const char *word;   // the dataset is "ado" + word, its source "ds" + word
};

// Each SharedList value needs a row here and a case in statement(). Without a row here, dataset()
// and source() return null for that list.
const ListDef kLists[] = {
    {SharedList::Years, "thnpelajaran"},
    {SharedList::Levels, "kelas"},
    {SharedList::Majors, "jurusan"},
    {SharedList::Rooms, "ruang"},
    {SharedList::Classes, "skelas"},
    {SharedList::Genders, "jeniskel"},
    {SharedList::PaymentTypes, "jenispembayaran"},
    {SharedList::PaymentItems, "uraianpembayaran"},
    {SharedList::BookkeepingTypes, "jenispembukuan"},
    {SharedList::BookkeepingItems, "uraianpembukuan"},
};

} // namespace

SharedLists::SharedLists(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fmodul"));
    // Classes, for example, gets the dataset "adoskelas" and the source "dsskelas". Both are
    // children of this object and are destroyed with it, so callers must not delete them.
    for (const ListDef &def : kLists) {
        const QString word = QString::fromLatin1(def.word);
        auto *set = new Dataset(QStringLiteral("ado") + word, this);
        auto *source = new DataSource(set, QStringLiteral("ds") + word, this);
        m_entries.insert(def.list, {set, source});
    }
}

Dataset *SharedLists::dataset(SharedList list) const
{
    return m_entries.value(list).dataset;
}

DataSource *SharedLists::source(SharedList list) const
{
    return m_entries.value(list).source;
}

SharedLists::Statement SharedLists::statement(SharedList list, const Session &session)
{
    // Goes with the statements that contain $1; the two lists without a placeholder pass no values
    // instead.
    const QVariantList school{session.school};
    switch (list) {
    case SharedList::Years:
        return {QStringLiteral("select kode, thnpelajaran from tmthnpelajaran order by kode"), {}};
    case SharedList::Levels:
        return {QStringLiteral("select kode, kodesekolah, kelas from tmkelas "
                               "where kode = 0 or kodesekolah = $1 order by kode"), school};
    case SharedList::Majors:
        return {QStringLiteral("select kode, kodesekolah, jurusan from tmjurusan "
                               "where kode = 0 or kodesekolah = $1 order by kode"), school};
    case SharedList::Rooms:
        return {QStringLiteral("select kode, kodesekolah, ruang from tmruang "
                               "where kode = 0 or kodesekolah = $1 order by kode"), school};
    case SharedList::Classes:
        return {QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang, skelas "
                               "from qrskelas where kode = 0 or kodesekolah = $1 order by kode"),
                school};
    case SharedList::Genders:
        return {QStringLiteral("select kode, jeniskel from tmjeniskel order by kode"), {}};
    // The school's payment types and items (not the bookkeeping ones) and
    // the shared row 0.
    case SharedList::PaymentTypes:
        return {QStringLiteral("select kode, kodesekolah, jenispembayaran, isbulanan, isangsuran, "
                               "isperitem, issukarela from tmjenispembayaran "
                               "where kode = 0 or (ispembayaran and kodesekolah = $1) order by kode"),
                school};
    case SharedList::PaymentItems:
        return {QStringLiteral("select kode, kodesekolah, uraianpembayaran from tmuraianpembayaran "
                               "where kode = 0 or (ispembayaran and kodesekolah = $1) order by kode"),
                school};
    // The school's bookkeeping types and items and the shared row 1.
    case SharedList::BookkeepingTypes:
        // The same table as PaymentTypes with the flag reversed. The text column is still
        // jenispembayaran, so a box over this list must read that name, although the dataset is
        // called adojenispembukuan.
        return {QStringLiteral("select kode, kodesekolah, jenispembayaran from tmjenispembayaran "
                               "where kode = 1 or (not ispembayaran and kodesekolah = $1) order by kode"),
                school};
    case SharedList::BookkeepingItems:
        return {QStringLiteral("select kode, kodesekolah, uraianpembayaran from tmuraianpembayaran "
                               "where kode = 1 or (not ispembayaran and kodesekolah = $1) order by kode"),
                school};
    }
    // Reached only with a value that has no case above; the statement is then empty.
    return {};
}

void SharedLists::load(Connection &db, SharedList list, const Session &session)
{
    // The school is bound at this moment. After a change of school the list keeps the former
    // school's rows until it is loaded again.
    const Statement s = statement(list, session);
    OpenQuery(db, source(list), s.sql, s.params);
}

void SharedLists::addTo(LoadPlan &plan, SharedList list, const Session &session) const
{
    const Statement s = statement(list, session);
    plan.query(source(list), s.sql, s.params);
}
