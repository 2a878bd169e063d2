#pragma once
// "Jurusan/Prodi": the majors of the session school.
#include "kit/masterdata.h"

class Tfmjurusan : public NameListWindow {
    Q_OBJECT
public:
    explicit Tfmjurusan(const WindowContext &context, QWidget *parent = nullptr);
};
