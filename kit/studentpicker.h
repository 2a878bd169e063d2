#pragma once
// "Daftar Siswa": picks an active placement of the session's school and year
// by student number or part of the name. The payment window, the savings
// counter and the savings statement each open one under their own class name
// (Tfdtsiswa_transaksi, Tfdtsiswa_tabungan, Tfdtsiswa_rekap) and take the
// pick as a value:
//
//   if (const auto picked = StudentPicker::pick(context(), "Tfdtsiswa_transaksi", this))
//       findStudent(picked->barcode());   // "Ok" on an empty list gives an empty row
//
// The list loads in the background behind the busy indicator when the picker
// is shown (every placement) and on Enter in the search box.
#include "kit/formdialog.h"
#include "kit/studentlookup.h"
#include "kit/windowcontext.h"

#include <optional>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class QLineEdit;
class QPushButton;

class StudentPicker : public FormDialog {
    Q_OBJECT
public:
    StudentPicker(const WindowContext &context, const QString &className,
                  QWidget *parent = nullptr);

    // Shows a picker modally; the pick after "Ok" (or a double click, or Enter
    // on a row), nothing
    // after "Keluar" or the close icon.
    static std::optional<StudentRow> pick(const WindowContext &context, const QString &className,
                                          QWidget *parent = nullptr);

    // The row current when "Ok" was pressed; empty after "Ok" on an empty list.
    std::optional<StudentRow> chosen() const { return m_chosen; }
    // Lists the placements whose student number is the text (trimmed) or
    // whose name contains it; every placement for an empty text.
    bool search(const QString &text);
    bool isLoading() const;

protected:
    void FormShow() override;

private:
    void choose();

    QLineEdit *searchEdit;       // cxTextEdit1
    DBGridEh *grid;              // DBGridEh1
    Dataset *students;           // UniQuery1
    QPushButton *okButton;       // RzBitBtn1
    QPushButton *closeButton;    // btnkeluar
    BusyIndicator *busyIndicator;

    WindowContext m_context;
    DataSource *m_source;
    BackgroundLoad *m_load;
    std::optional<StudentRow> m_chosen;
};
