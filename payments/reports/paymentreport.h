#pragma once
// "Laporan Pembayaran": the payment lines of the school between two dates,
// narrowed by type, cashier and channel (a blank box means all of them), or
// by class through "Filter"; printed as "LAPORAN PEMBAYARAN" signed by the
// chosen cashier, else by the user logged in.
#include "kit/classfilterdialog.h"
#include "kit/listwindow.h"

#include <QVariant>

class DataSource;
class Dataset;
class LookupBox;
class QPushButton;

// "Filter": one class of the school, from a class list of its own.
class Tffilter_laporanpembayaran : public ClassFilterDialog {
    Q_OBJECT
public:
    explicit Tffilter_laporanpembayaran(const WindowContext &context, QWidget *parent = nullptr);

    // The class chosen; null when the box is left blank.
    QVariant chosenClass() const { return boxClass(); }

protected:
    void FormShow() override;
};

class Tflaporanpembayaran : public ListWindow {
    Q_OBJECT
public:
    explicit Tflaporanpembayaran(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;

    DateRange *dates;
    LookupBox *typeBox;      // cxLookupComboBox3
    LookupBox *cashierBox;   // cxLookupComboBox1
    LookupBox *channelBox;   // cxLookupComboBox2
    Dataset *types;          // adojenispembayaran
    Dataset *cashiers;       // adouser
    Dataset *channels;       // adomelalui
    Dataset *signer;         // UniQuery2, printed as frxpetugas
    QPushButton *updateButton;
    QPushButton *filterButton;
    QPushButton *printButton;

    // "Update": the filters as they are, without a class.
    void update();
    // "Filter": the class chosen in the dialog, with the dates and cashier.
    void filterByClass();

protected:
    ListQuery listQuery() const override;

private:
    void loadSigner();
    QVariant m_class;   // the class of the last "Filter"; null after "Update"
};
