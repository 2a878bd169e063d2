/*
 * Lets the user pick one class from a list and close with accept or reject. The constructor only
 * wires the dataset, its source and the box together; loadClasses() fills them. After that
 * boxClass() reads the choice, while firstClass() reads the list itself, whatever is chosen.
 */
#include "kit/classfilterdialog.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/lookupbox.h"
#include "kit/queryhelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ClassFilterDialog::ClassFilterDialog(const WindowContext &context, const QString &className,
                                     QSize clientSize, QWidget *parent)
    : FormDialog(parent, className, QStringLiteral("Filter"), clientSize), m_context(context)
{
    classes = new Dataset(QStringLiteral("adoskelas"), this);
    m_classSource = new DataSource(classes, QStringLiteral("dsskelas"), this);
    classBox = new LookupBox(this);
    classBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    classBox->setDataSource(m_classSource, QStringLiteral("skelas"));

    okButton = newButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Ok"), this);
    okButton->setDefault(true);
    cancelButton = newButton(QStringLiteral("btnkeluar"), QStringLiteral("Batal"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kelas"), this), 0, 0);
    layout->addWidget(classBox, 1, 0);
    // The empty row 2 takes the spare height and keeps the buttons at the bottom.
    layout->setRowStretch(2, 1);
    layout->addLayout(buttons, 3, 0);
}

void ClassFilterDialog::loadClasses(const QString &sql)
{
    guarded([&] { OpenQuery(m_context.connection(), m_classSource, sql, {m_context.session.school}); });
}

QVariant ClassFilterDialog::boxClass() const
{
    return classBox->keyValue();
}

QVariant ClassFilterDialog::firstClass() const
{
    // Row 0 is read only when there is one; which class that is depends on the order the sql
    // gives.
    return classes->isEmpty() ? QVariant() : classes->valueAt(0, QStringLiteral("kode"));
}
