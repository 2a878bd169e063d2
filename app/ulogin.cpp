/*
 * Asks for the academic year, user name and password and passes a successful login on to the main
 * window. FormShow empties the boxes and starts loading the years; logIn then checks the entries
 * and calls Tfmain in order: year, user row, menu rights. The session and the shared year list
 * belong to Tfmain, and this dialog keeps none of the result itself.
 */
#include "app/ulogin.h"

#include "app/loginrights.h"
#include "app/umain.h"
#include "data/connection.h"
#include "kit/buttons.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/sharedlists.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tflogin::Tflogin(Tfmain *main)
    : FormDialog(main, QStringLiteral("Tflogin"), QStringLiteral("Login"), QSize(357, 236)),
      m_main(main)
{

    auto *layout = new QVBoxLayout(this);
    auto *form = new QVBoxLayout;
    yearBox = new LookupBox(this);
    yearBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    yearBox->setDataSource(main->sharedLists()->source(SharedList::Years),
                                     QStringLiteral("thnpelajaran"));
    userEdit = new QLineEdit(this);
    userEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("cxTextEdit2"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(50);
    form->addWidget(new QLabel(QStringLiteral("Thn Pelajaran :")));
    form->addWidget(yearBox);
    form->addWidget(new QLabel(QStringLiteral("User Name :")));
    form->addWidget(userEdit);
    form->addWidget(new QLabel(QStringLiteral("Password :")));
    form->addWidget(passwordEdit);
    layout->addLayout(form);
    layout->addStretch(1);

    auto *bar = new QHBoxLayout;
    loginButton = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Login"), this);
    cancelButton = newButton(QStringLiteral("btnsimpan"), QStringLiteral("Batal"), this);
    bar->addStretch(1);
    bar->addWidget(loginButton);
    bar->addWidget(cancelButton);
    layout->addLayout(bar);
    // Buttons in a QDialog are auto-default, so Return in a text box would also click one of them.
    // Turned off, Return only moves from user name to password and, there, logs in once.
    loginButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    busyIndicator = new BusyIndicator(this);
    load = new BackgroundLoad(this, busyIndicator, main->windowContext().loadConnection());

    connect(userEdit, &QLineEdit::returnPressed, passwordEdit, qOverload<>(&QWidget::setFocus));
    connect(passwordEdit, &QLineEdit::returnPressed, this, &Tflogin::logIn);
    connect(loginButton, &QPushButton::clicked, this, &Tflogin::logIn);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tflogin::FormShow()
{
    userEdit->clear();
    passwordEdit->clear();
    userEdit->setFocus();
    loadYears();
}

// Starts the load without waiting for it, so the list can still be empty when logIn runs; logIn
// allows for that.
void Tflogin::loadYears()
{
    LoadPlan plan;
    m_main->sharedLists()->addTo(plan, SharedList::Years, Session());
    load->start(plan);
}

void Tflogin::logIn()
{
    // Trimming serves only the test for blank input; findUser gets the text exactly as typed.
    if (userEdit->text().trimmed().isEmpty()) {
        userEdit->setFocus();
        return;
    }
    if (passwordEdit->text().trimmed().isEmpty()) {
        passwordEdit->setFocus();
        return;
    }

    // The year and caption change before the credentials are checked.
    // The chosen year; nothing chosen: the list's first row.
    const Dataset *years = m_main->sharedLists()->dataset(SharedList::Years);
    QVariant year = yearBox->keyValue();
    QString yearName = yearBox->currentText();
    // With nothing chosen and a first row of kode 7, year becomes 7 and its name comes from the
    // same row. With an empty list the year stays null and is passed on as 0.
    if (year.isNull() && !years->isEmpty()) {
        year = years->valueAt(0, QStringLiteral("kode"));
        yearName = years->valueAt(0, QStringLiteral("thnpelajaran")).toString();
    }
    m_main->chooseYear(year.toLongLong(), yearName);

    Connection &db = m_main->windowContext().connection();
    try {
        QString usr, pwd;
        // A negative result means no match. On a match usr and pwd are filled for the
        // administrator test further down.
        const qint64 user = LoginRights::findUser(db, m_main->session().school, userEdit->text(),
                                                  passwordEdit->text(), &usr, &pwd);
        if (user < 0) {
            // Never which of the two was wrong.
            Messages::warning(QStringLiteral("User atau Password salah"));
            passwordEdit->clear();
            passwordEdit->setFocus();
            return;
        }
        // The row kept for the session is selected without pwd, so the main window does not hold
        // the password column.
        m_main->loggedIn(db.query(
            QStringLiteral("select kode, kodesekolah, usr, nama from tuser where kode = $1"), {user}));
        // Least privilege: start from nothing, then grant.
        m_main->resetSecurity();
        // The default administrator sees every group without any tmenu rows; other users get only
        // what their own rows grant.
        if (LoginRights::isDefaultAdministrator(usr, pwd, m_main->session().settings)) {
            m_main->showEveryGroup();
        } else {
            const RowSet rows = db.query(
                QStringLiteral("select * from tmenu where kodeusr = $1 order by kode"), {user});
            LoginRights::applyMenuRows(m_main->navigation, rows);
        }
        accept();
    } catch (const DbError &e) {
        // The dialog stays open after a database error, so the user can try again.
        Messages::databaseError(e);
    }
}
