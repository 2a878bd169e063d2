/*
 * Lets the user choose one active student of the session's school and year from a modal list.
 * pick() creates the dialog, runs it and returns the chosen row. On showing, the dialog starts a
 * search with empty text; each search reloads the list in the background through the same source.
 * Ok, a double click and the grid's rowEntered signal all end in choose(), which stores the row
 * before it accepts the dialog.
 */
#include "kit/studentpicker.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/buttons.h"
#include "kit/dbgrideh.h"
#include "kit/modal.h"
#include "kit/searchpattern.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

StudentPicker::StudentPicker(const WindowContext &context, const QString &className,
                             QWidget *parent)
    : FormDialog(parent, className, QStringLiteral("Daftar Siswa"), QSize(560, 350)),
      m_context(context)
{
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    searchEdit->setFixedWidth(426);
    connect(searchEdit, &QLineEdit::returnPressed, this, [this] { search(searchEdit->text()); });

    students = new Dataset(QStringLiteral("UniQuery1"), this);
    m_source = new DataSource(students, QStringLiteral("UniDataSource1"), this);
    grid = new DBGridEh(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setColumns({{QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 113},
                      {QStringLiteral("nama"), QStringLiteral("Nama"), 198},
                      {QStringLiteral("skelas"), QStringLiteral("Kelas"), 100, GridFormat::Memo}});
    grid->setDataSource(m_source);
    connect(grid, &QAbstractItemView::doubleClicked, this, &StudentPicker::choose);
    connect(grid, &DBGridEh::rowEntered, this, &StudentPicker::choose);

    okButton = newBarButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Ok"), this);
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    connect(okButton, &QPushButton::clicked, this, &StudentPicker::choose);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("No. Induk/Nama Siswa"), this));
    layout->addWidget(searchEdit);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // The indicator must exist first, as the load is given it here.
    busyIndicator = new BusyIndicator(this);
    m_load = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

std::optional<StudentRow> StudentPicker::pick(const WindowContext &context,
                                              const QString &className, QWidget *parent)
{
    // Owned here despite its parent, so each pick frees its dialog on return. The result is built
    // before that happens.
    std::unique_ptr<StudentPicker> picker(new StudentPicker(context, className, parent));
    if (runModal(picker.get(), false) != QDialog::Accepted)
        return std::nullopt;
    return picker->chosen();
}

void StudentPicker::FormShow()
{
    // The empty search lists all the active students that have a name, since "%%" matches any
    // text.
    searchEdit->clear();
    search(QString());
}

bool StudentPicker::search(const QString &text)
{
    // For " 12a " the student number must equal "12a" exactly, while a name need only contain
    // "12A". The number is compared as typed, without upper-casing.
    const QString typed = text.trimmed();
    // The select reads more than the grid shows. barcode must stay in it, because
    // StudentPanel::pick() takes it from the chosen row to look the student up.
    return m_load->start(LoadPlan()
        .query(m_source,
               QStringLiteral("select kode, kodesekolah, kodethnpelajaran, kodesiswa, barcode, "
                              "noinduk, nisn, nama, tmp_lhr, tgl_lhr, alamat, wali, nohp_wali, "
                              "photo, kodekelas, kodejurusan, skelas, kodeskelas from qrvsiswa "
                              "where isaktif and kodesekolah = $1 and kodethnpelajaran = $2 "
                              "and (noinduk = $3 or upper(nama) like $4 escape '') "
                              "order by kode"),
               {m_context.session.school, m_context.session.year, typed, searchPattern(typed)})
        .finish([this](const LoadResult &) { searchEdit->setFocus(); }));
}

bool StudentPicker::isLoading() const
{
    return m_load->isRunning();
}

// The row is taken when the user acts; a list still loading shows nothing to choose.
void StudentPicker::choose()
{
    if (isLoading())
        return;
    // Copies the row's values, so the choice does not depend on the dataset, which is destroyed
    // with the dialog. It must be stored before accept(), since pick() reads it once the dialog
    // has ended.
    m_chosen = StudentRow::fromRows(students->rows(), students->currentRow());
    accept();
}
