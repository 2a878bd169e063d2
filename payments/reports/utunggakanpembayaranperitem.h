#pragma once
// "Tunggakan Pembayaran Peritem": What each student of a class still owes on one item of a per-item type.
#include "payments/reports/classreport.h"

class Tftunggakanperitem : public KindReportWindow {
    Q_OBJECT
public:
    explicit Tftunggakanperitem(const WindowContext &context, QWidget *parent = nullptr);
};
