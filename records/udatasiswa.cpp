/*
 * Shows the active placements of the session's school and year, and lets the user search, filter,
 * add, edit, delete and print. listQuery() builds the list from the search box and m_classFilter,
 * so methods that change the filter do so before they call reload(). A class filter hides the
 * typed text's effect until showSearch() clears it. Adding and editing go through the entry
 * dialog, while deleting writes through StudentStore.
 */
#include "records/udatasiswa.h"

#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/savesubject.h"
#include "kit/searchpattern.h"
#include "records/studentlist.h"
#include "records/studentstore.h"
#include "records/ufilter_datasiswa.h"
#include "records/uinputsiswa.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

Tfdatasiswa::Tfdatasiswa(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tfdatasiswa"), QStringLiteral("Data Siswa"), parent)
{
    searchEdit = addSearchBox(QStringLiteral("cxTextEdit1"), QStringLiteral("No. Induk/Nama Siswa"));
    grid->setColumns(studentColumns());

    addStudentButton = addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"), [this] { addStudent(); });
    editButton = addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"), [this] { editStudent(); });
    deleteButton = addButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"), [this] { removeStudent(); });
    filterButton = addButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Filter"), [this] { filterByClass(); });
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                                 QStringLiteral(":/reports/records/daftarsiswa.json"));
}


ListWindow::ListQuery Tfdatasiswa::listQuery() const
{
    // The true asks for active placements only, so students transferred out are not listed.
    // Ordering by class key before name keeps each class together.
    const StudentListQuery q =
        studentList(session(), true, searchEdit->text(), QStringLiteral("kodeskelas, nama"), m_classFilter);
    return {q.sql, q.params};
}

void Tfdatasiswa::showSearch()
{
    m_classFilter.reset();
    reload();
}

void Tfdatasiswa::filterByClass()
{
    const std::unique_ptr<Tffilter_datasiswa> filter(new Tffilter_datasiswa(context(), this));
    // Leaving the dialog without accepting it keeps the present list and filter.
    if (runModal(filter.get(), false) != QDialog::Accepted)
        return;
    // A null choice still sets the optional, so the list comes out empty rather than unfiltered.
    m_classFilter = filter->chosenClass();
    reload();
}

void Tfdatasiswa::addStudent()
{
    openEntry(new Tfinputsiswa(context(), this));
}

void Tfdatasiswa::editStudent()
{
    const QVariantMap row = currentRow();
    if (row.isEmpty())
        return;
    auto *entry = new Tfinputsiswa(context(), this);
    entry->edit(row.value(QStringLiteral("kode")).toLongLong(),
                row.value(QStringLiteral("kodesiswa")).toLongLong());
    openEntry(entry);
}

void Tfdatasiswa::removeStudent()
{
    const QVariantMap row = currentRow();
    if (row.isEmpty() || !Messages::confirm(QStringLiteral("Ingin Hapus?")))
        return;
    // The callback below uses the store and the row by reference, so it has to run before this
    // method returns.
    StudentStore store(context().connection(), session().school, session().year);
    // Both rows or neither: where payments, savings or other years still
    // refer to them the server refuses and nothing is removed.
    saveListedRow(row.value(QStringLiteral("kode")),
                  saveSubject(windowTitle(), row.value(QStringLiteral("noinduk")).toString(),
                              row.value(QStringLiteral("nama")).toString()),
                  [&] {
                      // The row's kode is the placement's key and kodesiswa the student's. Both
                      // are qint64, so the compiler would not notice them swapped.
                      store.remove(row.value(QStringLiteral("kode")).toLongLong(),
                                   row.value(QStringLiteral("kodesiswa")).toLongLong());
                  },
                  [this] { showSearch(); });
}
