#include "app/ulogin.h"

#include "app/loginrights.h"
#include "app/umain.h"
#include "data/connection.h"
#include "data/fmodul.h"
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
    cxLookupComboBox1 = new LookupBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setDataSource(main->sharedLists()->source(SharedList::Years),
                                     QStringLiteral("thnpelajaran"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cxTextEdit2->setMaxLength(50);
    form->addWidget(new QLabel(QStringLiteral("Thn Pelajaran :")));
    form->addWidget(cxLookupComboBox1);
    form->addWidget(new QLabel(QStringLiteral("User Name :")));
    form->addWidget(cxTextEdit1);
    form->addWidget(new QLabel(QStringLiteral("Password :")));
    form->addWidget(cxTextEdit2);
    layout->addLayout(form);
    layout->addStretch(1);

    auto *bar = new QHBoxLayout;
    RzBitBtn1 = new QPushButton(QStringLiteral("Login"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    btnsimpan = new QPushButton(QStringLiteral("Batal"), this);
    btnsimpan->setObjectName(QStringLiteral("btnsimpan"));
    bar->addStretch(1);
    bar->addWidget(RzBitBtn1);
    bar->addWidget(btnsimpan);
    layout->addLayout(bar);
    RzBitBtn1->setAutoDefault(false);
    btnsimpan->setAutoDefault(false);

    ActivityIndicator1 = new BusyIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    load = new BackgroundLoad(this, ActivityIndicator1);

    connect(cxTextEdit1, &QLineEdit::returnPressed, cxTextEdit2, qOverload<>(&QWidget::setFocus));
    connect(cxTextEdit2, &QLineEdit::returnPressed, this, &Tflogin::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tflogin::RzBitBtn1Click);
    connect(btnsimpan, &QPushButton::clicked, this, &QDialog::reject);
}

void Tflogin::FormShow()
{
    cxTextEdit1->clear();
    cxTextEdit2->clear();
    cxTextEdit1->setFocus();
    vdata();
}

void Tflogin::vdata()
{
    LoadPlan plan;
    m_main->sharedLists()->addTo(plan, SharedList::Years, Session());
    load->start(plan);
}

void Tflogin::RzBitBtn1Click()
{
    if (cxTextEdit1->text().trimmed().isEmpty()) {
        cxTextEdit1->setFocus();
        return;
    }
    if (cxTextEdit2->text().trimmed().isEmpty()) {
        cxTextEdit2->setFocus();
        return;
    }

    // The year and caption change before the credentials are checked.
    // The chosen year; nothing chosen: the list's first row.
    const Dataset *years = m_main->sharedLists()->dataset(SharedList::Years);
    QVariant year = cxLookupComboBox1->keyValue();
    QString yearName = cxLookupComboBox1->currentText();
    if (year.isNull() && !years->isEmpty()) {
        year = years->valueAt(0, QStringLiteral("kode"));
        yearName = years->valueAt(0, QStringLiteral("thnpelajaran")).toString();
    }
    m_main->idthnpelajaran = year.toLongLong();
    m_main->setWindowTitle(QStringLiteral("Sistem Informasi Sekolah ")
                           + m_main->adoidentitas->asString(QStringLiteral("sekolah"))
                           + QStringLiteral(" Thn Pelajaran ") + yearName);

    try {
        QString usr, pwd;
        const qint64 user = LoginRights::findUser(m_main->idsekolah, cxTextEdit1->text(),
                                                  cxTextEdit2->text(), &usr, &pwd);
        if (user < 0) {
            // Never which of the two was wrong.
            Messages::warning(QStringLiteral("User atau Password salah"));
            cxTextEdit2->clear();
            cxTextEdit2->setFocus();
            return;
        }
        m_main->adousr->open(
            QStringLiteral("select kode, kodesekolah, usr, nama from tuser where kode = $1"), {user});
        m_main->idusr = user;
        m_main->loggedIn();
        // Least privilege: start from nothing, then grant.
        m_main->resetScurity();
        if (LoginRights::isDefaultAdministrator(usr, pwd, fmodul->settings)) {
            m_main->UpdateScurity();
        } else {
            const RowSet rows = Connection::instance().query(
                QStringLiteral("select * from tmenu where kodeusr = $1 order by kode"), {user});
            LoginRights::applyMenuRows(m_main->RzGroupBar1, rows);
        }
        accept();
    } catch (const DbError &e) {
        Messages::databaseError(e);
    }
}
