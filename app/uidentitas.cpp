#include "app/uidentitas.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/messages.h"
#include "kit/session.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kRowSql = QStringLiteral(
    "select kode, kodeyayasan, nis, sekolah, alamat, telp, email, website, nip, kepsekolah, kota, "
    "issidikjari, bendahara, logo from tmsekolah where kode = $1");

// The columns this window writes, in the order of the update's parameters.
const QStringList kSaved = {"nis", "sekolah", "alamat", "kota", "telp", "email",
                            "nip", "kepsekolah", "bendahara"};

struct SavedProfile {
    RowSet row;        // the school row as stored now
    RowSet identity;   // the letterhead row of qrsekolah
};

QByteArray toPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QPushButton *newButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setFixedSize(89, 41);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Q_DECLARE_METATYPE(SavedProfile)

Tfidentitas::Tfidentitas(QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfidentitas"), QStringLiteral("Profile Sekolah"), QSize(612, 501))
{
    UniQuery1 = new Dataset(QStringLiteral("UniQuery1"), this);
    UniQuery1->setTable(QStringLiteral("tmsekolah"));
    UniDataSource1 = new DataSource(UniQuery1, QStringLiteral("UniDataSource1"), this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 8);
    top->setSpacing(14);
    page->addLayout(top, 1);

    // The logo area: the visible picture covers the bound one.
    auto *logoColumn = new QVBoxLayout;
    auto *logoArea = new QWidget;
    logoArea->setFixedSize(155, 163);
    cxDBImage1 = new QLabel(logoArea);
    cxDBImage1->setObjectName(QStringLiteral("cxDBImage1"));
    cxDBImage1->setGeometry(20, 20, 115, 123);
    cxImage1 = new QLabel(logoArea);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(0, 0, 155, 163);
    cxImage1->setAlignment(Qt::AlignCenter);
    cxImage1->setFrameShape(QFrame::Box);
    cxImage1->setStyleSheet(QStringLiteral("background: white;"));
    cxImage1->raise();
    logoColumn->addWidget(logoArea);
    RzBitBtn1 = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Logo"));
    logoColumn->addWidget(RzBitBtn1, 0, Qt::AlignHCenter);
    logoColumn->addStretch(1);
    top->addLayout(logoColumn);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(2);
    form->setHorizontalSpacing(8);
    int row = 0;
    auto label = [&](const QString &text, int col = 0, int span = 2) {
        form->addWidget(new QLabel(text), row++, col, 1, span);
    };
    auto wide = [&](QWidget *box) { form->addWidget(box, row++, 0, 1, 2); };
    label(QStringLiteral("NISS"));
    wide(cxDBTextEdit1 = newBox(QStringLiteral("cxDBTextEdit1"), QStringLiteral("nis"), 50));
    label(QStringLiteral("Nama Sekolah"));
    wide(cxDBTextEdit2 = newBox(QStringLiteral("cxDBTextEdit2"), QStringLiteral("sekolah"), 70));
    label(QStringLiteral("Alamat"));
    cxDBMemo1 = new QPlainTextEdit;
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setFixedHeight(70);
    m_bound.append({cxDBMemo1, QStringLiteral("alamat")});
    connect(cxDBMemo1, &QPlainTextEdit::textChanged, this,
            [this] { boxEdited(QStringLiteral("alamat"), cxDBMemo1->toPlainText()); });
    wide(cxDBMemo1);
    label(QStringLiteral("Kota"));
    wide(cxDBTextEdit3 = newBox(QStringLiteral("cxDBTextEdit3"), QStringLiteral("kota"), 70));
    form->addWidget(new QLabel(QStringLiteral("No. Telepon")), row, 0);
    form->addWidget(new QLabel(QStringLiteral("email")), row++, 1);
    cxDBTextEdit4 = newBox(QStringLiteral("cxDBTextEdit4"), QStringLiteral("telp"), 50);
    cxDBTextEdit5 = newBox(QStringLiteral("cxDBTextEdit5"), QStringLiteral("email"), 50);
    form->addWidget(cxDBTextEdit4, row, 0);
    form->addWidget(cxDBTextEdit5, row++, 1);
    label(QStringLiteral("Kepala Sekolah"));
    cxDBTextEdit6 = newBox(QStringLiteral("cxDBTextEdit6"), QStringLiteral("nip"), 70);
    cxDBTextEdit7 = newBox(QStringLiteral("cxDBTextEdit7"), QStringLiteral("kepsekolah"), 70);
    form->addWidget(cxDBTextEdit6, row, 0);
    form->addWidget(cxDBTextEdit7, row++, 1);
    label(QStringLiteral("Bendahara"));
    wide(cxDBTextEdit8 = newBox(QStringLiteral("cxDBTextEdit8"), QStringLiteral("bendahara"), 50));
    form->setRowStretch(row, 1);
    form->setColumnStretch(0, 2);
    form->setColumnStretch(1, 3);
    top->addLayout(form, 1);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFixedHeight(57);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    RzBitBtn3 = newButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Post"));
    btnkeluar = newButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    barRow->addWidget(RzBitBtn3);
    barRow->addStretch(1);
    barRow->addWidget(btnkeluar);
    page->addWidget(bar);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    connect(btnkeluar, &QPushButton::clicked, this, [this] { btnkeluarClick(); });
    connect(UniDataSource1, &DataSource::changed, this, &Tfidentitas::sourceChanged);
    connect(UniDataSource1, &DataSource::currentChanged, this, &Tfidentitas::sourceChanged);

    ActivityIndicator1 = new BusyIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    m_load = new BackgroundLoad(this, ActivityIndicator1);
    sourceChanged();
}

// The row goes with the window's children, after the boxes' list is gone.
Tfidentitas::~Tfidentitas()
{
    disconnect(UniDataSource1, nullptr, this, nullptr);
}

QLineEdit *Tfidentitas::newBox(const QString &name, const QString &field, int maxLength)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    m_bound.append({box, field});
    connect(box, &QLineEdit::textEdited, this,
            [this, field](const QString &text) { boxEdited(field, text); });
    return box;
}

