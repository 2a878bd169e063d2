/*
 * Lists the students of one class and hands control back to its opener through a callback. The
 * constructor builds the grid and buttons and keeps copies of the context and class key;
 * FormShow() then runs the query with them. The list therefore stays on the class it was opened
 * for.
 */
#include "payments/reports/usiswakirimtagihan.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/dbgrideh.h"
#include "kit/queryhelpers.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfsiswakirimtagihan::Tfsiswakirimtagihan(const WindowContext &context, const QVariant &classKey,
                                         std::function<void()> showFlagged, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfsiswakirimtagihan"), QStringLiteral("Daftar Siswa"),
                 QSize(520, 460)),
      m_context(context), m_classKey(classKey), m_showFlagged(std::move(showFlagged))
{
    students = new Dataset(QStringLiteral("UniQuery1"), this);
    // Rows reach the grid through this source, and FormShow() opens its query on the source rather
    // than on the dataset.
    m_source = new DataSource(students, QStringLiteral("UniDataSource1"), this);
    grid = new DBGridEh(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setColumns({{QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 100},
                      {QStringLiteral("nama"), QStringLiteral("Nama"), 260},
                      {QStringLiteral("iswa"), QStringLiteral("Kirim"), 60, GridFormat::Bool}});
    grid->setDataSource(m_source);

    okButton = newBarButton(QStringLiteral("btnok"), QStringLiteral("Ok"), this);
    auto *closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    // The callback is tested first because calling an empty std::function throws. Nothing here
    // accepts the dialog, so "Ok" can be pressed again.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (m_showFlagged)
            m_showFlagged();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
}

void Tfsiswakirimtagihan::FormShow()
{
    // kode makes the order definite where two rows share a noinduk.
    guarded([this] {
        OpenQuery(m_context.connection(), m_source,
                  QStringLiteral("select kode, noinduk, nama, iswa from qrsiswa "
                                 "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 "
                                 "order by noinduk, kode"),
                  {m_context.session.school, m_context.session.year, m_classKey});
    });
}
