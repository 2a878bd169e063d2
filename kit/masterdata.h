#pragma once
// MasterDataWindow: the small modal list editor that the master-data and
// setting windows share (academic years, class levels, majors, rooms,
// classes, payment and bookkeeping types, their items and settings, user
// accounts). A list of the table's rows, an edit area `Panel` that opens
// above it while one row is added or changed, and a bar `Panel2` with
// "Tambah"/"Simpan", "Edit"/"Batal" (each pair in one place), "Hapus" and
// "Keluar". The base does everything the members share:
//   - UpdateView: the three states (unavailable, browsing, editing) and what
//     each shows; unavailable while the connection check fails or the list
//     is closed (not loaded, or closed after a lost connection);
//   - the connection check (fmodul->CheckConnection) at opening and before
//     "Tambah", "Edit" (and double-click), "Batal" and "Simpan"; a failed
//     check closes the list (a pending row is lost) and shows
//     "Koneksi ke server Terputus!"; "Hapus" and "Keluar" run without it;
//   - the required-text checks before "Simpan", with the member's messages;
//     the text is trimmed only for the test, the row stores it as typed;
//   - the school stamp `kodesekolah` on a new row (unless the rows are shared);
//   - "Hapus" after "Anda Ingin Hapus Data?" (confirm unless No); a refusal
//     of the server (a row still in use) shows in the general error box;
//   - the list load behind the busy indicator when the window is shown
//     (a failed load leaves the list closed: unavailable); a window closed
//     while it loads drops the result; shared lists that a setting window
//     reloads go first in listQueries() and their sources stay detached
//     while it loads;
//   - lookup fields: names looked up by key in other lists after each load.
//
// A member gives only its differences:
//
//   class Tfmkelas : public MasterDataWindow {
//   public:
//       explicit Tfmkelas(QWidget *parent = nullptr)
//           : MasterDataWindow({"Tfmkelas", "Master Kelas", {426, 396}, "tmkelas", 80}, parent)
//       {
//           auto *box = addTextEditor("cxDBTextEdit1", "Kelas", "kelas");
//           require(box, "Isikan Kelas");
//           DBGridEh1->addColumn({"kelas", "Kelas", 340});
//       }
//   protected:
//       QList<ListQuery> listQueries() const override {
//           return {{UniDataSource1, "select kode, kodesekolah, kelas from tmkelas"
//                                    " where kodesekolah = $1 order by kode", {fmain->idsekolah}}};
//       }
//   };
//
// Single-name lists (a table with `kode`, `kodesekolah` and one name column)
// need not even that: derive from NameListWindow below with a NameListSpec.
// Other hooks: confirmDelete() (a different question, or none), beforePost()
// (columns that are not a box's text), editingStarted(), addRowButton() (an
// extra button that follows "Edit"), addLookupField(), bindField() for boxes
// other than plain text. Menus open a member with ShowModalForm<T>().
#include "kit/formdialog.h"
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <functional>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

struct MasterDataSpec {
    QString className;      // objectName, e.g. "Tfmkelas"
    QString caption;        // window title
    QSize clientSize;       // the fixed client area
    QString table;          // the table UniQuery1 edits
    int editHeight = 80;    // height of `Panel` while editing
    // Rows belong to a school: a new row gets kodesekolah = fmain->idsekolah.
    bool perSchool = true;
};

class MasterDataWindow : public FormDialog {
    Q_OBJECT
public:
    enum class ViewState { Unavailable, Browsing, Editing };

    // One statement of ViewData: refills the source's dataset.
    struct ListQuery {
        DataSource *source;
        QString sql;
        QVariantList params;
    };

    explicit MasterDataWindow(const MasterDataSpec &spec, QWidget *parent = nullptr);
    ~MasterDataWindow() override;

    // Reloads every list on the calling (GUI) thread, without the indicator.
    void ViewData();
    // Sets the edit area, the buttons and the list from the connection and
    // the state of UniQuery1.
    void UpdateView();
    ViewState viewState() const { return m_state; }
    bool isListOpen() const { return m_open; }
    // The load started by FormShow, for tests that wait for it.
    BackgroundLoad *backgroundLoad() const { return m_load; }

