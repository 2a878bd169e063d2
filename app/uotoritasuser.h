#pragma once
// "Otoritas User": the session school's operator accounts (page 0, a
// master-data list) and, per account, the menu rights that login applies
// (page 1, "Hak Akses"). Passwords are stored only as salted hashes and the
// password box is never filled from the database. The rights rows are made
// from the menu definition the first time an account's rights are opened.
// Every write goes through AccountStore.
#include "kit/masterdata.h"

class QLineEdit;
class QStackedWidget;

class Tfotoritasuser : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfotoritasuser(const WindowContext &context, QWidget *parent = nullptr);

    // "Hak Akses": the rights page of the list's current account.
    void openRights();
    // A "Hak Akses" box of the rights grid was ticked or unticked.
    void rightTicked(int row, const QString &field);
    // "Kembali": the account list again.
    void backToAccounts();

    QStackedWidget *pages;        // RzPageControl1
    QLineEdit *userNameEdit;      // cxDBTextEdit1
    QLineEdit *nameEdit;          // cxDBTextEdit2
    QLineEdit *passwordEdit;      // cxTextEdit1, masked
    QPushButton *rightsButton;    // btnmenu
    QLineEdit *rightsUserEdit;    // cxDBTextEdit3: the chosen account's name
    DBGridEh *rightsGrid;         // cxGrid1
    QPushButton *backButton;      // RzBitBtn1
    Dataset *rights;              // UniQuery2
    DataSource *rightsSource;     // UniDataSource2

protected:
    ListQuery listQuery() const override;
    bool confirmDelete() override;
    bool writeRow(const QVariant &kode, const QVariantMap &values) override;
    bool deleteRow(const QVariant &kode) override;
    void editingStarted() override;
    void editingEnded() override;

private:
    QWidget *buildRightsPage();
    bool isDefaultAdministrator(qint64 user) const;
    void loadRights();

    qint64 m_rightsUser = 0;   // whose rights page 1 shows
};
