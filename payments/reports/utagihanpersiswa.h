#pragma once
// "Tagihan Per Siswa": what each student of a class still owes, month by
// month up to the chosen month; one bill letter per student, and the same
// lines sent to every guardian by WhatsApp. Sending goes one guardian per
// turn of the event loop, so the window stays usable and shows how far it
// got; at the end it tells how many went and lists the ones that did not,
// with why, in a box that fits the screen.
#include "payments/reports/classreport.h"

#include <QStringList>

class QLabel;

class Tftagihanpersiswa : public ClassReportWindow {
    Q_OBJECT
public:
    explicit Tftagihanpersiswa(const WindowContext &context, QWidget *parent = nullptr);

    void pickStudents();   // "Pilih Siswa"
    void sendBills();      // "Kirim WA"
    // The list of the chosen class and month, only the students whose
    // guardians receive bills (the picker's "Ok").
    void showFlaggedStudents();
    bool isSending() const { return m_sending; }

    QPushButton *pickButton, *sendButton;   // "Pilih Siswa", "Kirim WA"
    QLabel *progressLabel;                  // "Mengirim n dari m"

signals:
    // Sending ended: how many went, and one line per student that did not
    // ("noinduk nama (number): why").
    void sendingFinished(int sent, const QStringList &failures);

protected:
    ListQuery listQuery() const override;
    void boxesLoaded() override;

private:
    struct Recipient {
        QString label;   // "noinduk nama", as the report names the student
        QString phone;
        QString text;
    };
    void startSending();
    void sendNext();
    void endSending();

    bool m_flaggedOnly = false;
    bool m_sending = false;
    BackgroundLoad *m_sendLoad;
    Dataset *m_recipients;   // the class's students with their guardians' numbers
    Dataset *m_billLines;    // their bill lines up to the chosen month
    QList<Recipient> m_queue;
    int m_next = 0;
    int m_sent = 0;
    QStringList m_failures;
    QStringList m_failureDetails;   // the network's own words, each once
};
