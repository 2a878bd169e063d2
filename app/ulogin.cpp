#include "app/ulogin.h"

#include "app/loginrights.h"
#include "app/umain.h"
#include "data/connection.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"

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
    cxLookupComboBox1->setDataSource(fmodul->dsthnpelajaran, QStringLiteral("thnpelajaran"));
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
    load->start(LoadPlan().query(fmodul->dsthnpelajaran,
        QStringLiteral("select kode, thnpelajaran from tmthnpelajaran order by kode")));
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
    Dataset *years = fmodul->adothnpelajaran;
    if (years->currentRow() < 0 && !years->isEmpty())
        years->setCurrentRow(0);
    m_main->idthnpelajaran = years->asInt(QStringLiteral("kode"));
    m_main->setWindowTitle(QStringLiteral("Sistem Informasi Sekolah ")
                           + m_main->adoidentitas->asString(QStringLiteral("sekolah"))
                           + QStringLiteral(" Thn Pelajaran ")
                           + years->asString(QStringLiteral("thnpelajaran")));

    try {
        QString usr, pwd;
        const qint64 user = LoginRights::findUser(m_main->idsekolah, cxTextEdit1->text(),
                                                  cxTextEdit2->text(), &usr, &pwd);
        if (user < 0)
            return;   // a wrong name or password changes nothing and says nothing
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
        Messages::generalError(e.message());
    }
}
