/*
 * Runs a window that lists the rows of a table in a grid and edits one of them in a panel above
 * it. updateView() derives what is visible and enabled from whether the list is open, whether the
 * server answers and whether an edit is under way, so code that changes one of these calls it
 * afterwards. loadList() reads in the background when the window opens or is retried; reload()
 * reads directly after a write. Both then fill the lookup columns from the shared lists.
 * startEditing() opens the panel for a new or an existing row, and save() writes it through
 * guardedSave().
 */
#include "kit/masterdata.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/masterdatastore.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"
#include "kit/savesubject.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 49;
constexpr int kButtonTop = 4;
constexpr int kBarHeight = 57;
constexpr int kBarMargin = 6;

const QString kConnectionLost = QStringLiteral("Koneksi ke server Terputus!");

} // namespace

MasterDataWindow::MasterDataWindow(const MasterDataSpec &spec, const WindowContext &context,
                                   QWidget *parent)
    : FormDialog(parent, spec.className, spec.caption, spec.clientSize), m_spec(spec),
      m_context(context)
{
    rows = new Dataset(QStringLiteral("UniQuery1"), this);
    rowsSource = new DataSource(rows, QStringLiteral("UniDataSource1"), this);

    m_windowLayout = new QVBoxLayout(this);
    m_windowLayout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_windowLayout->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    editPanel = new QWidget;
    editPanel->setObjectName(QStringLiteral("Panel"));
    m_editLayout = new QVBoxLayout(editPanel);
    m_editLayout->setContentsMargins(10, 6, 10, 6);
    m_editLayout->setSpacing(2);
    m_editLayout->addStretch(1);
    // Height 0 keeps the panel out of sight; updateView() gives it the spec's editHeight while an
    // edit is open.
    editPanel->setFixedHeight(0);
    column->addWidget(editPanel);

    grid = new DBGridEh;
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setDataSource(rowsSource);
    column->addWidget(grid, 1);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { editOnDoubleClick(); });

    buttonBar = new QWidget;
    buttonBar->setObjectName(QStringLiteral("Panel2"));
    buttonBar->setFixedHeight(kBarHeight);
    // The bar has no layout, so its resize events are watched to keep "Keluar" at the right edge.
    buttonBar->installEventFilter(this);
    column->addWidget(buttonBar);

    addButton = newBarButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    saveButton = newBarButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    editButton = newBarButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    cancelButton = newBarButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    deleteButton = newBarButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // "Tambah"/"Simpan" and "Edit"/"Batal" share their places.
    addButton->move(6, kButtonTop);
    saveButton->move(6, kButtonTop);
    editButton->move(97, kButtonTop);
    cancelButton->move(97, kButtonTop);
    deleteButton->move(189, kButtonTop);
    saveButton->hide();
    cancelButton->hide();
    connect(addButton, &QPushButton::clicked, this, [this] { add(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(editButton, &QPushButton::clicked, this, [this] { edit(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelEdit(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    busyIndicator = new BusyIndicator(this);
    loader = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

MasterDataWindow::~MasterDataWindow() = default;

QPushButton *MasterDataWindow::newBarButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, buttonBar);
    b->setObjectName(name);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setAutoDefault(false);
    return b;
}

// The closing stretch stays last, so the pairs stack from the top in the order of the calls: the
// first label and box go to positions 0 and 1, the next to 2 and 3. The first box added also
// becomes the one focused when an edit starts, and editSubject() reads the boxes in this same
// order.
void MasterDataWindow::addEditor(const QString &label, QWidget *box)
{
    auto *caption = new QLabel(label);
    caption->setBuddy(box);
    const int at = m_editLayout->count() - 1;   // before the closing stretch
    m_editLayout->insertWidget(at, caption);
    m_editLayout->insertWidget(at + 1, box);
    m_editors.append(box);
    if (!m_focusEditor)
        m_focusEditor = box;
}

QLineEdit *MasterDataWindow::addTextEditor(const QString &name, const QString &label,
                                           const QString &field)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    addEditor(label, box);
    m_binder.bind(field, box);
    m_binder.limitToColumns(m_spec.table);
    return box;
}

// keyField is the column of the edited row that holds the key. listField serves twice: it is the
// column the box shows, and the column applyLookupFields() fills in the grid's rows.
LookupBox *MasterDataWindow::addLookupEditor(const QString &name, const QString &label,
                                             SharedList list, const QString &listField,
                                             const QString &keyField)
{
    auto *box = new LookupBox;
    box->setObjectName(name);
    box->setDataSource(m_context.lists->source(list), listField);
    addEditor(label, box);
    m_binder.bind(keyField, box);
    // Two editors over the same list need it loaded only once, while each still gets its own
    // lookup column.
    if (!m_sharedLists.contains(list))
        m_sharedLists.append(list);
    m_lookups.append({listField, keyField, list});
    return box;
}

// The text is fetched when save() runs, not now. Checks run in the order they were added and the
// first blank one stops the save, so add them in the order of the boxes.
void MasterDataWindow::require(std::function<QString()> text, const QString &message)
{
    m_required.append({std::move(text), message});
}

void MasterDataWindow::require(QLineEdit *box, const QString &message)
{
    require([box] { return box->text(); }, message);
}

// The button is treated like "Edit" and "Hapus" by updateView(): hidden during an edit and enabled
// only when the list holds rows. left is its x position in the bar, where "Hapus" already covers
// 189 to 277.
void MasterDataWindow::addRowButton(QPushButton *button, int left)
{
    button->setParent(buttonBar);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setAutoDefault(false);
    button->move(left, kButtonTop);
    m_rowButtons.append(button);
}

bool MasterDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == buttonBar && event->type() == QEvent::Resize)
        placeCloseButton();
    return QDialog::eventFilter(watched, event);
}

void MasterDataWindow::placeCloseButton()
{
    // In a bar 600 wide the button starts at 600 - 89 - 6 = 505.
    closeButton->move(buttonBar->width() - kButtonWidth - kBarMargin, kButtonTop);
}

bool MasterDataWindow::connected() const
{
    return m_context.connection().ping();
}

void MasterDataWindow::FormShow()
{
    busyIndicator->stop();
    placeCloseButton();
    if (!connected()) {
        // Emptying the list and clearing m_open makes updateView() show the unavailable state, in
        // which "Tambah" tries the server again. This is done before the message, so the window
        // behind it already looks right.
        rows->clear();
        m_open = false;
        updateView();
        Messages::warning(kConnectionLost);
        return;
    }
    loadList();
}

// The list counts as closed until the finish step reports success, so the row buttons stay
// disabled meanwhile. The shared lists go into the same plan because applyLookupFields() needs
// them together with the rows.
void MasterDataWindow::loadList()
{
    m_open = false;
    LoadPlan plan;
    for (SharedList list : std::as_const(m_sharedLists))
        m_context.lists->addTo(plan, list, session());
    const ListQuery q = listQuery();
    plan.query(rowsSource, q.sql, q.params);
    plan.finish([this](const LoadResult &result) {
        m_open = result.ok;
        if (result.ok)
            applyLookupFields();
        updateView();
    });
    loader->start(plan);
    // Called after start(), so that the running loader keeps "Tambah" disabled instead of offering
    // a retry.
    updateView();
}

// Reads at once on the main connection. m_open is set only after the reads, so one that throws
// leaves the list closed, and the updateView() that callers run next shows it as unavailable. Call
// it where errors are caught, as the callers here do with guarded() or guardedSave().
void MasterDataWindow::reload()
{
    m_open = false;
    for (SharedList list : std::as_const(m_sharedLists))
        m_context.lists->load(m_context.connection(), list, session());
    const ListQuery q = listQuery();
    OpenQuery(m_context.connection(), rowsSource, q.sql, q.params);
    m_open = true;
    applyLookupFields();
}

// connected() pings the server, so with an open list each call costs a round trip. Other methods
// test m_state as this method last left it, so it has to run after a change to m_open, m_editing
// or the rows.
void MasterDataWindow::updateView()
{
    if (!m_open || !connected())
        m_state = ViewState::Unavailable;
    else
        m_state = m_editing ? ViewState::Editing : ViewState::Browsing;
    const bool editing = m_state == ViewState::Editing;
    const bool available = m_state != ViewState::Unavailable;
    const bool hasRows = m_open && rows->recordCount() > 0;
    // Unavailable without a load under way: "Tambah" tries the server again.
    const bool retry = m_state == ViewState::Unavailable && !loader->isRunning();

    editPanel->setFixedHeight(editing ? m_spec.editHeight : 0);
    editPanel->setEnabled(editing);
    addButton->setVisible(!editing);
    addButton->setEnabled(available || retry);
    saveButton->setVisible(editing);
    cancelButton->setVisible(editing);
    closeButton->setVisible(!editing);
    QList<QPushButton *> followEdit{editButton, deleteButton};
    followEdit += m_rowButtons;
    for (QPushButton *b : std::as_const(followEdit)) {
        b->setVisible(!editing);
        b->setEnabled(available && hasRows);
    }
    grid->setEnabled(m_state == ViewState::Browsing);
}

// On false the user has been told and the edit, if one was open, is gone; callers just return.
bool MasterDataWindow::checkConnection()
{
    if (connected())
        return true;
    connectionLost();
    return false;
}

void MasterDataWindow::connectionLost()
{
    m_editing = false;
    rows->clear();
    m_open = false;
    updateView();
    Messages::warning(kConnectionLost);
}

// The key is fixed here, so a later move of the grid's row cannot redirect the save. A null key
// means a new row, and writeRow() decides by it between insert and update.
void MasterDataWindow::startEditing(bool inserting)
{
    m_inserting = inserting;
    m_editing = true;
    m_editedKey = inserting ? QVariant() : rows->value(QStringLiteral("kode"));
    QVariantMap row;
    if (!inserting)
        for (const RowSetColumn &c : rows->rows().columns)
            row.insert(c.name, rows->value(c.name));
    // For a new row the map is empty. The boxes are filled before editingStarted(), so an override
    // finds them set.
    m_binder.fill(row);
    editingStarted();
    updateView();
    // A widget inside a disabled panel does not take the focus, so this waits until updateView()
    // has enabled it.
    if (m_focusEditor)
        m_focusEditor->setFocus();
}

// Leaves the view alone; the caller runs updateView() once it has finished its other changes.
void MasterDataWindow::endEditing()
{
    m_editing = false;
    m_editedKey = QVariant();
    editingEnded();
}

QVariantMap MasterDataWindow::editedValues() const
{
    return m_inserting ? m_binder.values() : m_binder.changes();
}

// The button has two jobs. While the window is unavailable it only starts a new load, and the user
// presses it again to enter a row once the list is there; otherwise it opens the panel at once.
void MasterDataWindow::add()
{
    if (m_state == ViewState::Unavailable) {
        if (!loader->isRunning() && checkConnection())
            loadList();
        return;
    }
    if (checkConnection())
        startEditing(true);
}

void MasterDataWindow::edit()
{
    if (rows->currentRow() >= 0 && checkConnection())
        startEditing(false);
}

void MasterDataWindow::editOnDoubleClick()
{
    if (m_state == ViewState::Browsing && rows->recordCount() > 0)
        edit();
}

void MasterDataWindow::cancelEdit()
{
    // When the connection is gone, connectionLost() has already closed the panel and emptied the
    // list.
    if (!checkConnection())
        return;
    endEditing();
    updateView();
}

// The boxes are checked first, then refusal(), then the connection, so nothing is sent for input
// that would be turned down anyway. The panel stays open after a failed check or a duplicate, and
// closes once guardedSave() reports success.
void MasterDataWindow::save()
{
    for (const Required &r : std::as_const(m_required)) {
        if (r.text().trimmed().isEmpty()) {
            Messages::warning(r.message);
            return;
        }
    }
    if (const QString refused = refusal(); !refused.isEmpty()) {
        Messages::warning(refused);
        return;
    }
    if (!checkConnection())
        return;
    // A refused row (a duplicate name) stays in the boxes to be corrected.
    bool written = false;
    bool duplicate = false;
    // A copy of what is being written. The callback for a save confirmed later keeps its own copy,
    // as it can run after this method has returned, and compares it with what the boxes hold by
    // then.
    const WrittenEdit edit{m_inserting, m_editedKey, editedValues()};
    const bool ok = guardedSave(m_context.connection(), this, editSubject(), [&] {
        try {
            written = writeRow(edit.key, edit.values);
        } catch (const DbError &e) {
            // 23505 is the SQLSTATE for a unique violation. It is handled here only if the window
            // has set a message for it; other errors go on to guardedSave().
            if (m_duplicateMessage.isEmpty() || e.sqlState() != QLatin1String("23505"))
                throw;
            Messages::generalError(m_duplicateMessage, e.message());
            duplicate = true;
        }
    }, [this, edit] { editStoredLater(edit); });
    // A duplicate was caught inside the action, so guardedSave() does not see it as an error; the
    // flag is what keeps the panel open.
    if (!ok || duplicate)
        return;
    // False means that the update found no row with this key. The edit ends all the same, and the
    // reload shows what is really there.
    if (!written)
        Messages::warning(QStringLiteral("Data sudah tidak ada"));
    endEditing();
    guarded([this] { reload(); });
    updateView();
}

// An insert reports true; an update reports whether the row was still there. For a table that is
// not kept per school the store is given school 0.
bool MasterDataWindow::writeRow(const QVariant &kode, const QVariantMap &values)
{
    MasterDataStore store(m_context.connection(), m_spec.table,
                          m_spec.perSchool ? session().school : 0);
    if (kode.isNull()) {
        store.insert(values);
        return true;
    }
    return store.update(kode.toLongLong(), values);
}

bool MasterDataWindow::deleteRow(const QVariant &kode)
{
    return MasterDataStore(m_context.connection(), m_spec.table,
                           m_spec.perSchool ? session().school : 0)
        .remove(kode.toLongLong());
}

bool MasterDataWindow::confirmDelete()
{
    return Messages::confirm(QStringLiteral("Anda Ingin Hapus Data?"));
}

void MasterDataWindow::remove()
{
    if (rows->currentRow() < 0)
        return;
    // Read before the question appears, so the row deleted is the one that was current when the
    // button was pressed, even if the grid's row changes meanwhile.
    const QVariant kode = rows->value(QStringLiteral("kode"));
    guardedSave(m_context.connection(), this, rowSubject(), [&] {
        // Declining leaves the action early, without a delete or a reload.
        if (!confirmDelete())
            return;
        if (!deleteRow(kode))
            Messages::warning(QStringLiteral("Data sudah tidak ada"));
        reload();
    }, [this] { listStoredLater(); });
    updateView();
}

// The typed text is the same as written, or the edit is another one: then
// the user is at other data, which stays as it is.
void MasterDataWindow::editStoredLater(const WrittenEdit &written)
{
    if (m_editing) {
        // If row 7 is still open with the values that were sent, its edit is finished now. If a
        // letter was typed since, or row 8 is open, the method stops and the list is not read
        // again either. For new rows both keys are null, so the values alone tell two entries
        // apart.
        if (m_inserting != written.inserting || m_editedKey != written.key || editedValues() != written.values)
            return;
        // Has to come first, because listStoredLater() does nothing while an edit is open.
        endEditing();
    }
    listStoredLater();
}

// Unavailable, the list is loaded again only when the user asks.
void MasterDataWindow::listStoredLater()
{
    if (!m_open || m_editing)
        return;
    guarded([this] { reload(); });
    updateView();
}

// Names the save by the box contents in editor order, leaving out blanks: "Budi", an empty box and
// "VII A" give "Budi, VII A". Boxes that mask their input contribute nothing, so a password does
// not appear in a message. MoneyEdit is tested first to get the formatted amount, with the raw
// text used when there is none.
QString MasterDataWindow::editSubject() const
{
    QStringList shown;
    for (const QWidget *box : m_editors) {
        QString text;
        if (const auto *money = qobject_cast<const MoneyEdit *>(box))
            text = money->amount() ? money->amount()->formatRp() : money->text();
        else if (const auto *line = qobject_cast<const QLineEdit *>(box))
            text = line->echoMode() == QLineEdit::Normal ? line->text() : QString();
        else if (const auto *choice = qobject_cast<const QComboBox *>(box))
            text = choice->currentText();
        if (!text.trimmed().isEmpty())
            shown << text.trimmed();
    }
    return saveSubject(windowTitle(), shown.join(QStringLiteral(", ")));
}

// Uses the grid's columns and formats, so the message names the row as the user sees it in the
// list.
QString MasterDataWindow::rowSubject() const
{
    QStringList shown;
    for (const GridColumn &c : grid->columns()) {
        const QString text = formatGridValue(rows->value(c.field), c.format).trimmed();
        if (!text.isEmpty())
            shown << text;
    }
    return saveSubject(windowTitle(), shown.join(QStringLiteral(", ")));
}

// Joins the names in memory: a row whose key column holds 3 gets the name from the list row whose
// kode is 3. It works on a copy and hands the result back with setRows(). Both the rows and the
// shared lists must be loaded before, and it has to run again after each read, since a fresh
// result lacks these names.
void MasterDataWindow::applyLookupFields()
{
    if (m_lookups.isEmpty())
        return;
    RowSet shown = rows->rows();
    for (const LookupField &l : std::as_const(m_lookups)) {
        const Dataset *list = m_context.lists->dataset(l.list);
        int col = shown.indexOf(l.field);
        if (col < 0) {
            // The statement did not select this column, so it is added with a null in every row;
            // the rows must stay as wide as the column list for the assignment below.
            shown.columns.append({l.field, QMetaType::QString});
            for (auto &row : shown.rows)
                row.append(QVariant());
            col = shown.columnCount() - 1;
        }
        for (int r = 0; r < shown.rowCount(); ++r) {
            const QVariant key = shown.value(r, l.keyField);
            QVariant name;
            // A null key or one missing from the list leaves the name null, which also replaces a
            // value the statement delivered. The first match wins.
            for (int i = 0; !key.isNull() && i < list->recordCount(); ++i) {
                if (list->valueAt(i, QStringLiteral("kode")) == key) {
                    name = list->valueAt(i, l.field);
                    break;
                }
            }
            shown.rows[r][col] = name;
        }
    }
    rows->setRows(shown);
}

// One field name serves for the editor, the grid column and the statement, so it must be a real
// column of the table. A window 400 wide gets a name column of 330.
NameListWindow::NameListWindow(const NameListSpec &spec, const WindowContext &context,
                               QWidget *parent)
    : MasterDataWindow(spec.window, context, parent), m_names(spec)
{
    nameEdit = addTextEditor(QStringLiteral("cxDBTextEdit1"), spec.label, spec.nameField);
    require(nameEdit, spec.emptyMessage);
    grid->addColumn({spec.nameField, spec.label, spec.window.clientSize.width() - 70});
}

// With perSchool, table t, field nama and filter "aktif" this gives "select kode, kodesekolah,
// nama from t where kodesekolah = $1 and (aktif) order by kode", with the school as its one
// parameter. Without perSchool or a filter there is no where clause and no parameter. kode must
// stay selected, as editing and deleting read it from the row.
MasterDataWindow::ListQuery NameListWindow::listQuery() const
{
    const MasterDataSpec &w = m_names.window;
    QStringList conditions;
    if (w.perSchool)
        conditions << QStringLiteral("kodesekolah = $1");
    // The brackets keep a filter such as "a or b" together; without them "and" would bind tighter
    // and rows of other schools would match through b.
    if (!m_names.filter.isEmpty())
        conditions << QStringLiteral("(%1)").arg(m_names.filter);
    const QString where = conditions.isEmpty()
        ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    const QString columns = w.perSchool ? QStringLiteral("kode, kodesekolah, ") : QStringLiteral("kode, ");
    // arg() with four texts replaces the places in one pass, so a "%1" within the filter is left
    // as it is.
    return {QStringLiteral("select %1%2 from %3%4 order by kode")
                .arg(columns, m_names.nameField, w.table, where),
            w.perSchool ? QVariantList{session().school} : QVariantList{}};
}
