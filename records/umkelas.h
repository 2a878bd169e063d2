#pragma once
// "Master Kelas": the class levels of the session school.
#include "kit/masterdata.h"

class Tfmkelas : public NameListWindow {
    Q_OBJECT
public:
    explicit Tfmkelas(const WindowContext &context, QWidget *parent = nullptr);
};
