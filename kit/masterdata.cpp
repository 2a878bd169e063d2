#include "kit/masterdata.h"

#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 49;
constexpr int kButtonTop = 4;
constexpr int kBarHeight = 57;
constexpr int kBarMargin = 6;

} // namespace

MasterDataWindow::MasterDataWindow(const MasterDataSpec &spec, QWidget *parent)
    : FormDialog(parent, spec.className, spec.caption, spec.clientSize), m_spec(spec)
{
    UniQuery1 = new Dataset(QStringLiteral("UniQuery1"), this);
    UniQuery1->setTable(spec.table);
    UniDataSource1 = new DataSource(UniQuery1, QStringLiteral("UniDataSource1"), this);

    m_windowLayout = new QVBoxLayout(this);
    m_windowLayout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_windowLayout->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel = new QWidget;
    Panel->setObjectName(QStringLiteral("Panel"));
    m_editLayout = new QVBoxLayout(Panel);
    m_editLayout->setContentsMargins(10, 6, 10, 6);
    m_editLayout->setSpacing(2);
    m_editLayout->addStretch(1);
    Panel->setFixedHeight(0);
    column->addWidget(Panel);

    DBGridEh1 = new DBGridEh;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(UniDataSource1);
    column->addWidget(DBGridEh1, 1);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { DBGridEh1DblClick(); });

    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kBarHeight);
    Panel2->installEventFilter(this);
    column->addWidget(Panel2);

    btntambah = newBarButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    btnsimpan = newBarButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    btnedit = newBarButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    btnbatal = newBarButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    btnhapus = newBarButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    btnkeluar = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // "Tambah"/"Simpan" and "Edit"/"Batal" share their places.
    btntambah->move(6, kButtonTop);
    btnsimpan->move(6, kButtonTop);
    btnedit->move(97, kButtonTop);
    btnbatal->move(97, kButtonTop);
    btnhapus->move(189, kButtonTop);
    btnsimpan->hide();
    btnbatal->hide();
    connect(btntambah, &QPushButton::clicked, this, [this] { btntambahClick(); });
    connect(btnsimpan, &QPushButton::clicked, this, [this] { btnsimpanClick(); });
    connect(btnedit, &QPushButton::clicked, this, [this] { BtneditClick(); });
    connect(btnbatal, &QPushButton::clicked, this, [this] { btnbatalClick(); });
    connect(btnhapus, &QPushButton::clicked, this, [this] { btnhapusClick(); });
    connect(btnkeluar, &QPushButton::clicked, this, [this] { btnkeluarClick(); });

    ActivityIndicator1 = new BusyIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    m_load = new BackgroundLoad(this, ActivityIndicator1);
}

MasterDataWindow::~MasterDataWindow() = default;

QPushButton *MasterDataWindow::newBarButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, Panel2);
    b->setObjectName(name);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setAutoDefault(false);
    return b;
}

void MasterDataWindow::addEditor(const QString &label, QWidget *box)
{
    auto *caption = new QLabel(label);
    caption->setBuddy(box);
    const int at = m_editLayout->count() - 1;   // before the closing stretch
    m_editLayout->insertWidget(at, caption);
    m_editLayout->insertWidget(at + 1, box);
    if (!m_focusEditor)
        m_focusEditor = box;
}

QLineEdit *MasterDataWindow::addTextEditor(const QString &name, const QString &label,
                                           const QString &field, int maxLength)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    addEditor(label, box);
    bindField(field, [box] { return QVariant(box->text()); },
              [box](const QVariant &v) { box->setText(v.toString()); });
    return box;
}

void MasterDataWindow::bindField(const QString &field, std::function<QVariant()> read,
                                 std::function<void(const QVariant &)> write)
{
    m_bindings.append({field, std::move(read), std::move(write)});
}

void MasterDataWindow::require(std::function<QString()> text, const QString &message)
{
    m_required.append({std::move(text), message});
}

void MasterDataWindow::require(QLineEdit *box, const QString &message)
{
    require([box] { return box->text(); }, message);
}

void MasterDataWindow::addRowButton(QPushButton *button, int left)
{
    button->setParent(Panel2);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setAutoDefault(false);
    button->move(left, kButtonTop);
    m_rowButtons.append(button);
}

void MasterDataWindow::addLookupField(const QString &field, const QString &keyField,
                                      Dataset *list, const QString &listField)
{
    m_lookups.append({field, keyField, listField, list});
}

bool MasterDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel2 && event->type() == QEvent::Resize)
        placeKeluar();
    return QDialog::eventFilter(watched, event);
}

void MasterDataWindow::placeKeluar()
{
    btnkeluar->move(Panel2->width() - kButtonWidth - kBarMargin, kButtonTop);
}

void MasterDataWindow::FormShow()
{
    ActivityIndicator1->stop();
    placeKeluar();
    if (!fmodul->CheckConnection()) {
        UniQuery1->clear();
        m_open = false;
        UpdateView();
        Messages::warning(QStringLiteral("Koneksi ke server Terputus!"));
        return;
    }
    UpdateView();
    LoadPlan plan;
    for (const ListQuery &q : listQueries())
        plan.query(q.source, q.sql, q.params);
    plan.finish([this](const LoadResult &result) {
        m_open = result.ok;
        if (result.ok)
            applyLookupFields();
        UpdateView();
    });
    m_load->start(plan);
}

void MasterDataWindow::ViewData()
{
    m_open = false;
    for (const ListQuery &q : listQueries())
        OpenQuery(q.source, q.sql, q.params);
    m_open = true;
    applyLookupFields();
}

