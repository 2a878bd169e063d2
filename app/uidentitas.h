#pragma once
// "Profile Sekolah": the session school's name, address, principal,
// treasurer and logo, which every report prints in its letterhead. The row
// is loaded and saved in the background; after a save the main window's
// school row (fmain->adoidentitas) is reloaded. The logo is stored as PNG.
#include "kit/formdialog.h"
#include <QByteArray>
#include <QList>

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
    explicit Tfidentitas(QWidget *parent = nullptr);
    ~Tfidentitas() override;

    void FormShow() override;
    void RzBitBtn1Click();   // "Logo"
    void RzBitBtn3Click();   // "Post"
    void btnkeluarClick();

    // The picture "Post" stores, as PNG bytes (empty: no logo).
    QByteArray shownLogo() const { return m_logo; }
    BackgroundLoad *backgroundLoad() const { return m_load; }

    Dataset *UniQuery1;
    DataSource *UniDataSource1;
    QLineEdit *cxDBTextEdit1;   // nis
    QLineEdit *cxDBTextEdit2;   // sekolah
    QPlainTextEdit *cxDBMemo1;  // alamat
    QLineEdit *cxDBTextEdit3;   // kota
    QLineEdit *cxDBTextEdit4;   // telp
    QLineEdit *cxDBTextEdit5;   // email
    QLineEdit *cxDBTextEdit6;   // nip
    QLineEdit *cxDBTextEdit7;   // kepsekolah
    QLineEdit *cxDBTextEdit8;   // bendahara
    QLabel *cxImage1;           // the logo the user sees and changes
    QLabel *cxDBImage1;         // the stored logo
    QPushButton *RzBitBtn1, *RzBitBtn3, *btnkeluar;
    BusyIndicator *ActivityIndicator1;

private:
    struct Bound {
        QWidget *box;
        QString field;
    };
    QLineEdit *newBox(const QString &name, const QString &field, int maxLength);
    void sourceChanged();
    void boxEdited(const QString &field, const QString &text);
    void showLogo(const QByteArray &bytes);
    void showStoredLogo();

    QList<Bound> m_bound;
    QByteArray m_logo;
    BackgroundLoad *m_load;
    bool m_filling = false;
};
