#pragma once
// "Input Data Siswa": adds a student with a placement in the session's year,
// or changes a student and this year's placement. The opener sets isinsert
// (and when editing kodeperiode, kodesiswa and the barcode box), shows it
// modally and reloads its list on OK.
#include "kit/formdialog.h"
#include <QByteArray>
#include <QVariant>

class BusyIndicator;
class DataSource;
class Dataset;
class LookupBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tfinputsiswa : public FormDialog {
    Q_OBJECT
public:
    explicit Tfinputsiswa(QWidget *parent = nullptr);

    bool isinsert = true;
    qint64 kodeperiode = 0;
    qint64 kodesiswa = 0;

    void FormShow() override;
    void RzBitBtn1Click();   // "Photo"
    void btnsimpanClick();
    // Loads a picture into the photo area; written only by "Simpan".
    bool loadPhoto(const QString &path);
    // The photo as it will be stored (the new one, else the stored one).
    QByteArray photo() const;

    Dataset *adosiswa, *adoperiode, *adocek;
    DataSource *dssiswa, *dsperiode;
    QLineEdit *cxTextEdit1;
    QLabel *cxImage1;
    QPushButton *RzBitBtn1;
    QLineEdit *cxDBTextEdit1, *cxDBTextEdit2, *cxDBTextEdit3, *cxDBTextEdit4, *cxDBTextEdit5,
        *cxDBTextEdit6;
    QDateEdit *cxDBDateEdit1;
    QPlainTextEdit *cxDBMemo1;
    LookupBox *cxDBLookupComboBox1, *cxDBLookupComboBox2;
    QPushButton *btnsimpan, *btnbatal;
    BusyIndicator *ActivityIndicator1;

private:
    // Opens the rows to write: empty new rows, or the stored ones in edit mode.
    void prepareRows();
    void fillControls();
    void showPhoto(const QByteArray &png);
    // Copies what the boxes changed into the rows.
    void takeControls();
    // Another student of the school with this barcode, as "name (number)".
    QString barcodeOwner(const QString &barcode);
    void save();

    QByteArray m_newPhoto;
    QVariant m_shownGender, m_shownClass;   // what the lookup boxes showed on opening
};
