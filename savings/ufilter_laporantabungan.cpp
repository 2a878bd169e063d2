/*
 * Asks for one class and hands its key back to the caller. FormShow() loads the shared class list
 * the box reads from, choose() stores the key and accepts, and the caller reads chosenClass() once
 * the dialog was accepted.
 */
#include "savings/ufilter_laporantabungan.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "kit/buttons.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tffilter_laporantabungan::Tffilter_laporantabungan(const WindowContext &context, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tffilter_laporantabungan"), QStringLiteral("Filter")),
      m_context(context)
{
    classBox = new LookupBox(this);
    classBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    classBox->setDataSource(context.lists->source(SharedList::Classes), QStringLiteral("skelas"));
    okButton = newBarButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Ok"), this);
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Batal"), this);
    connect(okButton, &QPushButton::clicked, this, &Tffilter_laporantabungan::choose);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kelas"), classBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

// A failed load is reported here and does not close the dialog.
void Tffilter_laporantabungan::FormShow()
{
    try {
        m_context.lists->load(m_context.connection(), SharedList::Classes, m_context.session);
    } catch (const DbError &e) {
        Messages::databaseError(e);
    }
}

void Tffilter_laporantabungan::choose()
{
    // Both a visible text and a key are needed; otherwise "Ok" does nothing and the dialog stays
    // open.
    if (classBox->currentText().trimmed().isEmpty() || classBox->keyValue().isNull())
        return;
    // Stored before accept(), since the caller reads it after the dialog ends. "Batal" never gets
    // here, so the value then stays null.
    m_chosen = classBox->keyValue();
    accept();
}
