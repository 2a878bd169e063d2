#pragma once
// "Master Uraian Pembayaran": the session school's payment items (not its
// bookkeeping items).
#include "kit/masterdata.h"

class Tfmuraianpembayaran : public NameListWindow {
    Q_OBJECT
public:
    explicit Tfmuraianpembayaran(const WindowContext &context, QWidget *parent = nullptr);
};