// Bound boxes show the row while the source is attached, nothing while not.
void Tfidentitas::sourceChanged()
{
    const Dataset *row = UniDataSource1->active();
    const bool shown = row && row->currentRow() >= 0;
    m_filling = true;
    for (const Bound &b : std::as_const(m_bound)) {
        const QString text = shown ? row->asString(b.field) : QString();
        if (auto *line = qobject_cast<QLineEdit *>(b.box))
            line->setText(text);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(b.box))
            memo->setPlainText(text);
        b.box->setEnabled(shown);
    }
    m_filling = false;
}

void Tfidentitas::boxEdited(const QString &field, const QString &text)
{
    if (m_filling || UniQuery1->state() == Dataset::Browse)
        return;
    UniQuery1->setValue(field, text);
}

void Tfidentitas::showLogo(const QByteArray &bytes)
{
    m_logo = bytes;
    QPixmap picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    if (picture.isNull()) {
        cxImage1->clear();
        return;
    }
    cxImage1->setPixmap(picture.scaled(cxImage1->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
}

// The stored logo into the bound picture, and from there into the visible one.
void Tfidentitas::showStoredLogo()
{
    const QByteArray stored = UniQuery1->asBytes(QStringLiteral("logo"));
    QPixmap bound;
    if (!stored.isEmpty())
        bound.loadFromData(stored);
    cxDBImage1->setPixmap(bound);
    showLogo(stored);
}

void Tfidentitas::FormShow()
{
    ActivityIndicator1->stop();
    m_load->start(LoadPlan()
                      .query(UniDataSource1, kRowSql, {fmain->idsekolah})
                      .finish([this](const LoadResult &) {
                          UniQuery1->edit();
                          showStoredLogo();
                      }));
}

// Any picture Qt reads is shown and stored as PNG; nothing is saved yet.
void Tfidentitas::RzBitBtn1Click()
{
    const QString file = Messages::openFile(QStringLiteral("Open"), QString());
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        Messages::generalError(reader.errorString());
        return;
    }
    showLogo(toPng(image));
}

void Tfidentitas::RzBitBtn3Click()
{
    if (UniQuery1->currentRow() < 0)
        return;   // the row never loaded: there is nothing to save
    QVariantList params;
    for (const QString &field : kSaved)
        params << UniQuery1->value(field);
    params << (m_logo.isEmpty() ? QVariant() : QVariant(m_logo));
    const qint64 school = fmain->idsekolah;
    params << school;

    m_load->start(
        LoadPlan()
            .detach(UniDataSource1)
            .work([params, school]() -> QVariant {
                auto &c = Connection::instance();
                c.exec(QStringLiteral("update tmsekolah set nis = $1, sekolah = $2, alamat = $3, "
                                      "kota = $4, telp = $5, email = $6, nip = $7, "
                                      "kepsekolah = $8, bendahara = $9, logo = $10 "
                                      "where kode = $11"),
                       params);
                SavedProfile saved;
                saved.row = c.query(kRowSql, {school});
                saved.identity =
                    c.query(QStringLiteral("select * from qrsekolah where kode = $1"), {school});
                return QVariant::fromValue(saved);
            })
            .finish([this](const LoadResult &result) {
                // A failed save keeps what was typed; the kit shows the server's message.
                if (!result.ok || result.values.isEmpty())
                    return;
                const auto saved = result.values.first().value<SavedProfile>();
                UniQuery1->setRows(saved.row);
                UniQuery1->edit();
                if (fmain && fmain->adoidentitas)
                    fmain->adoidentitas->setRows(saved.identity);
                showStoredLogo();
            }));
}

void Tfidentitas::btnkeluarClick()
{
    close();
}
