#include "records/uinputsiswa.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/busyindicator.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"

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

// The date box shows its minimum as blank: a student without a date of birth.
const QDate kNoDate(1900, 1, 1);
const QSize kPhotoSize(150, 190);

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

bool same(const QVariant &stored, const QVariant &typed)
{
    const QString a = stored.isNull() ? QString() : stored.toString();
    const QString b = typed.isNull() ? QString() : typed.toString();
    return a == b;
}

// Writes a field only when the box holds something else than the row.
void assign(Dataset *row, const QString &field, const QVariant &value)
{
    if (!same(row->value(field), value))
        row->setValue(field, value);
}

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

Tfinputsiswa::Tfinputsiswa(QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfinputsiswa"), QStringLiteral("Input Data Siswa"), QSize(561, 489))
{
    adosiswa = new Dataset(QStringLiteral("adosiswa"), this);
    adosiswa->setTable(QStringLiteral("tsiswa"));
    dssiswa = new DataSource(adosiswa, QStringLiteral("dssiswa"), this);
    adoperiode = new Dataset(QStringLiteral("adoperiode"), this);
    adoperiode->setTable(QStringLiteral("tperiode"));
    dsperiode = new DataSource(adoperiode, QStringLiteral("dsperiode"), this);
    adocek = new Dataset(QStringLiteral("adocek"), this);

    auto *barcodeImage = new QLabel(this);
    barcodeImage->setPixmap(barcodePicture());
    cxTextEdit1 = lineEdit(QStringLiteral("cxTextEdit1"), this);
    cxImage1 = new QLabel(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setFixedSize(kPhotoSize);
    cxImage1->setAlignment(Qt::AlignCenter);
    cxImage1->setFrameShape(QFrame::Box);
    RzBitBtn1 = new QPushButton(QStringLiteral("Photo"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfinputsiswa::RzBitBtn1Click);

    cxDBTextEdit1 = lineEdit(QStringLiteral("cxDBTextEdit1"), this);
    cxDBTextEdit2 = lineEdit(QStringLiteral("cxDBTextEdit2"), this);
    cxDBTextEdit3 = lineEdit(QStringLiteral("cxDBTextEdit3"), this);
    cxDBTextEdit4 = lineEdit(QStringLiteral("cxDBTextEdit4"), this);
    cxDBDateEdit1 = new QDateEdit(this);
    cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
    cxDBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDBDateEdit1->setCalendarPopup(true);
    cxDBDateEdit1->setMinimumDate(kNoDate);
    cxDBDateEdit1->setSpecialValueText(QStringLiteral(" "));
    cxDBDateEdit1->setDate(kNoDate);
    cxDBMemo1 = new QPlainTextEdit(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setFixedHeight(60);
    cxDBLookupComboBox1 = new LookupBox(this);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    cxDBLookupComboBox1->setDataSource(fmodul->dsjeniskel, QStringLiteral("jeniskel"));
    cxDBLookupComboBox2 = new LookupBox(this);
    cxDBLookupComboBox2->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    cxDBLookupComboBox2->setDataSource(fmodul->dsskelas, QStringLiteral("skelas"));
    cxDBTextEdit5 = lineEdit(QStringLiteral("cxDBTextEdit5"), this);
    cxDBTextEdit6 = lineEdit(QStringLiteral("cxDBTextEdit6"), this);

    btnsimpan = new QPushButton(QStringLiteral("Simpan"), this);
    btnsimpan->setObjectName(QStringLiteral("btnsimpan"));
    btnbatal = new QPushButton(QStringLiteral("Batal"), this);
    btnbatal->setObjectName(QStringLiteral("btnbatal"));
    connect(btnsimpan, &QPushButton::clicked, this, &Tfinputsiswa::btnsimpanClick);
    connect(btnbatal, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(barcodeImage);
    left->addWidget(cxTextEdit1);
    left->addSpacing(8);
    left->addWidget(cxImage1);
    left->addWidget(RzBitBtn1);
    left->addStretch();

    auto *ttl = new QHBoxLayout;
    ttl->addWidget(cxDBTextEdit4, 1);
    ttl->addWidget(cxDBDateEdit1);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(2);
    form->addRow(QStringLiteral("No Induk"), cxDBTextEdit1);
    form->addRow(QStringLiteral("NISN"), cxDBTextEdit2);
    form->addRow(QStringLiteral("Nama"), cxDBTextEdit3);
    form->addRow(QStringLiteral("TTL"), ttl);
    form->addRow(QStringLiteral("Alamat"), cxDBMemo1);
    form->addRow(QStringLiteral("Jenis Kelamin"), cxDBLookupComboBox1);
    form->addRow(QStringLiteral("Kelas"), cxDBLookupComboBox2);
    form->addRow(QStringLiteral("Nama Wali"), cxDBTextEdit5);
    form->addRow(QStringLiteral("No. HP Wali"), cxDBTextEdit6);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(form, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnsimpan);
    bar->addWidget(btnbatal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bar);

    ActivityIndicator1 = new BusyIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
}

void Tfinputsiswa::FormShow()
{
    ActivityIndicator1->stop();
    guarded([this] {
        OpenQuery(fmodul->dsskelas,
                  QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang, skelas "
                                 "from qrskelas where kode = 0 or kodesekolah = $1 order by kode"),
                  {fmain->idsekolah});
        // The gender list is opened once, by the first student dialog.
        if (fmodul->adojeniskel->rows().columnCount() == 0)
            OpenQuery(fmodul->dsjeniskel,
                      QStringLiteral("select kode, jeniskel from tmjeniskel order by kode"));
        prepareRows();
        fillControls();
    });
    if (isinsert) {
        cxTextEdit1->clear();
        cxTextEdit1->setFocus();
    }
}

void Tfinputsiswa::prepareRows()
{
    if (isinsert) {
        adosiswa->open(QStringLiteral("select * from tsiswa where kode = 0"));
        adoperiode->open(QStringLiteral("select * from tperiode where kode = 0"));
        adosiswa->append();
        adoperiode->append();
    } else {
        adosiswa->open(QStringLiteral("select * from tsiswa where kode = $1"), {kodesiswa});
        adoperiode->open(QStringLiteral("select * from tperiode where kode = $1"), {kodeperiode});
        adosiswa->edit();
        adoperiode->edit();
    }
}

void Tfinputsiswa::fillControls()
{
    cxDBTextEdit1->setText(adosiswa->asString(QStringLiteral("noinduk")));
    cxDBTextEdit2->setText(adosiswa->asString(QStringLiteral("nisn")));
    cxDBTextEdit3->setText(adosiswa->asString(QStringLiteral("nama")));
    cxDBTextEdit4->setText(adosiswa->asString(QStringLiteral("tmp_lhr")));
    const QDate born = adosiswa->asDate(QStringLiteral("tgl_lhr"));
    cxDBDateEdit1->setDate(born.isValid() ? born : kNoDate);
    cxDBMemo1->setPlainText(adosiswa->asString(QStringLiteral("alamat")));
    cxDBLookupComboBox1->setKeyValue(adosiswa->value(QStringLiteral("kodejeniskel")));
    cxDBLookupComboBox2->setKeyValue(adoperiode->value(QStringLiteral("kodeskelas")));
    m_shownGender = cxDBLookupComboBox1->keyValue();
    m_shownClass = cxDBLookupComboBox2->keyValue();
    cxDBTextEdit5->setText(adosiswa->asString(QStringLiteral("wali")));
    cxDBTextEdit6->setText(adosiswa->asString(QStringLiteral("nohp_wali")));
    showPhoto(photo());
}

void Tfinputsiswa::showPhoto(const QByteArray &png)
{
    QImage image;
    if (png.isEmpty() || !image.loadFromData(png)) {
        cxImage1->clear();
        return;
    }
    cxImage1->setPixmap(QPixmap::fromImage(
        image.scaled(kPhotoSize - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QByteArray Tfinputsiswa::photo() const
{
    return m_newPhoto.isEmpty() ? adosiswa->asBytes(QStringLiteral("foto")) : m_newPhoto;
}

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

void Tfinputsiswa::RzBitBtn1Click()
{
    const QString path = Messages::openFile(QStringLiteral("Photo"), QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    if (!loadPhoto(path))
        Messages::warning(QStringLiteral("Gambar tidak dapat dibaca: %1").arg(path));
}

void Tfinputsiswa::takeControls()
{
    const QDate born = cxDBDateEdit1->date();
    assign(adosiswa, QStringLiteral("noinduk"), cxDBTextEdit1->text());
    assign(adosiswa, QStringLiteral("nisn"), cxDBTextEdit2->text());
    assign(adosiswa, QStringLiteral("nama"), cxDBTextEdit3->text());
    assign(adosiswa, QStringLiteral("tmp_lhr"), cxDBTextEdit4->text());
    assign(adosiswa, QStringLiteral("tgl_lhr"), born == kNoDate ? QVariant() : QVariant(born));
    assign(adosiswa, QStringLiteral("alamat"), cxDBMemo1->toPlainText());
    // A stored key the box does not offer stays unless another entry is chosen.
    if (cxDBLookupComboBox1->keyValue() != m_shownGender)
        assign(adosiswa, QStringLiteral("kodejeniskel"), cxDBLookupComboBox1->keyValue());
    assign(adosiswa, QStringLiteral("wali"), cxDBTextEdit5->text());
    assign(adosiswa, QStringLiteral("nohp_wali"), cxDBTextEdit6->text());
    assign(adosiswa, QStringLiteral("barcode"), cxTextEdit1->text());
    if (!m_newPhoto.isEmpty())
        adosiswa->setValue(QStringLiteral("foto"), m_newPhoto);
    if (cxDBLookupComboBox2->keyValue() != m_shownClass)
        assign(adoperiode, QStringLiteral("kodeskelas"), cxDBLookupComboBox2->keyValue());
}

QString Tfinputsiswa::barcodeOwner(const QString &barcode)
{
    adocek->open(QStringLiteral("select kode, noinduk, nama from tsiswa "
                                "where kodesekolah = $1 and barcode = $2 and kode <> $3 "
                                "order by kode limit 1"),
                 {fmain->idsekolah, barcode, isinsert ? 0 : kodesiswa});
    if (adocek->isEmpty())
        return QString();
    return QStringLiteral("%1 (No. Induk %2)")
        .arg(adocek->asString(QStringLiteral("nama")), adocek->asString(QStringLiteral("noinduk")));
}

void Tfinputsiswa::save()
{
    const QString barcode = cxTextEdit1->text();
    const QString owner = barcodeOwner(barcode);
    if (!owner.isEmpty()) {
        Messages::warning(QStringLiteral("Barcode %1 sudah dipakai siswa lain: %2").arg(barcode, owner));
        return;
    }
    // Student and placement together: a failure leaves neither behind.
    Transaction t;
    takeControls();
    if (isinsert)
        adosiswa->setValue(QStringLiteral("kodesekolah"), fmain->idsekolah);
    adosiswa->post();
    if (isinsert) {
        adoperiode->setValue(QStringLiteral("kodesekolah"), fmain->idsekolah);
        adoperiode->setValue(QStringLiteral("kodethnpelajaran"), fmain->idthnpelajaran);
        adoperiode->setValue(QStringLiteral("kodesiswa"), adosiswa->value(QStringLiteral("kode")));
        adoperiode->setValue(QStringLiteral("isaktif"), true);
    }
    adoperiode->post();
    t.commit();
    accept();
}

void Tfinputsiswa::btnsimpanClick()
{
    if (cxTextEdit1->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Isikan Barcode Siswa"));
        return;
    }
    if (!guarded([this] { save(); })) {
        // Nothing was written: start again from the stored rows, keeping the boxes.
        guarded([this] { prepareRows(); });
    }
}
