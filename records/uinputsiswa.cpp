/*
 * An entry form that writes back only the fields the user changed. edit() may first name a student
 * and placement; FormShow() then loads the lists and the stored record and hands it to the binder,
 * which ties each box to a column name. On save() the binder's changes are checked and split: the
 * class goes to the placement, the rest to the student, and the photo, which no bound box holds,
 * is added by hand. A student key of 0 means adding throughout.
 */
#include "records/uinputsiswa.h"

#include "data/connection.h"
#include "kit/buttons.h"
#include "kit/busyindicator.h"
#include "kit/daterange.h"
#include "kit/lookupbox.h"
#include "kit/memoedit.h"
#include "kit/messages.h"
#include "kit/photoview.h"
#include "kit/queryhelpers.h"
#include "kit/savesubject.h"
#include "records/studentstore.h"

#include <QBuffer>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dates of birth before this one are asked about: most likely a typing slip.
const QDate kEarliestLikelyBirth(1950, 1, 1);
const QSize kPhotoSize(150, 190);

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Draws a fixed pattern that does not depend on the student's barcode. Bars and gaps alternate,
// black on even i; each is w = 1 to 3 pixels wide and followed by one blank pixel. For i = 0 both
// conditions hold, so a 3 pixel bar stands at x = 6 and x moves to 10; i = 1 is a gap of 1, and
// the next bar starts at 12. No bar starts beyond 153, so even a wide one ends inside the 160
// pixels.
QPixmap barcodePicture()
{
    QPixmap pix(160, 48);
    pix.fill(Qt::white);
    QPainter p(&pix);
    int x = 6;
    for (int i = 0; x < 154; ++i) {
        const int w = 1 + (i * 7 % 5 == 0) + (i % 3 == 0);
        if (i % 2 == 0)
            p.fillRect(x, 4, w, 40, Qt::black);
        x += w + 1;
    }
    return pix;
}

} // namespace

