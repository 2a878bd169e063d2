/*
 * Shows the school's profile in a dialog and saves it together with its logo. FormShow loads the
 * row into schoolRow, and showRow copies it from there into the bound boxes and the picture. Post
 * collects the boxes into a SchoolProfile, hands it to ProfileStore as background work and shows
 * the row that comes back. m_loaded guards against saving before a row is there, and m_logo holds
 * the bytes that the next Post will store.
 */
#include "app/uidentitas.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/memoedit.h"
#include "kit/messages.h"
#include "app/profilestore.h"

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

// Encodes the image in memory. The buffer writes straight into bytes, so no temporary file is
// needed.
QByteArray toPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}


} // namespace

// Lets a Saved travel inside a QVariant, which is how post's work step passes its result to its
// finish step.
Q_DECLARE_METATYPE(ProfileStore::Saved)

Tfidentitas::Tfidentitas(const WindowContext &context, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfidentitas"), QStringLiteral("Profile Sekolah"), QSize(612, 501)),
      m_context(context)
{
    schoolRow = new Dataset(QStringLiteral("UniQuery1"), this);
    schoolRowSource = new DataSource(schoolRow, QStringLiteral("UniDataSource1"), this);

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
    storedLogoView = new QLabel(logoArea);
    storedLogoView->setObjectName(QStringLiteral("cxDBImage1"));
    storedLogoView->setGeometry(20, 20, 115, 123);
    // This label fills the whole 155 by 163 area, while the one bound to the stored logo takes 115
    // by 123 inside it. Raising this one keeps the other out of sight.
    logoView = new QLabel(logoArea);
    logoView->setObjectName(QStringLiteral("cxImage1"));
    logoView->setGeometry(0, 0, 155, 163);
    logoView->setAlignment(Qt::AlignCenter);
    logoView->setFrameShape(QFrame::Box);
    logoView->setStyleSheet(QStringLiteral("background: white;"));
    logoView->raise();
    logoColumn->addWidget(logoArea);
    logoButton = newBarButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Logo"));
    logoColumn->addWidget(logoButton, 0, Qt::AlignHCenter);
    logoColumn->addStretch(1);
    top->addLayout(logoColumn);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(2);
    form->setHorizontalSpacing(8);
    int row = 0;
    // Both helpers use up one grid row per call by advancing row. Where two widgets share a row,
    // as with phone and email, they are added by hand and only the second one advances it.
    auto label = [&](const QString &text, int col = 0, int span = 2) {
        form->addWidget(new QLabel(text), row++, col, 1, span);
    };
    auto wide = [&](QWidget *box) { form->addWidget(box, row++, 0, 1, 2); };
    label(QStringLiteral("NISS"));
    wide(schoolNumberEdit = newBox(QStringLiteral("cxDBTextEdit1"), QStringLiteral("nis")));
    label(QStringLiteral("Nama Sekolah"));
    wide(schoolNameEdit = newBox(QStringLiteral("cxDBTextEdit2"), QStringLiteral("sekolah")));
    label(QStringLiteral("Alamat"));
    addressMemo = new MemoEdit;
    addressMemo->setObjectName(QStringLiteral("cxDBMemo1"));
    addressMemo->setFixedHeight(70);
    m_binder.bind(QStringLiteral("alamat"), addressMemo);
    wide(addressMemo);
    label(QStringLiteral("Kota"));
    wide(townEdit = newBox(QStringLiteral("cxDBTextEdit3"), QStringLiteral("kota")));
    form->addWidget(new QLabel(QStringLiteral("No. Telepon")), row, 0);
    form->addWidget(new QLabel(QStringLiteral("email")), row++, 1);
    phoneEdit = newBox(QStringLiteral("cxDBTextEdit4"), QStringLiteral("telp"));
    emailEdit = newBox(QStringLiteral("cxDBTextEdit5"), QStringLiteral("email"));
    form->addWidget(phoneEdit, row, 0);
    form->addWidget(emailEdit, row++, 1);
    label(QStringLiteral("Kepala Sekolah"));
    principalIdEdit = newBox(QStringLiteral("cxDBTextEdit6"), QStringLiteral("nip"));
    principalEdit = newBox(QStringLiteral("cxDBTextEdit7"), QStringLiteral("kepsekolah"));
    form->addWidget(principalIdEdit, row, 0);
    form->addWidget(principalEdit, row++, 1);
    label(QStringLiteral("Bendahara"));
    wide(treasurerEdit = newBox(QStringLiteral("cxDBTextEdit8"), QStringLiteral("bendahara")));
    // The empty row below the last box takes the spare height, so the boxes stay together at the
    // top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(0, 2);
    form->setColumnStretch(1, 3);
    top->addLayout(form, 1);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFixedHeight(57);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    postButton = newBarButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Post"));
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    barRow->addWidget(postButton);
    barRow->addStretch(1);
    barRow->addWidget(closeButton);
    page->addWidget(bar);

    m_binder.limitToColumns(QStringLiteral("tmsekolah"));
    connect(logoButton, &QPushButton::clicked, this, &Tfidentitas::chooseLogo);
    connect(postButton, &QPushButton::clicked, this, &Tfidentitas::post);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    busyIndicator = new BusyIndicator(this);
    m_load = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
    // No row has been loaded yet, so this first call leaves the boxes disabled until FormShow's
    // query has finished.
    showRow();
}

// Makes a box and binds it to a column, so that filling and collecting go through m_binder. It has
// no parent yet; it gets one when the form layout joins the dialog's layout.
QLineEdit *Tfidentitas::newBox(const QString &name, const QString &field)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    m_binder.bind(field, box);
    return box;
}

