#pragma once
// MasterDataWindow: the small modal list editor that the master-data and
// setting windows share (academic years, class levels, majors, rooms,
// classes, payment and bookkeeping types, their items and settings, user
// accounts). A list of the table's rows, an edit area `Panel` that opens
// above it while one row is added or changed, and a bar `Panel2` with
// "Tambah"/"Simpan", "Edit"/"Batal" (each pair in one place), "Hapus" and
// "Keluar". The base does everything the members share:
//   - updateView(): the three states (unavailable, browsing, editing) and
//     what each shows; unavailable while the connection check fails or the
//     list is closed (not loaded, or closed after a lost connection);
//   - the connection check (the context's connection().ping()) at opening
//     and before "Tambah", "Edit" (and double-click), "Batal" and "Simpan";
//     a failed check closes the list (a pending row is lost) and shows
//     "Koneksi ke server Terputus!"; "Hapus" and "Keluar" run without it;
//   - recovery: while unavailable and no load runs, "Tambah" stays enabled
//     and checks the connection again; when the server answers, the list is
//     loaded again as at opening and the window returns to browsing (the
//     user then chooses the action again), else the warning repeats;
//   - the edit state: the boxes are bound through a FormBinder and filled
//     from the row the user chose (or emptied for a new one); the list is
//     not touched until the row is written;
//   - the required-text checks before "Simpan", with the member's messages;
//     the text is trimmed only for the test, the row stores it as typed;
//   - the writes through MasterDataStore: a new row stamped with the
//     session's school (unless the rows are shared), a change or delete
//     scoped by it; a refusal of the server (a duplicate name, a row still
//     in use) shows its Indonesian message and leaves the edit open with
//     what was typed; a row that is no longer the school's is not written;
//   - a save or delete whose outcome the server tells only later
//     (kit/unresolvedsaves.h), named by the caption and what the boxes (or
//     the list's row) show: once told stored, the window does what it does
//     after its own save while it still edits that row as written (the edit
//     closes) or browses the list (the list is read again); an edit of other
//     data is left alone;
//   - "Hapus" after "Anda Ingin Hapus Data?" (confirm unless No);
//   - the list load behind the busy indicator when the window is shown
//     (a failed load leaves the list closed: unavailable); a window closed
//     while it loads drops the result; the shared lists its lookup boxes
//     use are reloaded first, with their one defining statement;
//   - lookup fields: names looked up by key in the shared lists after each load.
//
// A member gives only its differences:
//
//   class Tfmkelas : public MasterDataWindow {
//   public:
//       Tfmkelas(const WindowContext &c, QWidget *parent = nullptr)
//           : MasterDataWindow({"Tfmkelas", "Master Kelas", {426, 396}, "tmkelas", 80}, c, parent)
//       {
//           auto *box = addTextEditor("cxDBTextEdit1", "Kelas", "kelas");
//           require(box, "Isikan Kelas");
//           grid->addColumn({"kelas", "Kelas", 340});
//       }
//   protected:
//       ListQuery listQuery() const override {
//           return {"select kode, kodesekolah, kelas from tmkelas where kodesekolah = $1 "
//                   "order by kode", {session().school}};
//       }
//   };
//
// Single-name lists (a table with `kode`, `kodesekolah` and one name column)
// need not even that: derive from NameListWindow below with a NameListSpec.
// Other hooks: confirmDelete() (a different question, or none), writeRow()
// and deleteRow() (writes through a store of the member's own), refusal()
// (a check of the edited row beyond required texts), setDuplicateMessage()
// (what a duplicate row says, when not the table's word),
// editingStarted(), addRowButton() (an extra button that follows "Edit"),
// addLookupEditor() (a box over a shared list), binder() for other boxes.
#include "kit/formbinder.h"
#include "kit/formdialog.h"
#include "kit/sharedlists.h"
#include "kit/windowcontext.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class LookupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

struct MasterDataSpec {
    QString className;      // objectName, e.g. "Tfmkelas"
    QString caption;        // window title
    QSize clientSize;       // the fixed client area
    QString table;          // the table the window edits
    int editHeight = 80;    // height of `Panel` while editing
    // Rows belong to a school: a new row gets the session's school, and
    // changes and deletes touch only the school's rows.
    bool perSchool = true;
};

class MasterDataWindow : public FormDialog {
    Q_OBJECT
public:
    enum class ViewState { Unavailable, Browsing, Editing };

    MasterDataWindow(const MasterDataSpec &spec, const WindowContext &context,
                     QWidget *parent = nullptr);
    ~MasterDataWindow() override;

    // Reloads the shared lists and the list on the calling (GUI) thread,
    // without the indicator.
    void reload();
    // Sets the edit area, the buttons and the list from the connection and
    // the edit state.
    void updateView();
    ViewState viewState() const { return m_state; }
    bool isListOpen() const { return m_open; }
    // True while the row being edited was added with "Tambah".
    bool isInserting() const { return m_inserting; }

    void FormShow() override;
    // "Tambah": a new row; while unavailable, the list loaded again.
    void add();
    void edit();
    // A double-click on the list: "Edit" while the list shows rows.
    void editOnDoubleClick();
    void cancelEdit();
    void save();
    void remove();

    const WindowContext &context() const { return m_context; }
    const Session &session() const { return m_context.session; }

