#pragma once
// "Rekap Pembayaran Bulanan": What each student of a class paid on a monthly type, month by month.
#include "payments/reports/classreport.h"

class Tfrekapbulanan : public KindReportWindow {
    Q_OBJECT
public:
    explicit Tfrekapbulanan(const WindowContext &context, QWidget *parent = nullptr);
};
