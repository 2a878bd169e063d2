/*
 * Sets up a master-data window over table tskelas: the base class gets the title, size and table
 * name, and the constructor adds three lookup editors, the one required check and the grid
 * columns. listQuery() supplies the rows, which carry keys only; the names under the grid's kelas,
 * jurusan and ruang columns are not selected there.
 */
#include "records/uskelas.h"

#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"

Tfskelas::Tfskelas(const WindowContext &context, QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfskelas"), QStringLiteral("Setting Kelas"), {387, 432},
                        QStringLiteral("tskelas"), 169},
                       context, parent)
{
    levelBox = addLookupEditor(QStringLiteral("cxDBLookupComboBox1"), QStringLiteral("Kelas"),
                               SharedList::Levels, QStringLiteral("kelas"),
                               QStringLiteral("kodekelas"));
    majorBox = addLookupEditor(QStringLiteral("cxDBLookupComboBox2"), QStringLiteral("Jurusan"),
                               SharedList::Majors, QStringLiteral("jurusan"),
                               QStringLiteral("kodejurusan"));
    roomBox = addLookupEditor(QStringLiteral("cxDBLookupComboBox3"), QStringLiteral("Ruang"),
                              SharedList::Rooms, QStringLiteral("ruang"),
                              QStringLiteral("koderuang"));
    // The check reads the box's text each time it runs, so the lambda keeps the box pointer, which
    // must stay valid as long as the check.
    LookupBox *level = levelBox;
    require([level] { return level->currentText(); }, QStringLiteral("Pilih Kelas"));

    grid->addColumn({QStringLiteral("kelas"), QStringLiteral("Kelas"), 105});
    grid->addColumn({QStringLiteral("jurusan"), QStringLiteral("Jurusan"), 105});
    grid->addColumn({QStringLiteral("ruang"), QStringLiteral("Ruang"), 105});
}

MasterDataWindow::ListQuery Tfskelas::listQuery() const
{
    return {QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang from tskelas "
                           "where kodesekolah = $1 order by kode"),
            {session().school}};
}
