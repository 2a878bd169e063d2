/*
 * Builds the bill message as a list of text lines, with the school and student first, then one
 * line per unpaid entry, and joins them at the end.
 */
#include "payments/reports/billtext.h"

#include <QStringList>

QString billWhatsAppText(const BillMessage &m)
{
    QStringList out;
    out << QStringLiteral("*") + m.sekolah + QStringLiteral("*")
        << QString()
        << QStringLiteral("Assalamualaikum Wr. Wb.")
        << QString()
        << QStringLiteral("Tagihan pembayaran ananda :")
        << QString()
        << QStringLiteral("Nama : *") + m.nama + QStringLiteral("*")
        << QStringLiteral("Kelas : ") + m.skelas
        << QString();
    // An entry Juli of 250000 reads "*Juli* Rp. 250.000" under the Indonesian locale.
    for (const BillMessageLine &line : m.lines)
        out << QStringLiteral("*") + line.ket + QStringLiteral("* Rp. ") + line.tunggakan.format();
    out << QString()
        << QStringLiteral("Wassalamualaikum Wr. Wb");
    return out.join(QLatin1Char('\n'));
}
