/*
 * An invalid date passes without a question, so this does not check validity; exactly one year
 * either way passes too.
 */
#include "kit/fardate.h"

#include "kit/messages.h"

bool confirmDateNearToday(const QDate &date)
{
    const QDate today = QDate::currentDate();
    if (!date.isValid() || (date >= today.addYears(-1) && date <= today.addYears(1)))
        return true;
    return Messages::ask(QStringLiteral("Tanggal %1 lebih dari satu tahun dari hari ini. Lanjutkan?")
                             .arg(date.toString(QStringLiteral("dd/MM/yyyy"))));
}
