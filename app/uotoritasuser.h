#pragma once
// "Otoritas User": the session school's operator accounts (page 0, a
// master-data list) and, per account, the menu rights that login applies
// (page 1, "Hak Akses"). Passwords are stored only as salted hashes and the
// password box is never filled from the database. The rights rows are made
// from the menu definition the first time an account's rights are opened.
#include "kit/masterdata.h"

class QLineEdit;
class QStackedWidget;

class Tfotoritasuser : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfotoritasuser(QWidget *parent = nullptr);

    void btnmenuClick();
    // A "Hak Akses" box of the rights grid was ticked or unticked.
    void cxGrid1DBTableView1EditChanged(int row, const QString &field);
    void RzBitBtn1Click();

    QStackedWidget *RzPageControl1;
    QLineEdit *cxDBTextEdit1;   // user name
    QLineEdit *cxDBTextEdit2;   // name
    QLineEdit *cxTextEdit1;     // password, masked
    QPushButton *btnmenu;
    QLineEdit *cxDBTextEdit3;   // the chosen user's name on the rights page
    DBGridEh *cxGrid1;
    QPushButton *RzBitBtn1;
    Dataset *UniQuery2;
    DataSource *UniDataSource2;

protected:
    QList<ListQuery> listQueries() const override;
    bool confirmDelete() override;
    void beforePost() override;
    void editingStarted() override;

private:
    QWidget *buildRightsPage();
    bool isDefaultAdministrator(qint64 user) const;
    void loadRights(qint64 user);
    void generateRights(qint64 user);
    void setRight(int row, bool visible);
};