// The boxes show the school row once it has loaded, and nothing before.
void Tfidentitas::showRow()
{
    // A current row is the sign that the load succeeded. Without one the binder is given an empty
    // map and the boxes are disabled.
    m_loaded = schoolRow->currentRow() >= 0;
    QVariantMap row;
    if (m_loaded)
        for (const QString &field : m_binder.fields())
            row.insert(field, schoolRow->value(field));
    m_binder.fill(row);
    for (QWidget *box : std::initializer_list<QWidget *>{
             schoolNumberEdit, schoolNameEdit, addressMemo, townEdit, phoneEdit, emailEdit,
             principalIdEdit, principalEdit, treasurerEdit})
        box->setEnabled(m_loaded);
    const QByteArray stored = schoolRow->asBytes(QStringLiteral("logo"));
    QPixmap bound;
    if (!stored.isEmpty())
        bound.loadFromData(stored);
    storedLogoView->setPixmap(bound);
    // This also resets m_logo to the stored bytes, so a picture chosen but not posted is dropped
    // whenever the row is shown again.
    showLogo(stored);
}

// Remembers the bytes for the next Post and draws them. They are kept even when they cannot be
// decoded, so posting other changes writes the same logo back instead of clearing it.
void Tfidentitas::showLogo(const QByteArray &bytes)
{
    m_logo = bytes;
    QPixmap picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    if (picture.isNull()) {
        logoView->clear();
        return;
    }
    // Scaled to fit 151 by 159, which leaves room for the frame. The proportions are kept: a
    // picture of 302 by 200 is drawn at 151 by 100.
    logoView->setPixmap(picture.scaled(logoView->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
}

void Tfidentitas::FormShow()
{
    busyIndicator->stop();
    // showRow runs at the end whatever the result was, since it goes by the dataset's current row
    // and not by the LoadResult.
    m_load->start(LoadPlan()
                      .query(schoolRowSource, ProfileStore::rowStatement(), {m_context.session.school})
                      .finish([this](const LoadResult &) { showRow(); }));
}

// Any picture Qt reads is shown and stored as PNG; nothing is saved yet.
void Tfidentitas::chooseLogo()
{
    const QString file = Messages::openFile(QStringLiteral("Pilih Logo"), QString());
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    // Turns the picture as its orientation data asks, so that the pixels are already upright when
    // they are encoded again as PNG.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file leaves m_logo and the picture shown as they were.
    if (image.isNull()) {
        Messages::generalError(QStringLiteral("Gambar tidak dapat dibaca: %1").arg(file),
                               reader.errorString());
        return;
    }
    showLogo(toPng(image));
}

void Tfidentitas::post()
{
    if (!m_loaded)
        return;   // the row never loaded: there is nothing to save
    // The boxes are read here, before the work starts. The work step captures copies of the
    // profile and the school and uses no widget, as Qt allows widgets only on the main thread.
    const QVariantMap v = m_binder.values();
    SchoolProfile profile;
    profile.nis = v.value(QStringLiteral("nis")).toString();
    profile.sekolah = v.value(QStringLiteral("sekolah")).toString();
    profile.alamat = v.value(QStringLiteral("alamat")).toString();
    profile.kota = v.value(QStringLiteral("kota")).toString();
    profile.telp = v.value(QStringLiteral("telp")).toString();
    profile.email = v.value(QStringLiteral("email")).toString();
    profile.nip = v.value(QStringLiteral("nip")).toString();
    profile.kepsekolah = v.value(QStringLiteral("kepsekolah")).toString();
    profile.bendahara = v.value(QStringLiteral("bendahara")).toString();
    profile.logo = m_logo;
    const qint64 school = m_context.session.school;
    // The save uses the context's connection(), not the loadConnection() that m_load was built
    // with.
    Connection *db = &m_context.connection();

    m_load->start(
        LoadPlan()
            .detach(schoolRowSource)
            .work([db, school, profile]() -> QVariant {
                return QVariant::fromValue(ProfileStore(*db).save(school, profile));
            })
            .finish([this](const LoadResult &result) {
                // A failed save keeps what was typed; the kit shows the error.
                if (!result.ok || result.values.isEmpty())
                    return;
                // The type asked for must be the one packed by the work step; with another,
                // value() would give an empty default instead of the saved rows.
                const auto saved = result.values.first().value<ProfileStore::Saved>();
                // Takes over the rows read back by the save, so the boxes then show what the
                // database holds and not what was typed. The letterhead, where the context has
                // one, is renewed from the same result without another query.
                schoolRow->setRows(saved.row);
                if (m_context.letterhead)
                    m_context.letterhead->setRows(saved.letterhead);
                showRow();
            }));
}
