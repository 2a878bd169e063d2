/*
 * Shows one student and keeps that student as the window's current one. Enter in the barcode box
 * and a pick both go through entered(), which either looks the barcode up here or hands it to the
 * owner by signal. Either way the result must come back through show(), the one place that sets
 * the current student, the boxes, the photo and the report dataset together. The two box classes
 * only decide how text is displayed and when a tooltip is needed.
 */
#include "kit/studentpanel.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/photoview.h"
#include "kit/queryhelpers.h"
#include "kit/studentpicker.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// A read-only box of the panel: shows its text from the start (setText
// leaves the cursor, and so the view, at its end), and the whole text as its
// tooltip while the box is too narrow for it.
class FieldBox : public QLineEdit {
public:
    explicit FieldBox(QWidget *parent) : QLineEdit(parent)
    {
        setReadOnly(true);
        // home(false) moves the cursor to the start without selecting text.
        connect(this, &QLineEdit::textChanged, this, [this] {
            home(false);
            updateTip();
        });
    }

protected:
    // A text that fits at one width may be cut at another, so the tooltip is decided again after
    // each resize.
    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        updateTip();
    }

private:
    // As QLineEdit lays its text out: the contents less the text margins and
    // its own margin of 2 on each side.
    bool cut() const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                                   .marginsRemoved(textMargins());
        // With contents 100 wide, 96 remain for the text: one of 95 fits (95 + 1 is not above 96),
        // one of 96 counts as cut.
        return fontMetrics().horizontalAdvance(text()) + 1 > contents.width() - 2 * 2;
    }
    void updateTip() { setToolTip(cut() ? text() : QString()); }
};

// The address: two lines of its font high, whatever the font; read-only;
// the whole address as its tooltip when it takes more lines than that.
class AddressBox : public QPlainTextEdit {
public:
    explicit AddressBox(QWidget *parent) : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The scroll ranges follow the layout and can change without any change of text, for
        // instance when the panel gets narrower.
        for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()})
            connect(bar, &QScrollBar::rangeChanged, this, [this] { updateTip(); });
        // A new address with as many lines as the last leaves the ranges alone, so the tooltip
        // would keep the old text without this.
        connect(this, &QPlainTextEdit::textChanged, this, [this] { updateTip(); });
    }

    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), twoLines()}; }
    QSize minimumSizeHint() const override { return {QPlainTextEdit::minimumSizeHint().width(), twoLines()}; }

private:
    int twoLines() const
    {
        // The frame and the document margin count at top and bottom. With a frame of 1, a margin
        // of 4 and a line spacing of 16 the sum is 32 + 10 + 2 = 44, so the minimum of 48 holds; a
        // spacing of 20 gives 52.
        const int margins = 2 * (frameWidth() + qCeil(document()->documentMargin()));
        return qMax(48, 2 * fontMetrics().lineSpacing() + margins + 2);
    }
    void updateTip()
    {
        const bool cut = verticalScrollBar()->maximum() > 0 || horizontalScrollBar()->maximum() > 0;
        setToolTip(cut ? toPlainText() : QString());
    }
};

} // namespace

RowSet rowSetOf(const QVariantMap &row)
{
    RowSet rows;
    // No student gives a set without columns or rows, not one blank row.
    if (row.isEmpty())
        return rows;
    QVector<QVariant> values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // Each column takes the type of its value, as the map holds no declared types. Columns
        // come out in the map's key order, not in that of the select.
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
    m_data = new Dataset(QStringLiteral("adosiswalookup"), this);

    barcodeEdit = new QLineEdit(this);
    barcodeEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    barcodeEdit->setFixedWidth(103);
    pickButton = newButton(pickButtonName, QStringLiteral("..."), this);
    pickButton->setToolTip(QStringLiteral("Daftar Siswa"));
    // In a dialog, Enter in a line edit also presses an auto-default button, so Enter in the
    // barcode box could open the picker too.
    pickButton->setAutoDefault(false);
    // As narrow as its "...", leaving the width to the student's data.
    pickButton->setFixedWidth(pickButton->fontMetrics().horizontalAdvance(pickButton->text()) + 24);
    photoView = new QLabel(this);
    photoView->setObjectName(QStringLiteral("cxImage1"));
    photoView->setFixedSize(110, 130);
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
    addressEdit = new AddressBox(this);
    addressEdit->setObjectName(QStringLiteral("alamat"));
    form->addRow(QStringLiteral("Alamat"), addressEdit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(form, 1);

    connect(barcodeEdit, &QLineEdit::returnPressed, this, [this] { entered(barcodeEdit->text()); });
    connect(pickButton, &QPushButton::clicked, this, [this] { pick(); });
}

QLineEdit *StudentPanel::addField(QFormLayout *form, const QString &caption, const QString &name)
{
    auto *box = new FieldBox(this);
    box->setObjectName(name);
    form->addRow(caption, box);
    return box;
}

// find() can throw DbError, which must not escape from a slot into Qt's event loop, hence
// guarded(). With the lookup left to the owner, nothing is shown until the owner calls show().
void StudentPanel::entered(const QString &barcode)
{
    if (m_lookupByOwner)
        emit barcodeEntered(barcode);
    else
        guarded([&] { find(barcode); });
}

// If the query throws, show() is not reached and the former student stays current.
void StudentPanel::find(const QString &barcode)
{
    show(findStudentByBarcode(m_context.connection(), m_context.session, barcode));
}

// Only the barcode of the picked row is used; the student is then read again as after Enter. The
// picker's select has other columns than show() reads, such as photo instead of foto. True means
// that a row was picked, not that the lookup found it.
bool StudentPanel::pick()
{
    const std::optional<StudentRow> picked = StudentPicker::pick(m_context, m_pickerName, window());
    if (!picked)
        return false;
    barcodeEdit->setText(picked->barcode());
    entered(picked->barcode());
    return true;
}

void StudentPanel::show(const std::optional<StudentRow> &student)
{
    m_current = student;
    // Without a student the map is empty, and each missing key reads as empty text, which blanks
    // the boxes. The barcode box is left as it is.
    const QVariantMap row = student ? student->row : QVariantMap();
    studentNumberEdit->setText(row.value(QStringLiteral("noinduk")).toString());
    nisnEdit->setText(row.value(QStringLiteral("nisn")).toString());
    nameEdit->setText(row.value(QStringLiteral("nama")).toString());
    classEdit->setText(row.value(QStringLiteral("skelas")).toString());
    guardianPhoneEdit->setText(row.value(QStringLiteral("nohp_wali")).toString());
    addressEdit->setPlainText(row.value(QStringLiteral("alamat")).toString());
    showPhoto(photoView, row.value(QStringLiteral("foto")).toByteArray());
    m_data->setRows(rowSetOf(row));
    // Emitted last, so that slots find current(), the boxes and studentData() already in
    // agreement. It also comes when the same student is shown again.
    emit studentChanged();
}

void StudentPanel::clear()
{
    barcodeEdit->clear();
    show(std::nullopt);
}
