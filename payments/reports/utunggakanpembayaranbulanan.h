#pragma once
// "Tunggakan Pembayaran Bulanan": What each student of a class still owes on a monthly type in one month.
#include "payments/reports/classreport.h"

class Tftunggakanbulanan : public KindReportWindow {
    Q_OBJECT
public:
    explicit Tftunggakanbulanan(const WindowContext &context, QWidget *parent = nullptr);
};
