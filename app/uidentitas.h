#pragma once
// "Profile Sekolah": the session school's name, address, principal,
// treasurer and logo, which every report prints in its letterhead. The row
// is loaded and saved in the background; after a save the program's
// letterhead row is refreshed. The logo is stored as PNG.
#include "kit/formbinder.h"
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

#include <QByteArray>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tfidentitas : public FormDialog {
    Q_OBJECT
public:
    explicit Tfidentitas(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;
    void chooseLogo();   // "Logo"
    void post();         // "Post"

    // The picture "Post" stores, as PNG bytes (empty: no logo).
    QByteArray shownLogo() const { return m_logo; }
    BackgroundLoad *backgroundLoad() const { return m_load; }
    // The school row has loaded and the boxes may be edited.
    bool isEditable() const { return m_loaded; }

private:
    Dataset *schoolRow;              // UniQuery1
    DataSource *schoolRowSource;     // UniDataSource1
    QLineEdit *schoolNumberEdit;     // nis
    QLineEdit *schoolNameEdit;       // sekolah
    QPlainTextEdit *addressMemo;     // alamat
    QLineEdit *townEdit;             // kota
    QLineEdit *phoneEdit;            // telp
    QLineEdit *emailEdit;            // email
    QLineEdit *principalIdEdit;      // nip
    QLineEdit *principalEdit;        // kepsekolah
    QLineEdit *treasurerEdit;        // bendahara
    QLabel *logoView;                // the logo the user sees and changes
    QLabel *storedLogoView;          // the stored logo
    QPushButton *logoButton, *postButton, *closeButton;
    BusyIndicator *busyIndicator;

    QLineEdit *newBox(const QString &name, const QString &field);
    void showRow();
    void showLogo(const QByteArray &bytes);

    WindowContext m_context;
    FormBinder m_binder;
    QByteArray m_logo;
    BackgroundLoad *m_load;
    bool m_loaded = false;
};
