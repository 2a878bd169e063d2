#pragma once
// "Tabungan Siswa": the savings counter. The clerk finds a student of the
// school and year by barcode or "Daftar Siswa", sees the balance, records a
// deposit ("Debet") or a withdrawal ("Kredit") and prints the movement as a
// 100 mm roll receipt. The list and the receipt show the movement recorded
// last here, read by its key; one whose outcome was unknown when its dialog
// closed is listed once told stored, when its own student is shown.
#include "kit/tabwindow.h"
#include "kit/windowcontext.h"
#include "savings/savingsstore.h"

#include <QHash>

class DataSource;
class Dataset;
class DBGridEh;
class MovementDialog;
class QDateEdit;
class QLineEdit;
class QPushButton;
class Report;
class StudentPanel;

class Tftabungansiswa : public TabWindow {
    Q_OBJECT
public:
    explicit Tftabungansiswa(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;
    void newMovement();   // "Baru": no student, no number, an empty list
    void deposit();       // "Debet"
    void withdraw();      // "Kredit"
    void print();         // "Print": the receipt of the listed movements

    QString nota() const { return m_nota; }

    StudentPanel *studentPanel;
    QDateEdit *dateEdit;          // cxDateEdit1
    QLineEdit *balanceEdit;       // saldo
    QPushButton *depositButton;   // RzBitBtn2
    QPushButton *withdrawButton;  // RzBitBtn3
    Dataset *movements;           // UniQuery1
    DataSource *movementSource;   // UniDataSource1
    DBGridEh *grid;               // DBGridEh1
    QPushButton *newMovementButton; // btntambah
    QPushButton *cancelButton;    // btnhapus
    QPushButton *printButton;     // RzBitBtn6
    Report *receipt;              // frxReport1

private:
    void record(MovementDialog *dialog, SavingsKind kind);
    // A movement left unknown, told stored: listed now when its student is
    // shown, else kept for the next search that finds the student.
    void storedLater(const SavingsMovement &movement, const SavingsNumber &proposed);
    // The movement saved listed, with its student and the balance.
    void showSaved(const SavedMovement &saved);
    // The movement the list and the receipt show, for the student shown.
    void listMovement(const SavedMovement &saved);
    // The movements of the current number and the current student's balance.
    void showMovements();

    WindowContext m_context;
    QString m_nota;
    qint64 m_movement = 0;        // kode of the listed movement
    Dataset *m_receiptStudent;    // the student of the listed movements
    // Told stored while another student was shown, by kodesiswa: the clerk
    // never saw them listed, and under another student their receipt would
    // carry that student's data.
    QHash<qint64, SavedMovement> m_storedLater;
};
