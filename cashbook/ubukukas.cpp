/*
 * Shows the school's whole cash book for a date range, with an optional filter on the user.
 * FormShow fills the user box before the base class shows the window, and listQuery then reads the
 * dates and the chosen user each time the list is queried. Rows are only displayed and printed.
 */
#include "cashbook/ubukukas.h"

#include "data/dataset.h"
#include "kit/daterange.h"
#include "kit/lookupbox.h"
#include "kit/queryhelpers.h"

Tfbukukas::Tfbukukas(const WindowContext &context, QWidget *parent)
    : CashBookWindow(
        context, QStringLiteral("Tfbukukas"), QStringLiteral("Buku Kas"),
        cashColumns({109, 133, 363}, QStringLiteral("Nota"), QStringLiteral("ket3"),
                    {amountColumn(QStringLiteral("debet"), 96), amountColumn(QStringLiteral("kredit"), 97)},
                    100),
        parent)
{
    users = new Dataset(QStringLiteral("adouser"), this);
    m_userSource = new DataSource(users, QStringLiteral("dsuser"), this);
    userBox = new LookupBox(this);
    userBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    userBox->setFixedWidth(275);
    userBox->allowEmpty();
    userBox->setDataSource(m_userSource, QStringLiteral("nama"));
    addFilter(QStringLiteral("Petugas :"), userBox);
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                                 QStringLiteral(":/reports/cashbook/bukukas.json"));
}

// The school's users, after an empty entry that stands for every user.
void Tfbukukas::FormShow()
{
    guarded([this] {
        // The casts give the empty row the column types of the second select. The parentheses keep
        // "order by" on the users alone; without them it would sort the whole union.
        OpenQuery(context().connection(), m_userSource,
                  QStringLiteral("select null::bigint as kode, ''::text as nama union all "
                                 "(select kode, nama::text from tuser where kodesekolah = $1 order by nama)"),
                  {session().school});
    });
    CashBookWindow::FormShow();
}

ListWindow::ListQuery Tfbukukas::listQuery() const
{
    QVariantList params{session().school, dates->tgl1(), dates->tgl2()};
    const QVariant user = userBox->keyValue();
    // The key is null for the empty entry, so the condition and its value are left out together; a
    // chosen user adds both, as $4.
    if (user.isNull())
        return {cashBookRows(true), params};
    params << user;
    return {cashBookRows(true, QStringLiteral(" and kodeuser = $4")), params};
}
