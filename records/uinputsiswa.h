#pragma once
// "Input Data Siswa": adds a student with a placement in the session's year,
// or, after edit(), changes a student and this year's placement. Only what
// the boxes changed is written, through StudentStore. The register shows it
// modally and reloads its list on OK.
#include "kit/formbinder.h"
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

#include <QByteArray>

class BusyIndicator;
class DateBox;
class LookupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tfinputsiswa : public FormDialog {
    Q_OBJECT
public:
    explicit Tfinputsiswa(const WindowContext &context, QWidget *parent = nullptr);

    // Changes this student and placement instead of adding; before showing.
    void edit(qint64 placement, qint64 student);
    bool isAdding() const { return m_student == 0; }

    void choosePhoto();   // "Foto"
    void save();          // "Simpan"
    // Loads a picture into the photo area; written only by "Simpan".
    bool loadPhoto(const QString &path);
    // The photo as it will be stored (the new one, else the stored one).
    QByteArray photo() const;

protected:
    void FormShow() override;

private:
    void showPhoto(const QByteArray &picture);
    // A birth date far in the past or in the future, kept only when confirmed.
    bool birthDateConfirmed(const QVariantMap &changes);

    QLineEdit *barcodeEdit;        // cxTextEdit1
    QLabel *photoView;             // cxImage1
    QPushButton *photoButton;      // RzBitBtn1
    QLineEdit *numberEdit;         // cxDBTextEdit1
    QLineEdit *nisnEdit;           // cxDBTextEdit2
    QLineEdit *nameEdit;           // cxDBTextEdit3
    QLineEdit *birthPlaceEdit;     // cxDBTextEdit4
    DateBox *birthDateEdit;        // cxDBDateEdit1
    QPlainTextEdit *addressEdit;   // cxDBMemo1
    LookupBox *genderBox;          // cxDBLookupComboBox1
    LookupBox *classBox;           // cxDBLookupComboBox2
    QLineEdit *guardianEdit;       // cxDBTextEdit5
    QLineEdit *guardianPhoneEdit;  // cxDBTextEdit6
    QPushButton *saveButton, *cancelButton;
    BusyIndicator *busyIndicator;

    WindowContext m_context;
    FormBinder m_binder;
    qint64 m_student = 0;
    qint64 m_placement = 0;
    QByteArray m_storedPhoto;
    QByteArray m_newPhoto;
};
