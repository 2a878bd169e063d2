#pragma once
// "Setor ke Bendahara": the logged-in cashier hands money collected for one
// payment type over to the treasurer, booked under a bookkeeping type. The
// window shows what is left to hand over of the chosen type; "Setor" writes
// one deposit row of the treasurer's book through CashBookStore, which
// checks the amount against the figures as they are then. One window at a
// time: the menu brings an open one forward.
#include "cashbook/cashform.h"
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class LookupBox;
class OneShotAction;

class Tfsetorbendahara : public FormDialog {
    Q_OBJECT
public:
    explicit Tfsetorbendahara(const WindowContext &context, QWidget *parent = nullptr);
    ~Tfsetorbendahara() override;

    // The open window brought forward, or a new one.
    static Tfsetorbendahara *open(const WindowContext &context);

    bool deposit();        // "Setor"; true when written
    void showAvailable();  // the chosen source type's amount left
    BackgroundLoad *backgroundLoad() const { return loader; }

protected:
    void FormShow() override;

private:
    void dateChanged();
    void showReference();
    // After a deposit stored: the figures read again, the amount emptied.
    void deposited();
    QString refusal() const;

    QDateEdit *dateEdit;              // cxDateEdit1
    QLineEdit *referenceEdit;         // cxTextEdit1
    LookupBox *sourceBox;             // cxLookupComboBox1
    LookupBox *targetBox;             // cxLookupComboBox2
    MoneyEdit *availableEdit;         // cxCurrencyEdit1
    QPlainTextEdit *descriptionEdit;  // cxMemo1
    MoneyEdit *amountEdit;            // cxCurrencyEdit2
    QPushButton *depositButton;       // RzBitBtn2
    QPushButton *closeButton;         // btnkeluar
    OneShotAction *depositAction;     // the press of "Setor", off after a deposit until the
                                      // amount is edited or a type chosen
    Dataset *sources;                 // adokeuangandari
    Dataset *targets;                 // adokeuanganke
    BusyIndicator *busyIndicator;
    BackgroundLoad *loader;

    WindowContext m_context;
    DataSource *m_sourceSource;
    DataSource *m_targetSource;
};