void MasterDataWindow::UpdateView()
{
    const bool connected = fmodul->CheckConnection();
    if (!connected || !m_open)
        m_state = ViewState::Unavailable;
    else
        m_state = UniQuery1->state() == Dataset::Browse ? ViewState::Browsing : ViewState::Editing;
    const bool editing = m_state == ViewState::Editing;
    const bool available = m_state != ViewState::Unavailable;
    const bool hasRows = m_open && UniQuery1->recordCount() > 0;

    Panel->setFixedHeight(editing ? m_spec.editHeight : 0);
    Panel->setEnabled(editing);
    btntambah->setVisible(!editing);
    btntambah->setEnabled(available);
    btnsimpan->setVisible(editing);
    btnbatal->setVisible(editing);
    btnkeluar->setVisible(!editing);
    QList<QPushButton *> followEdit{btnedit, btnhapus};
    followEdit += m_rowButtons;
    for (QPushButton *b : std::as_const(followEdit)) {
        b->setVisible(!editing);
        b->setEnabled(available && hasRows);
    }
    DBGridEh1->setEnabled(m_state == ViewState::Browsing);
}

bool MasterDataWindow::checkConnection()
{
    if (fmodul->CheckConnection())
        return true;
    connectionLost();
    return false;
}

void MasterDataWindow::connectionLost()
{
    UniQuery1->cancel();
    UniQuery1->clear();
    m_open = false;
    UpdateView();
    Messages::warning(QStringLiteral("Koneksi ke server Terputus!"));
}

void MasterDataWindow::startEditing(bool inserting)
{
    for (const Binding &b : std::as_const(m_bindings))
        b.write(inserting ? QVariant() : UniQuery1->value(b.field));
    editingStarted();
    UpdateView();
    if (m_focusEditor)
        m_focusEditor->setFocus();
}

void MasterDataWindow::btntambahClick()
{
    if (!checkConnection())
        return;
    isinsert = true;
    UniQuery1->append();
    startEditing(true);
}

void MasterDataWindow::BtneditClick()
{
    if (!checkConnection())
        return;
    isinsert = false;
    UniQuery1->edit();
    startEditing(false);
}

void MasterDataWindow::DBGridEh1DblClick()
{
    if (m_state != ViewState::Browsing || UniQuery1->recordCount() == 0)
        return;
    BtneditClick();
}

void MasterDataWindow::btnbatalClick()
{
    if (!checkConnection())
        return;
    UniQuery1->cancel();
    UpdateView();
}

void MasterDataWindow::btnsimpanClick()
{
    for (const Required &r : std::as_const(m_required)) {
        if (r.text().trimmed().isEmpty()) {
            Messages::warning(r.message);
            return;
        }
    }
    if (!checkConnection())
        return;
    guarded([this] {
        for (const Binding &b : std::as_const(m_bindings))
            UniQuery1->setValue(b.field, b.read());
        if (isinsert && m_spec.perSchool)
            UniQuery1->setValue(QStringLiteral("kodesekolah"), fmain->idsekolah);
        beforePost();
        UniQuery1->post();
        ViewData();
    });
    UpdateView();
}

bool MasterDataWindow::confirmDelete()
{
    return Messages::confirm(QStringLiteral("Anda Ingin Hapus Data?"));
}

void MasterDataWindow::btnhapusClick()
{
    guarded([this] {
        if (!confirmDelete())
            return;
        UniQuery1->deleteCurrent();
        ViewData();
    });
    UpdateView();
}

void MasterDataWindow::btnkeluarClick()
{
    close();
}

void MasterDataWindow::applyLookupFields()
{
    if (m_lookups.isEmpty())
        return;
    RowSet rows = UniQuery1->rows();
    for (const LookupField &l : std::as_const(m_lookups)) {
        int col = rows.indexOf(l.field);
        if (col < 0) {
            rows.columns.append({l.field, QMetaType::QString});
            for (auto &row : rows.rows)
                row.append(QVariant());
            col = rows.columnCount() - 1;
        }
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant key = rows.value(r, l.keyField);
            QVariant name;
            for (int i = 0; !key.isNull() && i < l.list->recordCount(); ++i) {
                if (l.list->valueAt(i, QStringLiteral("kode")) == key) {
                    name = l.list->valueAt(i, l.listField);
                    break;
                }
            }
            rows.rows[r][col] = name;
        }
    }
    UniQuery1->setRows(rows);
}

NameListWindow::NameListWindow(const NameListSpec &spec, QWidget *parent)
    : MasterDataWindow(spec.window, parent), m_names(spec)
{
    cxDBTextEdit1 = addTextEditor(QStringLiteral("cxDBTextEdit1"), spec.label, spec.nameField);
    require(cxDBTextEdit1, spec.emptyMessage);
    DBGridEh1->addColumn({spec.nameField, spec.label, spec.window.clientSize.width() - 70});
}

QList<MasterDataWindow::ListQuery> NameListWindow::listQueries() const
{
    const MasterDataSpec &w = m_names.window;
    if (w.perSchool)
        return {{UniDataSource1,
                 QStringLiteral("select kode, kodesekolah, %1 from %2 where kodesekolah = $1 "
                                "order by kode").arg(m_names.nameField, w.table),
                 {fmain->idsekolah}}};
    const QString where = m_names.filter.isEmpty() ? QString()
                                                    : QStringLiteral(" where ") + m_names.filter;
    return {{UniDataSource1,
             QStringLiteral("select kode, %1 from %2%3 order by kode")
                 .arg(m_names.nameField, w.table, where),
             {}}};
}
