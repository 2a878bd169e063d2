/*
 * A list window of the placements that are not active, built on ListWindow: listQuery() supplies
 * the rows, and both entry buttons build the same dialog, fill it and pass it to openEntry().
 */
#include "records/umutasisiswa.h"

#include "kit/dbgrideh.h"
#include "records/studentlist.h"
#include "records/uinputmutasisiswa.h"

#include <QLineEdit>

Tfmutasisiswa::Tfmutasisiswa(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tfmutasisiswa"), QStringLiteral("Data Mutasi Siswa"), parent)
{
    searchEdit = addSearchBox(QStringLiteral("cxTextEdit1"), QStringLiteral("No. Induk/Nama Siswa"));
    grid->setColumns(studentColumns());
    addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"), [this] { addTransfer(); });
    addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"), [this] { editTransfer(); });
    // No printout of the transfers exists yet; the button does nothing.
    addButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"), [] {});
}

ListWindow::ListQuery Tfmutasisiswa::listQuery() const
{
    // False asks for the inactive placements; the search text is read anew at each call.
    const StudentListQuery q = studentList(session(), false, searchEdit->text(), QStringLiteral("kode"));
    return {q.sql, q.params};
}

void Tfmutasisiswa::addTransfer()
{
    auto *dialog = new Tfinputmutasisiswa(context(), this);
    dialog->showChoices();
    openEntry(dialog);
}

void Tfmutasisiswa::editTransfer()
{
    auto *dialog = new Tfinputmutasisiswa(context(), this);
    // Only the key is handed over; the dialog reads the row again itself, so it starts from what
    // is stored now.
    dialog->showPlacement(currentRow().value(QStringLiteral("kode")));
    openEntry(dialog);
}
