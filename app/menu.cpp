/*
 * Builds the fixed table of the navigation menu. Most groups go through a helper that numbers the
 * click handlers by item position; the System group is written out because its handlers have names
 * of their own. The table is made once and shared by reference.
 */
#include "app/menu.h"

namespace {

// Turns pairs of caption and window class into a full group definition, deriving each handler name
// from the group's name and the item's index.
MenuGroupDef group(const QString &name, const QString &caption,
                   const QVector<std::pair<QString, QString>> &items)
{
    MenuGroupDef g{name, caption, {}};
    // The index counts from 0: in RzGroup3 "Kelas" becomes RzGroup3Items0Click and "Data Siswa",
    // the fifth pair, RzGroup3Items4Click. Inserting or moving a pair therefore renames the
    // handlers of the items after it.
    for (int i = 0; i < items.size(); ++i)
        g.items.append({items[i].first, QStringLiteral("%1Items%2Click").arg(name).arg(i),
                        items[i].second});
    return g;
}

} // namespace

const QVector<MenuGroupDef> &menuDefinition()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Group names have gaps (RzGroup7 is followed by RzGroup9, then RzGroup14), so a
    // name cannot be worked out from a group's place in the list. "Keluar" has an empty window
    // class because it opens no window.
    static const QVector<MenuGroupDef> menu = {
        {QStringLiteral("RzGroup1"), QStringLiteral("System"),
         {{QStringLiteral("Login"), QStringLiteral("LoginClick"), QStringLiteral("Tflogin")},
          {QStringLiteral("Keluar"), QStringLiteral("KeluarClick"), QString()}}},
        group(QStringLiteral("RzGroup2"), QStringLiteral("Master"),
              {{"Thn Pelajaran", "Tfmthnpelajaran"}}),
        group(QStringLiteral("RzGroup3"), QStringLiteral("Data Siswa"),
              {{"Kelas", "Tfmkelas"}, {"Jurusan", "Tfmjurusan"}, {"Ruang", "Tfmruang"},
               {"Setting Kelas", "Tfskelas"}, {"Data Siswa", "Tfdatasiswa"},
               {"Import Siswa (.xls)", "Tfimportsiswa"}, {"Data Mutasi Siswa", "Tfmutasisiswa"}}),
        group(QStringLiteral("RzGroup4"), QStringLiteral("Transaksi"),
              {{"Jenis Pembayaran", "Tfmjenispembayaran"},
               {"Uraian Pembayaran", "Tfmuraianpembayaran"},
               {"Setting Pembayaran", "Tfspembayaran"},
               {"Potongan Pembayaran", "Tfspotongansiswa"},
               {"Transaksi Pembayaran", "Tftransaksipembayaran"}}),
        group(QStringLiteral("RzGroup5"), QStringLiteral("Laporan"),
              {{"Laporan Pembayaran", "Tflaporanpembayaran"},
               {"Tagihan Pembayaran Bulanan", "Tftunggakanbulanan"},
               {"Tagihan Pembayaran Angsuran", "Tftunggakanangsuran"},
               {"Tagihan Pembayaran Per Item", "Tftunggakanperitem"},
               {"Rekap Pembayaran Bulanan", "Tfrekapbulanan"},
               {"Rekap Pembayaran Angsuran", "Tfrekapangsuran"},
               {"Rekap Pembayaran Per Item", "Tfrekapperitem"},
               {"Tagihan Pembayaran Per Siswa", "Tftagihanpersiswa"}}),
        group(QStringLiteral("RzGroup6"), QStringLiteral("Keuangan"),
              {{"Jenis Pembukuan", "Tfmjenispembukuan"},
               {"Uraian Pembukuan", "Tfmuraianpembukuan"},
               {"Setting Pembukuan", "Tfspembukuan"},
               {"Buku Kas Masuk", "Tfkasmasuk"}, {"Buku Kas Keluar", "Tfkaskeluar"},
               {"Buku Kas", "Tfbukukas"}, {"Setor Ke Bendahara", "Tfsetorbendahara"},
               {"Kas Masuk Bendahara", "Tfkasmasukbendahara"},
               {"Kas Keluar Bendahara", "Tfkaskeluarbendahara"},
               {"Buku Kas Bendahara", "Tfbukukasbendahara"}}),
        group(QStringLiteral("RzGroup7"), QStringLiteral("Tabungan"),
              {{"Tabungan Siswa", "Tftabungansiswa"}, {"Laporan Tabungan", "Tflaporantabungan"},
               {"Rekap Tabungan", "Tfrekaptabungan"}, {"Rekap Saldo", "Tfrekapsaldo"}}),
        group(QStringLiteral("RzGroup9"), QStringLiteral("Admin"),
              {{"Otoritas User", "Tfotoritasuser"}, {"Profile", "Tfidentitas"},
               {"Naik Kelas", "Tfnaikkelas"}}),
        group(QStringLiteral("RzGroup14"), QStringLiteral("Info"), {{"Info", "Tfinfo"}}),
    };
    return menu;
}
