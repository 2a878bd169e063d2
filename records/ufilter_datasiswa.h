#pragma once
// "Filter" of the student register: one class of the school (or the shared
// row with key 1), from a class list of its own. The register reads the
// choice with chosenClass() after "Ok".
#include "kit/classfilterdialog.h"

class Tffilter_datasiswa : public ClassFilterDialog {
    Q_OBJECT
public:
    explicit Tffilter_datasiswa(const WindowContext &context, QWidget *parent = nullptr);

    // The class chosen; without a choice the first class listed.
    QVariant chosenClass() const;

protected:
    // Loads the classes: the school's and the row with key 1.
    void FormShow() override;
};
