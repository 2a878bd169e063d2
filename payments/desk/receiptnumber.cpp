/*
 * Builds the shared tail of the nota and the line ids once, in the constructor, so both spell it
 * alike.
 */
#include "payments/desk/receiptnumber.h"

// The placement is padded to four digits, never cut: 12 gives "0012", 12345 stays whole.
ReceiptNumber::ReceiptNumber(qint64 school, const QDate &date, qint64 year, qint64 placement,
                             qint64 counter)
    : m_school(school),
      m_dayYearPlacementCounter(date.toString(QStringLiteral("ddMMyy")) + QString::number(year)
                                + QStringLiteral("%1").arg(placement, 4, 10, QLatin1Char('0'))
                                + QString::number(counter))
{
}

QString ReceiptNumber::nota() const
{
    return QString::number(m_school) + m_dayYearPlacementCounter;
}

QString ReceiptNumber::lineId(qint64 installment) const
{
    return m_dayYearPlacementCounter + QString::number(installment);
}