    Dataset *rows;                 // UniQuery1
    DataSource *rowsSource;        // UniDataSource1
    QWidget *editPanel;            // Panel
    DBGridEh *grid;                // DBGridEh1
    QWidget *buttonBar;            // Panel2
    QPushButton *addButton, *saveButton, *editButton, *cancelButton, *deleteButton, *closeButton;
    BusyIndicator *busyIndicator;  // ActivityIndicator1
    BackgroundLoad *loader;        // the load started when the window is shown

protected:
    struct ListQuery {
        QString sql;
        QVariantList params;
    };
    // The statement of the window's own list.
    virtual ListQuery listQuery() const = 0;
    // The delete question; false deletes nothing.
    virtual bool confirmDelete();
    // Writes the edited row: a new one when kode is null (values: every
    // bound column), else a change (values: the columns the user changed).
    // False when the row is no longer the school's. Throws DbError.
    virtual bool writeRow(const QVariant &kode, const QVariantMap &values);
    // False when the row is no longer the school's. Throws DbError.
    virtual bool deleteRow(const QVariant &kode);
    // After "Tambah" or "Edit" has filled the bound boxes.
    virtual void editingStarted() {}
    // After the edit closed: written, cancelled or lost with the connection.
    virtual void editingEnded() {}
    // Why "Simpan" must not write the edited row, after the required texts
    // passed (a warning the user reads); empty when it may.
    virtual QString refusal() const { return QString(); }

    // A label and a box under it in the edit area, top to bottom.
    void addEditor(const QString &label, QWidget *box);
    // A text box bound to a column, limited to the column's width.
    QLineEdit *addTextEditor(const QString &name, const QString &label, const QString &field);
    // A box over a shared list bound to keyField; the list is reloaded with
    // the window's, and the list column listField shows the entry's name.
    LookupBox *addLookupEditor(const QString &name, const QString &label, SharedList list,
                               const QString &listField, const QString &keyField);
    FormBinder &binder() { return m_binder; }
    // "Simpan" refuses with message while text() is blank; checks run in order.
    void require(std::function<QString()> text, const QString &message);
    void require(QLineEdit *box, const QString &message);
    // What a row the server refuses as a duplicate says, when the table's
    // own words would name another list (rows of one table kept apart).
    void setDuplicateMessage(const QString &text) { m_duplicateMessage = text; }
    // Where "Tambah" and "Edit" put the focus (the first editor by default).
    void setFocusEditor(QWidget *box) { m_focusEditor = box; }
    // A button in the bar at this left edge that is shown like "Edit":
    // disabled when unavailable, enabled with rows while browsing, hidden while editing.
    void addRowButton(QPushButton *button, int left);
    // The widget that holds edit area, list and bar, for members that put
    // it on a page of their own.
    QWidget *body() const { return m_body; }
    QVBoxLayout *windowLayout() const { return m_windowLayout; }
    QPushButton *newBarButton(const QString &name, const QString &caption);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Required {
        std::function<QString()> text;
        QString message;
    };
    struct LookupField {
        QString field, keyField;
        SharedList list;
    };
    // An edit as "Simpan" wrote it.
    struct WrittenEdit {
        bool inserting;
        QVariant key;
        QVariantMap values;
    };

    // The connection check of an action; false after closing the list.
    bool checkConnection();
    bool connected() const;
    void connectionLost();
    // The background load of the shared lists and the list.
    void loadList();
    void startEditing(bool inserting);
    void endEditing();
    // What "Simpan" writes: every bound column of a new row, the changed
    // ones of an existing row.
    QVariantMap editedValues() const;
    // A save told stored late: as after "Simpan" while the edit is still the
    // one written, else as after "Hapus" (the list read again while browsing).
    void editStoredLater(const WrittenEdit &written);
    void listStoredLater();
    // What names the save in what the user reads: the caption and the texts
    // of the boxes (a password left out), or the list's current row.
    QString editSubject() const;
    QString rowSubject() const;
    void applyLookupFields();
    void placeCloseButton();

    MasterDataSpec m_spec;
    WindowContext m_context;
    FormBinder m_binder;
    QWidget *m_body;
    QVBoxLayout *m_windowLayout;
    QVBoxLayout *m_editLayout;
    QList<Required> m_required;
    QList<SharedList> m_sharedLists;
    QList<LookupField> m_lookups;
    QList<QPushButton *> m_rowButtons;
    QList<QWidget *> m_editors;   // in the edit area, top to bottom
    QWidget *m_focusEditor = nullptr;
    ViewState m_state = ViewState::Unavailable;
    bool m_open = false;
    bool m_editing = false;
    bool m_inserting = false;
    QVariant m_editedKey;   // kode of the row being changed, taken when "Edit" was chosen
    QString m_duplicateMessage;
};

// A list of one name column per row, ordered by kode: `kode`, `kodesekolah`
// and the name of the session school's rows; or, for rows that all schools
// share (perSchool false), `kode` and the name. Either of the rows that
// `filter` keeps, when one is given.
struct NameListSpec {
    MasterDataSpec window;
    QString nameField;      // e.g. "kelas"
    QString label;          // label of the name box and title of the column
    QString emptyMessage;   // e.g. "Isikan Kelas"
    QString filter;         // a further condition, e.g. "kode <> 0"
};

class NameListWindow : public MasterDataWindow {
    Q_OBJECT
public:
    NameListWindow(const NameListSpec &spec, const WindowContext &context,
                   QWidget *parent = nullptr);

    QLineEdit *nameEdit;   // cxDBTextEdit1

protected:
    ListQuery listQuery() const override;

private:
    NameListSpec m_names;
};
