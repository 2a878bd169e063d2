#pragma once
// "Rekap Pembayaran Per Item": What each student of a class paid on one item of a per-item type, installment by installment.
#include "payments/reports/classreport.h"

class Tfrekapperitem : public KindReportWindow {
    Q_OBJECT
public:
    explicit Tfrekapperitem(const WindowContext &context, QWidget *parent = nullptr);
};
