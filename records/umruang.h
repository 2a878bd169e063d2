#pragma once
// "Master Ruang": the rooms of the session school.
#include "kit/masterdata.h"

class Tfmruang : public NameListWindow {
    Q_OBJECT
public:
    explicit Tfmruang(const WindowContext &context, QWidget *parent = nullptr);
};
