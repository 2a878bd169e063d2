#pragma once
// "Data Siswa": the students placed in the school for the session's year,
// with search, class filter, entry dialog, delete and the "DAFTAR SISWA" list.
#include "kit/listwindow.h"

#include <QVariant>
#include <optional>

class Tfdatasiswa : public ListWindow {
    Q_OBJECT
public:
    explicit Tfdatasiswa(const WindowContext &context, QWidget *parent = nullptr);

    void filterByClass();   // "Filter"
    void addStudent();      // "Tambah"
    void editStudent();     // "Edit"
    void removeStudent();   // "Hapus"

    QLineEdit *searchEdit;                                  // cxTextEdit1
    QPushButton *addStudentButton, *editButton, *deleteButton,
        *filterButton, *printButton;                       // btntambah ... RzBitBtn1

protected:
    ListQuery listQuery() const override;
    // Enter gives the search list again, also after "Filter".
    void searchEntered() override { showSearch(); }

private:
    // The search list from the search box as it is now (Enter, "Hapus").
    void showSearch();

    std::optional<QVariant> m_classFilter;   // the class of the filtered list
};
