/*
 * Looks up one student and shows the data, photo and printable row for the savings windows. Enter
 * in the barcode box and the picker both end in find(), which passes the lookup result to show().
 * show() is the one place that changes the current student, the boxes, the photo and the report
 * dataset, and it emits studentChanged() last, so a listener sees them all agree. clear() takes
 * the same path with no student, so blanking the panel also notifies listeners.
 */
#include "savings/studentpanel.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "kit/buttons.h"
#include "kit/messages.h"
#include "kit/studentpicker.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Outer size of the photo label, its frame included; show() scales photos to slightly less.
const QSize kPhotoSize(110, 130);
}

// Turns a name-to-value map into a one-row table. Columns and values are appended in the same
// pass, so index n of the row belongs to column n. QVariantMap iterates in key order: {noinduk:
// "12", nama: "Ani"} gives columns nama, noinduk and the row "Ani", "12".
RowSet rowSetOf(const QVariantMap &row)
{
    RowSet rows;
    // An empty map gives no columns and no row, so a report sees an empty dataset and not one
    // blank record.
    if (row.isEmpty())
        return rows;
    QVector<QVariant> values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        rows.columns.append({it.key(), QMetaType::Type(it.value().typeId())});
        values.append(it.value());
    }
    rows.rows.append(values);
    return rows;
}

StudentPanel::StudentPanel(const WindowContext &context, const QString &pickerName,
                           const QString &pickButtonName, QWidget *parent)
    : QWidget(parent), m_context(context), m_pickerName(pickerName)
{
    m_data = new Dataset(QStringLiteral("adosiswa"), this);

    barcodeEdit = new QLineEdit(this);
    barcodeEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    barcodeEdit->setFixedWidth(103);
    pickButton = newButton(pickButtonName, QStringLiteral("..."), this);
    pickButton->setToolTip(QStringLiteral("Daftar Siswa"));
    photoView = new QLabel(this);
    photoView->setObjectName(QStringLiteral("cxImage1"));
    photoView->setFixedSize(kPhotoSize);
    photoView->setAlignment(Qt::AlignCenter);
    photoView->setFrameShape(QFrame::Box);

    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(barcodeEdit);
    barcodeRow->addWidget(pickButton);
    auto *left = new QVBoxLayout;
    left->addLayout(barcodeRow);
    left->addWidget(photoView, 0, Qt::AlignHCenter);
    left->addStretch();

    auto *form = new QFormLayout;
    studentNumberEdit = addField(form, QStringLiteral("No Induk"), QStringLiteral("noinduk"));
    nisnEdit = addField(form, QStringLiteral("NISN"), QStringLiteral("nisn"));
    nameEdit = addField(form, QStringLiteral("Nama"), QStringLiteral("nama"));
    classEdit = addField(form, QStringLiteral("Kelas"), QStringLiteral("skelas"));
    guardianPhoneEdit = addField(form, QStringLiteral("No. HP/WA Wali"), QStringLiteral("nohp_wali"));
    addressEdit = new QPlainTextEdit(this);
    addressEdit->setObjectName(QStringLiteral("alamat"));
    addressEdit->setReadOnly(true);
    addressEdit->setFixedHeight(48);
    form->addRow(QStringLiteral("Alamat"), addressEdit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(form, 1);

    // find() lets DbError through, and Qt does not support exceptions leaving a slot, so it is
    // caught and shown here.
    connect(barcodeEdit, &QLineEdit::returnPressed, this, [this] {
        try {
            find(barcodeEdit->text());
        } catch (const DbError &e) {
            Messages::databaseError(e);
        }
    });
    connect(pickButton, &QPushButton::clicked, this, [this] { pick(); });
}

QLineEdit *StudentPanel::addField(QFormLayout *form, const QString &caption, const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    form->addRow(caption, box);
    return box;
}

// The lookup runs before show() is entered, so when it throws, the panel is left as it was and
// nothing is emitted.
void StudentPanel::find(const QString &barcode)
{
    show(findStudentByBarcode(m_context.connection(), m_context.session, barcode));
}

// True means a student was chosen, even when the lookup that follows failed and was reported.
// Cancelling the picker changes nothing.
bool StudentPanel::pick()
{
    const std::optional<StudentRow> picked = StudentPicker::pick(m_context, m_pickerName, window());
    if (!picked)
        return false;
    // Set before find(), because listeners of studentChanged() may read the barcode box, as the
    // savings statement does for its query.
    barcodeEdit->setText(picked->barcode());
    try {
        find(picked->barcode());
    } catch (const DbError &e) {
        Messages::databaseError(e);
    }
    return true;
}

// Hides QWidget::show() for callers that hold a StudentPanel; the widget itself is shown with its
// parent or through QWidget::show().
void StudentPanel::show(const std::optional<StudentRow> &student)
{
    m_current = student;
    // Without a student the map is empty, each value() below is an invalid QVariant and its
    // toString() is empty, so the same lines also blank the boxes.
    const QVariantMap row = student ? student->row : QVariantMap();
    studentNumberEdit->setText(row.value(QStringLiteral("noinduk")).toString());
    nisnEdit->setText(row.value(QStringLiteral("nisn")).toString());
    nameEdit->setText(row.value(QStringLiteral("nama")).toString());
    classEdit->setText(row.value(QStringLiteral("skelas")).toString());
    guardianPhoneEdit->setText(row.value(QStringLiteral("nohp_wali")).toString());
    addressEdit->setPlainText(row.value(QStringLiteral("alamat")).toString());
    QImage image;
    const QByteArray photo = row.value(QStringLiteral("foto")).toByteArray();
    // Missing or undecodable photo bytes leave the label blank. The picture is fitted into 106 x
    // 126, keeping its proportions, so the frame stays clear: 400 x 504 becomes 100 x 126.
    if (!photo.isEmpty() && image.loadFromData(photo))
        photoView->setPixmap(QPixmap::fromImage(image.scaled(
            kPhotoSize - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        photoView->clear();
    // The dataset keeps its identity and only its rows change, so a report bound to studentData()
    // once follows the current student.
    m_data->setRows(rowSetOf(row));
    emit studentChanged();
}

void StudentPanel::clear()
{
    // Emptied first: show() emits studentChanged(), and a listener that reads the box must already
    // find it empty.
    barcodeEdit->clear();
    show(std::nullopt);
}
