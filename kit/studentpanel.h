#pragma once
// The student part of the payment and savings windows: the barcode box with
// the "Daftar Siswa" button, the photo and the student's data, read-only.
// Each window has its own panel and so its own current student; nothing is
// shared between windows. Every box shows its text from the start, and the
// whole text as its tooltip when the box is too small for it.
//
//   panel = new StudentPanel(context, "Tfdtsiswa_tabungan", "RzBitBtn1", this);
//   connect(panel, &StudentPanel::studentChanged, this, ...);
//
// Enter in the barcode box (or a pick) looks the student up. A window that
// reads more in the same round trip does the lookup itself instead:
//
//   panel->setLookupByOwner(true);
//   connect(panel, &StudentPanel::barcodeEntered, this, &Window::findStudent);
//   ... panel->show(found);
#include "kit/studentlookup.h"
#include "kit/windowcontext.h"

#include <QWidget>
#include <optional>

class Dataset;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class StudentPanel : public QWidget {
    Q_OBJECT
public:
    StudentPanel(const WindowContext &context, const QString &pickerName,
                 const QString &pickButtonName, QWidget *parent = nullptr);

    QLineEdit *barcodeEdit;       // cxTextEdit1
    QPushButton *pickButton;
    QLabel *photoView;            // cxImage1
    QLineEdit *studentNumberEdit; // noinduk
    QLineEdit *nisnEdit;
    QLineEdit *nameEdit;
    QLineEdit *classEdit;
    QLineEdit *guardianPhoneEdit;
    QPlainTextEdit *addressEdit;

    // Enter and picks only emit barcodeEntered(); the owner looks up.
    void setLookupByOwner(bool byOwner) { m_lookupByOwner = byOwner; }

    // The active placement of the school and year with this barcode, as
    // typed; an unknown barcode leaves the panel blank. Throws DbError.
    void find(const QString &barcode);
    // Opens the picker; true when a student was picked (the barcode box then
    // holds the pick's barcode).
    bool pick();
    // Shows a student (nothing: blank).
    void show(const std::optional<StudentRow> &student);
    // Blank: no student, an empty barcode box.
    void clear();

    const std::optional<StudentRow> &current() const { return m_current; }
    qint64 student() const { return m_current ? m_current->student() : 0; }      // kodesiswa
    qint64 placement() const { return m_current ? m_current->placement() : 0; }  // kodeperiode
    // The current student as a one-row dataset for the printouts.
    Dataset *studentData() const { return m_data; }

signals:
    // Enter in the barcode box, or a pick, with the barcode to look up.
    void barcodeEntered(const QString &barcode);
    // The student shown changed (also to none).
    void studentChanged();

private:
    QLineEdit *addField(QFormLayout *form, const QString &caption, const QString &name);
    void entered(const QString &barcode);

    WindowContext m_context;
    QString m_pickerName;
    bool m_lookupByOwner = false;
    std::optional<StudentRow> m_current;
    Dataset *m_data;
};

// One row of values as a dataset's snapshot, for a report.
RowSet rowSetOf(const QVariantMap &row);
