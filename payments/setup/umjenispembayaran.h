#pragma once
// "Master Jenis Pembayaran": the session school's payment types (not its
// bookkeeping types), each with its kind chosen by one of four radio
// buttons. A new type is offered the kind last shown or chosen; a type shown
// with no kind keeps none unless one is chosen.
#include "kit/masterdata.h"

#include <QList>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

class Tfmjenispembayaran : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfmjenispembayaran(const WindowContext &context, QWidget *parent = nullptr);

    QLineEdit *nameEdit;   // cxDBTextEdit1
    QRadioButton *monthlyButton, *installmentButton, *perItemButton, *voluntaryButton;

protected:
    ListQuery listQuery() const override;
    void editingStarted() override;
    bool writeRow(const QVariant &kode, const QVariantMap &values) override;

private:
    void showKind(const QList<bool> &flags);

    QButtonGroup *m_kinds;
    QList<QRadioButton *> m_kindButtons;   // in the order of the flag columns
};
