#pragma once
// "Tunggakan Pembayaran Angsuran": What each student of a class still owes on an installment type.
#include "payments/reports/classreport.h"

class Tftunggakanangsuran : public KindReportWindow {
    Q_OBJECT
public:
    explicit Tftunggakanangsuran(const WindowContext &context, QWidget *parent = nullptr);
};
