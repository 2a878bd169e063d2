#pragma once
// "Filter" of the student register: one class of the school (or the shared
// row with key 1), from a class list of its own. The register reads the
// choice with chosenClass() after "Ok".
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

#include <QVariant>

class DataSource;
class Dataset;
class LookupBox;
class QPushButton;

class Tffilter_datasiswa : public FormDialog {
    Q_OBJECT
public:
    explicit Tffilter_datasiswa(const WindowContext &context, QWidget *parent = nullptr);

    // The class chosen; without a choice the first class listed.
    QVariant chosenClass() const;

protected:
    // Loads the classes: the school's and the row with key 1.
    void FormShow() override;

private:
    Dataset *classes;          // adoskelas
    LookupBox *classBox;       // cxLookupComboBox1
    QPushButton *okButton;     // RzBitBtn3
    QPushButton *cancelButton; // btnkeluar

    WindowContext m_context;
    DataSource *m_classSource;
};
