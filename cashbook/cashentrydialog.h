#pragma once
// The entry dialog of the cash lists: date, the reference number the system
// gives, on the school's book a type and an item, a description and the
// amount; "Post" saves through CashBookStore, "Batal" discards.
//
// A new entry shows the number proposed for its day and gets the number
// free when it is saved; a changed entry keeps its stored number whatever
// its date becomes.
#include "cashbook/cashbookstore.h"
#include "cashbook/cashform.h"
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

class Dataset;
class DataSource;
class LookupBox;
class OneShotAction;

struct CashEntrySpec {
    QString className;
    QString caption;
    QSize clientSize;
    CashKind kind;
};

class CashEntryDialog : public FormDialog {
    Q_OBJECT
public:
    CashEntryDialog(const CashEntrySpec &spec, const WindowContext &context, QWidget *parent);

    // A new entry of today.
    void prepareNew();
    // The stored entry; false when the school has no such entry of this kind.
    bool prepareChange(qint64 kode);
    // "Post": checks, saves and closes with OK; the dialog stays open on a
    // refusal or an error. True when saved. The button posts once per press.
    bool post();

    CashEntry entry() const;
    bool isInsert() const { return m_kode == 0; }
    qint64 savedKode() const { return m_saved; }

private:
    void loadTypes();
    void loadItems();
    void dateChanged();
    CashBookStore store() const;

    QDateEdit *dateEdit;              // cxDateEdit1
    QLineEdit *referenceEdit;         // cxTextEdit1
    LookupBox *typeBox = nullptr;     // cxLookupComboBox1, school's book only
    LookupBox *itemBox = nullptr;     // cxLookupComboBox2, school's book only
    QPlainTextEdit *descriptionEdit;  // cxDBMemo1
    MoneyEdit *amountEdit;            // cxDBCurrencyEdit1
    QPushButton *postButton;          // RzBitBtn3
    QPushButton *cancelButton;        // RzBitBtn1
    OneShotAction *postAction;        // the press of "Post"
    Dataset *types = nullptr;         // the type box's list
    Dataset *items = nullptr;         // adouraian

    CashEntrySpec m_spec;
    WindowContext m_context;
    DataSource *m_typeSource = nullptr;
    DataSource *m_itemSource = nullptr;
    qint64 m_kode = 0;  // the entry changed; 0 for a new one
    qint64 m_saved = 0;
};
