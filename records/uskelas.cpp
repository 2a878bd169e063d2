#include "records/uskelas.h"

#include "data/fmodul.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/session.h"

Tfskelas::Tfskelas(QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfskelas"), QStringLiteral("Setting Kelas"), {387, 432},
                        QStringLiteral("tskelas"), 169},
                       parent)
{
    cxDBLookupComboBox1 = addLookupEditor(QStringLiteral("cxDBLookupComboBox1"),
                                          QStringLiteral("Kelas"), fmodul->dskelas,
                                          QStringLiteral("kelas"), QStringLiteral("kodekelas"));
    cxDBLookupComboBox2 = addLookupEditor(QStringLiteral("cxDBLookupComboBox2"),
                                          QStringLiteral("Jurusan"), fmodul->dsjurusan,
                                          QStringLiteral("jurusan"), QStringLiteral("kodejurusan"));
    cxDBLookupComboBox3 = addLookupEditor(QStringLiteral("cxDBLookupComboBox3"),
                                          QStringLiteral("Ruang"), fmodul->dsruang,
                                          QStringLiteral("ruang"), QStringLiteral("koderuang"));
    LookupBox *level = cxDBLookupComboBox1;
    require([level] { return level->currentText(); }, QStringLiteral("Pilih Kelas"));

    addLookupField(QStringLiteral("kelas"), QStringLiteral("kodekelas"), fmodul->adokelas,
                   QStringLiteral("kelas"));
    addLookupField(QStringLiteral("jurusan"), QStringLiteral("kodejurusan"), fmodul->adojurusan,
                   QStringLiteral("jurusan"));
    addLookupField(QStringLiteral("ruang"), QStringLiteral("koderuang"), fmodul->adoruang,
                   QStringLiteral("ruang"));
    DBGridEh1->addColumn({QStringLiteral("kelas"), QStringLiteral("Kelas"), 105});
    DBGridEh1->addColumn({QStringLiteral("jurusan"), QStringLiteral("Jurusan"), 105});
    DBGridEh1->addColumn({QStringLiteral("ruang"), QStringLiteral("Ruang"), 105});
}

LookupBox *Tfskelas::addLookupEditor(const QString &name, const QString &label, DataSource *list,
                                     const QString &listField, const QString &keyField)
{
    auto *box = new LookupBox;
    box->setObjectName(name);
    box->setDataSource(list, listField);
    addEditor(label, box);
    bindField(keyField, [box] { return box->keyValue(); },
              [box](const QVariant &key) { box->setKeyValue(key); });
    return box;
}

// The shared lists first: the class list's names are looked up in them.
QList<MasterDataWindow::ListQuery> Tfskelas::listQueries() const
{
    const QVariantList school{fmain->idsekolah};
    return {
        {fmodul->dskelas,
         QStringLiteral("select kode, kodesekolah, kelas from tmkelas "
                        "where kode = 0 or kodesekolah = $1 order by kode"), school},
        {fmodul->dsjurusan,
         QStringLiteral("select kode, kodesekolah, jurusan from tmjurusan "
                        "where kode = 0 or kodesekolah = $1 order by kode"), school},
        {fmodul->dsruang,
         QStringLiteral("select kode, kodesekolah, ruang from tmruang "
                        "where kode = 0 or kodesekolah = $1 order by kode"), school},
        {UniDataSource1,
         QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang from tskelas "
                        "where kodesekolah = $1 order by kode"), school},
    };
}
