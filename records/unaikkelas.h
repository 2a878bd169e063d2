#pragma once
// "Naik Kelas": moves the ticked students of a class of the session's year
// into a class of another year (promotion) or records them as alumni of a
// year. Every list and write is limited to the session's school; each run is
// one transaction, and a student never gets a second placement in the
// target year.
#include "kit/formdialog.h"
#include <QVariant>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class LookupBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class Tfnaikkelas : public FormDialog {
    Q_OBJECT
public:
    explicit Tfnaikkelas(QWidget *parent = nullptr);
    ~Tfnaikkelas() override;

    void FormShow() override;
    void cxLookupComboBox1PropertiesChange();   // class chosen
    void cxTextEdit1KeyDown();                  // Enter in "Nama"
    void cxCheckBox1PropertiesChange();         // "Pilih Semua"
    void RzBitBtn3Click();                      // "Naik Kelas"
    void RzBitBtn1Click();                      // "Alumni"
    void RzBitBtn4Click();                      // promotion "Ok"
    void RzBitBtn6Click();                      // alumni "Ok"
    void RzBitBtn2Click();                      // "Keluar" of page 1
    void RzBitBtn5Click();                      // "Keluar" of page 2

    // A select-all load or a run is under way; every trigger is disabled.
    bool isBusy() const { return m_busy; }

    Dataset *UniQuery1, *UniQuery2, *UniQuery3, *adothnpelajaran, *adoskelas;
    DataSource *UniDataSource1, *UniDataSource2, *UniDataSource3, *dsthnpelajaran, *dsskelas;
    QStackedWidget *RzPageControl1;
    LookupBox *cxLookupComboBox1, *cxLookupComboBox2, *cxLookupComboBox3, *cxLookupComboBox4;
    QLineEdit *cxTextEdit1;
    QCheckBox *cxCheckBox1;
    DBGridEh *DBGridEh1, *DBGridEh2, *DBGridEh3;
    QPushButton *RzBitBtn1, *RzBitBtn2, *RzBitBtn3, *RzBitBtn4, *RzBitBtn5, *RzBitBtn6, *btnkeluar;
    BusyIndicator *ActivityIndicator1;
    BackgroundLoad *loader;

public slots:
    void reject() override;

private:
    // The class chosen on page 0; null when none.
    QVariant kelas() const;
    // Unprocessed placements of the school and year, with extra conditions
    // on p (placement) and s (student) whose values follow $1 and $2.
    void loadSelection(const QString &where, const QVariantList &values);
    void openTarget(int page, DataSource *ticked);
    // Carries the ticked placements into the year; false when nothing was written.
    bool carry(Dataset *ticked, const QVariant &year, const QVariant &targetClass, bool alumni);
    // After a run: the selection is empty until a class is chosen again.
    void finishRun();
    void setBusy(bool busy);

    bool m_busy = false;
};

// The dialog while the menu shows it.
extern Tfnaikkelas *fnaikkelas;
