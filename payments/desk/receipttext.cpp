/*
 * Builds the message as a list of text lines joined only at the end, so an empty entry becomes a
 * blank line and no line feed trails the text.
 */
#include "payments/desk/receipttext.h"

#include <QLocale>
#include <QStringList>

QString receiptWhatsAppText(const ReceiptMessage &m)
{
    QStringList out;
    out << QStringLiteral("*") + m.sekolah + QStringLiteral("*")
        << QString()
        << QStringLiteral("Transaksi Pembayaran Ananda :")
        << QStringLiteral("*No. Induk : ") + m.noinduk + QStringLiteral("*")
        << QStringLiteral("*Nama      : ") + m.nama + QStringLiteral("*")
        << QStringLiteral("*Kelas     : ") + m.skelas + QStringLiteral("*")
        << QString()
        << QStringLiteral("Dengan Rincian Sebagai Berikut :");
    // Each fee gives one line, such as "SPP Juli Sebesar Rp. 150.000" under id_ID; with no fees
    // the heading is followed straight by the total's block.
    for (const ReceiptMessageLine &line : m.lines)
        out << line.ket1 + QStringLiteral(" Sebesar Rp. ") + line.debet.format();
    // The total is printed as given, not summed from the lines.
    out << QString()
        << QStringLiteral("Dengan Total : Rp. ") + m.total.format()
        << QString()
        << QStringLiteral("Telah Kami Terima")
        << QString()
        << m.kota + QStringLiteral(", ") + QLocale().toString(m.today, QStringLiteral("dd MMMM yyyy"))
        << QStringLiteral("Hormat Kami,")
        << QString()
        << QStringLiteral("*_Bagian Keuangan_*")
        << QString()
        << QStringLiteral("Info Lebih Lanjut, Hubungi : ") + m.sekolah + QStringLiteral("No. Telp ") + m.telp;
    return out.join(QLatin1Char('\n'));
}