Tfinputsiswa::Tfinputsiswa(const WindowContext &context, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfinputsiswa"), QStringLiteral("Input Data Siswa"), QSize(561, 489)),
      m_context(context)
{
    auto *barcodeImage = new QLabel(this);
    barcodeImage->setPixmap(barcodePicture());
    barcodeEdit = lineEdit(QStringLiteral("cxTextEdit1"), this);
    photoView = new QLabel(this);
    photoView->setObjectName(QStringLiteral("cxImage1"));
    photoView->setFixedSize(kPhotoSize);
    photoView->setAlignment(Qt::AlignCenter);
    photoView->setFrameShape(QFrame::Box);
    photoButton = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Foto"), this);
    connect(photoButton, &QPushButton::clicked, this, &Tfinputsiswa::choosePhoto);

    numberEdit = lineEdit(QStringLiteral("cxDBTextEdit1"), this);
    nisnEdit = lineEdit(QStringLiteral("cxDBTextEdit2"), this);
    nameEdit = lineEdit(QStringLiteral("cxDBTextEdit3"), this);
    birthPlaceEdit = lineEdit(QStringLiteral("cxDBTextEdit4"), this);
    birthDateEdit = newOptionalDateEdit(QStringLiteral("cxDBDateEdit1"), this);
    addressEdit = new MemoEdit(this);
    addressEdit->setObjectName(QStringLiteral("cxDBMemo1"));
    addressEdit->setFixedHeight(60);
    genderBox = new LookupBox(this);
    genderBox->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    genderBox->setDataSource(m_context.lists->source(SharedList::Genders), QStringLiteral("jeniskel"));
    classBox = new LookupBox(this);
    classBox->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    classBox->setDataSource(m_context.lists->source(SharedList::Classes), QStringLiteral("skelas"));
    guardianEdit = lineEdit(QStringLiteral("cxDBTextEdit5"), this);
    guardianPhoneEdit = lineEdit(QStringLiteral("cxDBTextEdit6"), this);

    // The names are columns of the record and also the keys of the map from changes(); save() and
    // birthDateConfirmed() look up kodeskelas and tgl_lhr by these spellings.
    m_binder.bind(QStringLiteral("barcode"), barcodeEdit);
    m_binder.bind(QStringLiteral("noinduk"), numberEdit);
    m_binder.bind(QStringLiteral("nisn"), nisnEdit);
    m_binder.bind(QStringLiteral("nama"), nameEdit);
    m_binder.bind(QStringLiteral("tmp_lhr"), birthPlaceEdit);
    m_binder.bind(QStringLiteral("tgl_lhr"), birthDateEdit);
    m_binder.bind(QStringLiteral("alamat"), addressEdit);
    m_binder.bind(QStringLiteral("kodejeniskel"), genderBox);
    m_binder.bind(QStringLiteral("kodeskelas"), classBox);
    m_binder.bind(QStringLiteral("wali"), guardianEdit);
    m_binder.bind(QStringLiteral("nohp_wali"), guardianPhoneEdit);
    m_binder.limitToColumns(QStringLiteral("tsiswa"));

    saveButton = newButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"), this);
    cancelButton = newButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"), this);
    setDefaultButton(saveButton);
    connect(saveButton, &QPushButton::clicked, this, &Tfinputsiswa::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(barcodeImage);
    left->addWidget(barcodeEdit);
    left->addSpacing(8);
    left->addWidget(photoView);
    left->addWidget(photoButton);
    left->addStretch();

    auto *ttl = new QHBoxLayout;
    ttl->addWidget(birthPlaceEdit, 1);
    ttl->addWidget(birthDateEdit);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(2);
    form->addRow(QStringLiteral("No Induk"), numberEdit);
    form->addRow(QStringLiteral("NISN"), nisnEdit);
    form->addRow(QStringLiteral("Nama"), nameEdit);
    form->addRow(QStringLiteral("TTL"), ttl);
    form->addRow(QStringLiteral("Alamat"), addressEdit);
    form->addRow(QStringLiteral("Jenis Kelamin"), genderBox);
    form->addRow(QStringLiteral("Kelas"), classBox);
    form->addRow(QStringLiteral("Nama Wali"), guardianEdit);
    form->addRow(QStringLiteral("No. HP Wali"), guardianPhoneEdit);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(form, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(saveButton);
    bar->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bar);

    // Tab reads the form as it is laid out: the barcode, the right column top
    // to bottom, the buttons, and the photo, seldom wanted, last.
    const QList<QWidget *> tabOrder{barcodeEdit, numberEdit, nisnEdit, nameEdit, birthPlaceEdit,
                                    birthDateEdit, addressEdit, genderBox, classBox, guardianEdit,
                                    guardianPhoneEdit, saveButton, cancelButton, photoButton};
    // Chains neighbours: i = 1 puts numberEdit after barcodeEdit, and the 14 widgets give 13
    // links.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    busyIndicator = new BusyIndicator(this);
}

// Both keys have the same type, so swapping them compiles unnoticed; StudentStore::load() takes
// them the other way round, student first. They are only stored here: FormShow() does the reading,
// hence the call before showing.
void Tfinputsiswa::edit(qint64 placement, qint64 student)
{
    m_placement = placement;
    m_student = student;
}

void Tfinputsiswa::FormShow()
{
    busyIndicator->stop();
    // Stays empty when adding, so the binder then starts from a blank record.
    QVariantMap stored;
    guarded([&] {
        m_context.lists->load(m_context.connection(), SharedList::Classes, m_context.session);
        m_context.lists->load(m_context.connection(), SharedList::Genders, m_context.session);
        if (!isAdding())
            stored = StudentStore(m_context.connection(), m_context.session.school,
                                  m_context.session.year)
                         .load(m_student, m_placement);
    });
    m_binder.fill(stored);
    m_storedPhoto = stored.value(QStringLiteral("foto")).toByteArray();
    showPhoto(photo());
    if (isAdding())
        barcodeEdit->setFocus();
}

// The leading :: picks the free function; without it the name would find this member, which takes
// one argument.
void Tfinputsiswa::showPhoto(const QByteArray &picture)
{
    ::showPhoto(photoView, picture);
}

QByteArray Tfinputsiswa::photo() const
{
    return m_newPhoto.isEmpty() ? m_storedPhoto : m_newPhoto;
}

// The picture is encoded again as PNG in memory, whatever format the file had. m_newPhoto changes
// only after both reading and encoding have worked, so a false return leaves the photo chosen
// earlier in place.
bool Tfinputsiswa::loadPhoto(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    m_newPhoto = png;
    showPhoto(png);
    return true;
}

void Tfinputsiswa::choosePhoto()
{
    const QString path = Messages::openFile(QStringLiteral("Pilih Foto Siswa"),
                                            QStringLiteral("Gambar (*.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    if (!loadPhoto(path))
        Messages::warning(QStringLiteral("Gambar tidak dapat dibaca: %1").arg(path));
}

// Looks only at a changed date: an untouched or emptied one gives an invalid QDate and passes
// unasked. Both limits are themselves accepted, so 31/12/1949 asks, 01/01/1950 does not, today
// does not and tomorrow does.
bool Tfinputsiswa::birthDateConfirmed(const QVariantMap &changes)
{
    const QDate born = changes.value(QStringLiteral("tgl_lhr")).toDate();
    if (!born.isValid())
        return true;
    const QString shown = born.toString(QStringLiteral("dd/MM/yyyy"));
    if (born < kEarliestLikelyBirth)
        return Messages::confirm(
            QStringLiteral("Tanggal lahir %1 sebelum tahun 1950. Tetap disimpan?").arg(shown));
    if (born > QDate::currentDate())
        return Messages::confirm(
            QStringLiteral("Tanggal lahir %1 sesudah hari ini. Tetap disimpan?").arg(shown));
    return true;
}

void Tfinputsiswa::save()
{
    if (barcodeEdit->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Isikan Barcode Siswa"));
        return;
    }
    // A date still being typed when "Simpan" is pressed is taken, or refused.
    if (!birthDateEdit->acceptTyped())
        return;
    // Read after acceptTyped(), so that a date typed last is among the changes.
    QVariantMap changes = m_binder.changes();
    if (!birthDateConfirmed(changes))
        return;
    StudentEntry entry;
    entry.student = m_student;
    entry.placement = m_placement;
    // Asked before take() removes the entry. The flag tells a class that was left alone from one
    // that was changed, since the key taken out is null when there was no change.
    entry.classChosen = changes.contains(QStringLiteral("kodeskelas"));
    entry.classKey = changes.take(QStringLiteral("kodeskelas"));
    // The photo has no bound box, so changes() does not report it; an empty m_newPhoto means no
    // new picture is handed to the store.
    if (!m_newPhoto.isEmpty())
        changes.insert(QStringLiteral("foto"), m_newPhoto);
    entry.studentChanges = changes;

    SavedStudent saved;
    StudentStore store(m_context.connection(), m_context.session.school, m_context.session.year);
    const QString subject = saveSubject(windowTitle(), numberEdit->text(), nameEdit->text());
    // Told stored only later: closed as after its own save, and the register
    // reads its list again.
    if (!guardedSave(m_context.connection(), this, subject, [&] { saved = store.save(entry); }, [this] { accept(); }))
        return;
    // The save ran without an error but the store turned the entry down; the form stays open with
    // its contents for correction.
    if (!saved.refused.isEmpty()) {
        Messages::warning(saved.refused);
        return;
    }
    accept();
}
