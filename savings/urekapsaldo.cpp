/*
 * Lists each placed student's savings balance for the session's school and year, optionally for
 * one class. Opening the window only empties the list and loads the class choices; the balances
 * are queried when "Update" calls reload(), which takes its SQL from listQuery().
 */
#include "savings/urekapsaldo.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"

Tfrekapsaldo::Tfrekapsaldo(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tfrekapsaldo"), QStringLiteral("Rekap Saldo"), parent)
{
    classBox = new LookupBox(this);
    classBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    classBox->setMinimumWidth(180);
    // The box reads the shared class list, which FormShow() loads.
    classBox->setDataSource(context.lists->source(SharedList::Classes), QStringLiteral("skelas"));
    addFilter(QStringLiteral("Kelas"), classBox);

    grid->setColumns({{QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 110},
                      {QStringLiteral("nama"), QStringLiteral("Nama"), 260},
                      {QStringLiteral("skelas"), QStringLiteral("Kelas"), 110, GridFormat::Memo},
                      {QStringLiteral("saldo"), QStringLiteral("Saldo"), 140, GridFormat::Currency, true}});
    addButton(QStringLiteral("btnsimpan"), QStringLiteral("Update"), [this] { reload(); });
    addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                   QStringLiteral(":/reports/savings/rekapsaldo.json"));
}

void Tfrekapsaldo::FormShow()
{
    // Rows from an earlier showing are dropped, so the list is empty even when loading the classes
    // fails.
    list->clear();
    try {
        context().lists->load(context().connection(), SharedList::Classes, session());
    } catch (const DbError &e) {
        Messages::databaseError(e);
    }
}

// Without a class the query has two parameters and covers the whole school year. With one, the
// condition and its value are added together, so $3 never appears without a value.
ListWindow::ListQuery Tfrekapsaldo::listQuery() const
{
    QString sql = QStringLiteral("select kode, kodesiswa, noinduk, nama, skelas, saldo from qrrekapsaldo "
                                 "where kodesekolah = $1 and kodethnpelajaran = $2");
    QVariantList params{session().school, session().year};
    if (!classBox->currentText().trimmed().isEmpty() && !classBox->keyValue().isNull()) {
        sql += QStringLiteral(" and kodeskelas = $3");
        params << classBox->keyValue();
    }
    // The ordering has to follow the optional condition, hence it is appended last; kode settles
    // the order of students with the same name.
    return {sql + QStringLiteral(" order by nama, kode"), params};
}
