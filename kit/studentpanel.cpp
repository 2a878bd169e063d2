#include "kit/studentpanel.h"

#include "kit/buttons.h"
#include "kit/photoview.h"
#include "kit/studentpicker.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *readOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

StudentPanel::StudentPanel(const WindowContext &context, const QString &pickerClass, QWidget *parent)
    : QWidget(parent), m_context(context), m_pickerClass(pickerClass)
{
    barcodeEdit = new QLineEdit(this);
    barcodeEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    barcodeEdit->setFixedWidth(103);
    connect(barcodeEdit, &QLineEdit::returnPressed, this,
            [this] { emit barcodeEntered(barcodeEdit->text()); });
    pickButton = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("..."), this);
    pickButton->setToolTip(QStringLiteral("Daftar Siswa"));
    pickButton->setAutoDefault(false);
    connect(pickButton, &QPushButton::clicked, this, &StudentPanel::pick);

    photoView = new QLabel(this);
    photoView->setObjectName(QStringLiteral("cxImage1"));
    photoView->setFixedSize(120, 150);
    photoView->setAlignment(Qt::AlignCenter);
    photoView->setFrameShape(QFrame::Box);

    studentNumberEdit = readOnlyBox(QStringLiteral("noinduk"), this);
    nisnEdit = readOnlyBox(QStringLiteral("nisn"), this);
    nameEdit = readOnlyBox(QStringLiteral("nama"), this);
    classEdit = readOnlyBox(QStringLiteral("skelas"), this);
    guardianPhoneEdit = readOnlyBox(QStringLiteral("nohp_wali"), this);
    addressEdit = new QPlainTextEdit(this);
    addressEdit->setObjectName(QStringLiteral("alamat"));
    addressEdit->setReadOnly(true);
    addressEdit->setFixedHeight(48);

    auto *scan = new QHBoxLayout;
    scan->addWidget(barcodeEdit);
    scan->addWidget(pickButton);
    scan->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(scan);
    left->addWidget(photoView);
    left->addStretch();
    auto *details = new QFormLayout;
    details->addRow(QStringLiteral("No Induk"), studentNumberEdit);
    details->addRow(QStringLiteral("NISN"), nisnEdit);
    details->addRow(QStringLiteral("Nama"), nameEdit);
    details->addRow(QStringLiteral("Kelas"), classEdit);
    details->addRow(QStringLiteral("No. HP/WA Wali"), guardianPhoneEdit);
    details->addRow(QStringLiteral("Alamat"), addressEdit);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(details, 1);
}

void StudentPanel::show(const std::optional<StudentRow> &student)
{
    m_student = student;
    const QVariantMap row = student ? student->row : QVariantMap();
    const auto text = [&row](const char *field) { return row.value(QLatin1String(field)).toString(); };
    studentNumberEdit->setText(text("noinduk"));
    nisnEdit->setText(text("nisn"));
    nameEdit->setText(text("nama"));
    classEdit->setText(text("skelas"));
    guardianPhoneEdit->setText(text("nohp_wali"));
    addressEdit->setPlainText(text("alamat"));
    showPhoto(photoView, row.value(QStringLiteral("foto")).toByteArray());
}

void StudentPanel::clear()
{
    barcodeEdit->clear();
    show(std::nullopt);
}

void StudentPanel::pick()
{
    const std::optional<StudentRow> picked = StudentPicker::pick(m_context, m_pickerClass, window());
    if (!picked)
        return;
    barcodeEdit->setText(picked->barcode());
    emit barcodeEntered(picked->barcode());
}
