#pragma once
// "Filter" of the savings report: one class, given back as a value.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

class LookupBox;
class QPushButton;

class Tffilter_laporantabungan : public FormDialog {
    Q_OBJECT
public:
    explicit Tffilter_laporantabungan(const WindowContext &context, QWidget *parent = nullptr);

    // The class chosen when "Ok" closed the dialog (tskelas kode).
    QVariant chosenClass() const { return m_chosen; }
    // "Ok": closes only with a class chosen.
    void choose();

protected:
    void FormShow() override;

private:
    LookupBox *classBox;       // cxLookupComboBox1
    QPushButton *okButton;     // RzBitBtn3
    QPushButton *closeButton;  // btnkeluar
    WindowContext m_context;
    QVariant m_chosen;
};