    void FormShow() override;
    void btntambahClick();
    void BtneditClick();
    void DBGridEh1DblClick();
    void btnbatalClick();
    void btnsimpanClick();
    void btnhapusClick();
    void btnkeluarClick();

    Dataset *UniQuery1;
    DataSource *UniDataSource1;
    QWidget *Panel;             // edit area
    DBGridEh *DBGridEh1;
    QWidget *Panel2;            // button bar
    QPushButton *btntambah, *btnsimpan, *btnedit, *btnbatal, *btnhapus, *btnkeluar;
    BusyIndicator *ActivityIndicator1;
    bool isinsert = false;

protected:
    // The statements of ViewData in load order (shared lookups first).
    virtual QList<ListQuery> listQueries() const = 0;
    // The delete question; false deletes nothing.
    virtual bool confirmDelete();
    // Last step before posting (the row is in insert or edit state).
    virtual void beforePost() {}
    // After "Tambah" or "Edit" has filled the bound boxes.
    virtual void editingStarted() {}

    // A label and a box under it in the edit area, top to bottom.
    void addEditor(const QString &label, QWidget *box);
    // A text box bound to a column (filled from the row, stored on "Simpan").
    QLineEdit *addTextEditor(const QString &name, const QString &label, const QString &field,
                             int maxLength = 50);
    // Any other bound box: write fills it from the row, read gives the value to store.
    void bindField(const QString &field, std::function<QVariant()> read,
                   std::function<void(const QVariant &)> write);
    // "Simpan" refuses with message while text() is blank; checks run in order.
    void require(std::function<QString()> text, const QString &message);
    void require(QLineEdit *box, const QString &message);
    // Where "Tambah" and "Edit" put the focus (the first editor by default).
    void setFocusEditor(QWidget *box) { m_focusEditor = box; }
    // A button in the bar at this left edge that is shown like "Edit":
    // disabled when unavailable, enabled with rows while browsing, hidden while editing.
    void addRowButton(QPushButton *button, int left);
    // Client-side column `field` of UniQuery1: listField of the row of list
    // whose kode equals keyField; empty when there is none.
    void addLookupField(const QString &field, const QString &keyField, Dataset *list,
                        const QString &listField);
    // The widget that holds edit area, list and bar, for members that put
    // it on a page of their own.
    QWidget *body() const { return m_body; }
    QVBoxLayout *windowLayout() const { return m_windowLayout; }
    QPushButton *newBarButton(const QString &name, const QString &caption);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QString field;
        std::function<QVariant()> read;
        std::function<void(const QVariant &)> write;
    };
    struct Required {
        std::function<QString()> text;
        QString message;
    };
    struct LookupField {
        QString field, keyField, listField;
        Dataset *list;
    };

    // The connection check of an action; false after closing the list.
    bool checkConnection();
    void connectionLost();
    void startEditing(bool inserting);
    void applyLookupFields();
    void placeKeluar();

    MasterDataSpec m_spec;
    QWidget *m_body;
    QVBoxLayout *m_windowLayout;
    QVBoxLayout *m_editLayout;
    BackgroundLoad *m_load;
    QList<Binding> m_bindings;
    QList<Required> m_required;
    QList<LookupField> m_lookups;
    QList<QPushButton *> m_rowButtons;
    QWidget *m_focusEditor = nullptr;
    ViewState m_state = ViewState::Unavailable;
    bool m_open = false;
};

// A list of one name column per row, ordered by kode: `kode`, `kodesekolah`
// and the name of the session school's rows; or, for rows that all schools
// share (perSchool false), `kode` and the name of the rows that `filter` keeps.
struct NameListSpec {
    MasterDataSpec window;
    QString nameField;      // e.g. "kelas"
    QString label;          // label of the name box and title of the column
    QString emptyMessage;   // e.g. "Isikan Kelas"
    QString filter;         // condition of a shared list, e.g. "kode <> 0"
};

class NameListWindow : public MasterDataWindow {
    Q_OBJECT
public:
    explicit NameListWindow(const NameListSpec &spec, QWidget *parent = nullptr);

    QLineEdit *cxDBTextEdit1;   // the name box

protected:
    QList<ListQuery> listQueries() const override;

private:
    NameListSpec m_names;
};
