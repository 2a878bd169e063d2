#pragma once
// "Rekap Pembayaran Angsuran": What each student of a class paid on an installment type, installment by installment.
#include "payments/reports/classreport.h"

class Tfrekapangsuran : public KindReportWindow {
    Q_OBJECT
public:
    explicit Tfrekapangsuran(const WindowContext &context, QWidget *parent = nullptr);
};
