#pragma once
// The student part of the savings counter and the savings statement: the
// barcode box with the "Daftar Siswa" button, the photo and the student's
// data, read-only. Each window has its own panel and so its own current
// student; nothing is shared with the payment window.
//
//   panel = new StudentPanel(context, "Tfdtsiswa_tabungan", "RzBitBtn1", this);
//   connect(panel, &StudentPanel::studentChanged, this, ...);
//   panel->find(panel->barcodeEdit->text());   // Enter in the barcode box does this
#include "kit/studentlookup.h"
#include "kit/windowcontext.h"

#include <QWidget>
#include <optional>

class Dataset;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class StudentPanel : public QWidget {
    Q_OBJECT
public:
    StudentPanel(const WindowContext &context, const QString &pickerName,
                 const QString &pickButtonName, QWidget *parent = nullptr);

    // The active placement of the school and year with this barcode, as
    // typed; an unknown barcode leaves the panel blank. Throws DbError.
    void find(const QString &barcode);
    // Opens the picker; true when a student was picked (the barcode box then
    // holds the pick's barcode and the panel shows it).
    bool pick();
    // Shows a student found elsewhere (nothing: blank).
    void show(const std::optional<StudentRow> &student);
    // Blank: no student, an empty barcode box.
    void clear();

    const std::optional<StudentRow> &current() const { return m_current; }
    qint64 student() const { return m_current ? m_current->student() : 0; }
    // The current student as a one-row dataset for the printouts.
    Dataset *studentData() const { return m_data; }

    QLineEdit *barcodeEdit;       // cxTextEdit1
    QPushButton *pickButton;
    QLabel *photoView;            // cxImage1
    QLineEdit *studentNumberEdit; // noinduk
    QLineEdit *nisnEdit;
    QLineEdit *nameEdit;
    QLineEdit *classEdit;
    QLineEdit *guardianPhoneEdit;
    QPlainTextEdit *addressEdit;

signals:
    // Enter in the barcode box (after the lookup) or a pick.
    void studentChanged();

private:
    QLineEdit *addField(class QFormLayout *form, const QString &caption, const QString &name);

    WindowContext m_context;
    QString m_pickerName;
    std::optional<StudentRow> m_current;
    Dataset *m_data;
};

// One row of values as a dataset's snapshot, for a report.
RowSet rowSetOf(const QVariantMap &row);
