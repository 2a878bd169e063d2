#pragma once
// "Master Thn Pelajaran": the academic years, which all schools share. The
// year with key 0 is never listed, and no year is ever deleted here.
#include "kit/masterdata.h"

class Tfmthnpelajaran : public NameListWindow {
    Q_OBJECT
public:
    explicit Tfmthnpelajaran(const WindowContext &context, QWidget *parent = nullptr);

protected:
    bool confirmDelete() override;
};
