#pragma once
// "Master Uraian Pembukuan": the school's bookkeeping items.
#include "cashbook/bookkeepinglist.h"

class Tfmuraianpembukuan : public BookkeepingNameList {
    Q_OBJECT
public:
    explicit Tfmuraianpembukuan(const WindowContext &context, QWidget *parent = nullptr);
};
