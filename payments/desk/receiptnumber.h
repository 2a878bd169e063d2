#pragma once
// A receipt's number (nota) and the ids of its lines (idtransaksi), made in
// one place because both are stored and both spell the same parts: the day
// as "ddMMyy", the year's key, the placement with at least four digits and
// the counter "Ke", without separators. The number leads with the school;
// a line id leaves it out and ends with the line's installment.
//
//   const ReceiptNumber number(school, date, year, placement, counter);
//   number.nota();          // "3" "140324" "5" "0012" "2"
//   number.lineId(1);       //     "140324" "5" "0012" "2" "1"
#include <QDate>
#include <QString>

class ReceiptNumber {
public:
    ReceiptNumber(qint64 school, const QDate &date, qint64 year, qint64 placement, qint64 counter);

    QString nota() const;
    // idtransaksi of a line of this receipt with angsuranke `installment`.
    QString lineId(qint64 installment) const;

private:
    qint64 m_school;
    QString m_dayYearPlacementCounter;
};
