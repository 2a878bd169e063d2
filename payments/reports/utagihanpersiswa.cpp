/*
 * Lists what a class owes and sends the same bills out as messages, along two separate paths.
 * Listing goes from a box change or the student picker through update() to listQuery(), with
 * m_flaggedOnly deciding whether the list is narrowed. Sending goes from sendBills() through a
 * background load to startSending(), then sendNext() once per student, then endSending().
 * m_sending is held over that whole run, and the run reads rows of its own, so neither the list
 * nor its flagged filter affects who is sent a bill.
 */
#include "payments/reports/utagihanpersiswa.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "payments/reports/billtext.h"
#include "payments/reports/usiswakirimtagihan.h"

#include <QHash>
#include <QLabel>
#include <QTimer>

Tftagihanpersiswa::Tftagihanpersiswa(const WindowContext &context, QWidget *parent)
    : ClassReportWindow(context, QStringLiteral("Tftagihanpersiswa"), QStringLiteral("Tagihan Per Siswa"),
                        parent)
{
    addClassBox(QStringLiteral("cxLookupComboBox1"), QStringLiteral("Kelas :"));
    addMonthBox(QStringLiteral("cxLookupComboBox2"), QStringLiteral("Sampai Bulan :"), true);
    progressLabel = new QLabel(this);
    progressLabel->setObjectName(QStringLiteral("lblkirim"));
    addFilter(QString(), progressLabel);

    // A student's number, name and class once, over his bill lines.
    grid->setColumns({{.field = QStringLiteral("noinduk"), .title = QStringLiteral("No. Induk"), .width = 90,
                       .hideRepeats = true},
                      {.field = QStringLiteral("nama"), .title = QStringLiteral("Nama"), .width = 200,
                       .hideRepeats = true},
                      {.field = QStringLiteral("skelas"), .title = QStringLiteral("Kelas"), .width = 90,
                       .format = GridFormat::Memo, .hideRepeats = true},
                      {QStringLiteral("ket"), QStringLiteral("Ketarangan"), 380, GridFormat::Memo},
                      {QStringLiteral("tunggakan"), QStringLiteral("Tagihan"), 120, GridFormat::Currency, true}});

    pickButton = addButton(QStringLiteral("btnpilih"), QStringLiteral("Pilih Siswa"), [this] { pickStudents(); });
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Cetak Tagihan"),
                                 QStringLiteral(":/reports/payments/tagihanpersiswa.json"));
    sendButton = addButton(QStringLiteral("btnkirim"), QStringLiteral("Kirim WA"), [this] { sendBills(); });

    // Sending has its own loader and datasets, so listing another class during a run does not
    // replace the rows being sent.
    m_sendLoad = new BackgroundLoad(this, nullptr, context.loadConnection());
    m_recipients = new Dataset(QStringLiteral("adosiswa"), this);
    m_billLines = new Dataset(QStringLiteral("adotagihan"), this);
}

// The boxes are connected here rather than in the constructor, so key changes during the opening
// load start no listing; the single update() at the end makes the first one.
void Tftagihanpersiswa::boxesLoaded()
{
    // A change of class or month lists again at once.
    for (LookupBox *box : {classBox, monthBox})
        connect(box, &LookupBox::keyChanged, this, [this] {
            // Must come before update(), or the new class or month would be listed with the
            // picker's filter still on.
            m_flaggedOnly = false;
            update();
        });
    update();
}

// The tail is pasted behind the conditions of classQuery(), so the optional part starts with "and"
// and ends with a space before "order by". Its kode is written with the view's name because p and
// s have a kode too. Ordering by noinduk first keeps a student's lines together, which the
// hideRepeats columns rely on.
ListWindow::ListQuery Tftagihanpersiswa::listQuery() const
{
    // Flagged: students whose own row says their guardian receives bills,
    // found through the listed placement, never by student number.
    return classQuery(QStringLiteral("kode, noinduk, nama, skelas, kodebulan, ket, tunggakan"),
                      QStringLiteral("qrtagihansiswa"),
                      (m_flaggedOnly ? QStringLiteral("and exists (select 1 from tperiode p "
                                                      "join tsiswa s on s.kode = p.kodesiswa "
                                                      "where p.kode = qrtagihansiswa.kode and s.iswa) ")
                                     : QString())
                          + QStringLiteral("order by noinduk, kodebulan"));
}

void Tftagihanpersiswa::pickStudents()
{
    runModal(new Tfsiswakirimtagihan(context(), classBox->keyValue(),
                                     [this] { showFlaggedStudents(); }, this));
}

void Tftagihanpersiswa::showFlaggedStudents()
{
    // Kept in a member because update() may wait for a running load, and listQuery() reads the
    // flag only when the statement is built.
    m_flaggedOnly = true;
    update();
}

void Tftagihanpersiswa::sendBills()
{
    // The window stays usable during a run, so the button can be pressed again; a second start
    // would clear the queue and counters under the first.
    if (m_sending || classBox->currentText().trimmed().isEmpty())
        return;
    m_sending = true;
    m_queue.clear();
    progressLabel->setText(QStringLiteral("Menyiapkan tagihan..."));
    // The class and month as they are now; the boxes may change meanwhile.
    const QVariantList keys{session().school, session().year, classBox->keyValue()};
    // Both statements share $1 to $3, and the month is appended as $4 for the bill lines alone.
    // With month key 5, lines with kodebulan up to and including 5 are taken.
    m_sendLoad->start(
        LoadPlan()
            .query(m_recipients,
                   QStringLiteral("select kode, noinduk, nama, skelas, nohp_wali from qrsiswa "
                                  "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 "
                                  "order by noinduk, kode"),
                   keys)
            .query(m_billLines,
                   QStringLiteral("select kode, kodebulan, ket, tunggakan from qrtagihansiswa "
                                  "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 "
                                  "and kodebulan <= $4 order by kode, kodebulan"),
                   keys + QVariantList{monthBox->keyValue()})
            .finish([this](const LoadResult &result) {
                if (result.ok) {
                    startSending();
                } else {
                    // The load has shown why.
                    m_sending = false;
                    progressLabel->clear();
                }
            }));
}

void Tftagihanpersiswa::startSending()
{
    // Groups the bill lines by kode, the key that also identifies the recipient rows. Rows arrive
    // ordered by kodebulan within a kode, so each student's lines stay in month order.
    QHash<qint64, QList<BillMessageLine>> lines;
    for (int r = 0; r < m_billLines->recordCount(); ++r)
        lines[m_billLines->valueAt(r, QStringLiteral("kode")).toLongLong()].append(
            {m_billLines->valueAt(r, QStringLiteral("ket")).toString(),
             Money::fromVariant(m_billLines->valueAt(r, QStringLiteral("tunggakan")))});
    const QString school = context().letterhead ? context().letterhead->asString(QStringLiteral("sekolah"))
                                                : QString();
    for (int r = 0; r < m_recipients->recordCount(); ++r) {
        auto field = [&](const char *name) { return m_recipients->valueAt(r, QLatin1String(name)).toString(); };
        // value() gives an empty list for a student without bill lines; he is queued all the same.
        BillMessage m{school, field("nama"), field("skelas"),
                      lines.value(m_recipients->valueAt(r, QStringLiteral("kode")).toLongLong())};
        // The number is trimmed because sendNext() judges it by its first character, and a leading
        // space would get it refused.
        m_queue.append({field("noinduk") + QLatin1Char(' ') + field("nama"), field("nohp_wali").trimmed(),
                        billWhatsAppText(m)});
    }
    m_next = 0;
    m_sent = 0;
    m_failures.clear();
    m_failureDetails.clear();
    sendNext();
}

// Handles one queue entry and then posts itself again with a zero timer. The timer is tied to this
// window, so Qt drops the pending step if the window is destroyed.
void Tftagihanpersiswa::sendNext()
{
    // Tested on entry, so an empty queue goes straight to the end with 0 of 0.
    if (m_next >= m_queue.size()) {
        endSending();
        return;
    }
    // m_next moves on as the entry is taken, so it doubles as the count shown: the first of 30
    // reads "Mengirim 1 dari 30".
    const Recipient r = m_queue.at(m_next++);
    progressLabel->setText(QStringLiteral("Mengirim %1 dari %2").arg(m_next).arg(m_queue.size()));
    // The student, the number tried and why, on one line of the result.
    const QString student = r.phone.isEmpty() ? r.label : QStringLiteral("%1 (%2)").arg(r.label, r.phone);
    // An empty number fails this test too, as does one starting with 62 or +62; no send is tried
    // for these.
    if (!r.phone.startsWith(QLatin1Char('0'))) {
        m_failures << student + QStringLiteral(": No. HP Salah");
    } else {
        // Declared anew for each student, so one failure's reason cannot show up under the next.
        // If the context has no sender, the reason stays empty and the general wording is used.
        WhatsAppFailure why;
        if (context().sendWhatsApp && context().sendWhatsApp(r.phone, r.text, &why)) {
            // Each entry ends either in this count or as one line in m_failures, so the two add up
            // to the queue size: 30 queued with 2 failures gives 28.
            ++m_sent;
        } else {
            m_failures << student + QStringLiteral(": ")
                              + (why.reason.isEmpty() ? QStringLiteral("tidak terkirim") : why.reason);
            // The network's words are mostly the same for every guardian: told once.
            if (!why.detail.isEmpty() && !m_failureDetails.contains(why.detail))
                m_failureDetails << why.detail;
        }
    }
    // One guardian per turn: what the user does in between is handled.
    QTimer::singleShot(0, this, &Tftagihanpersiswa::sendNext);
}

void Tftagihanpersiswa::endSending()
{
    // Cleared first, so isSending() is already false for whoever receives sendingFinished.
    m_sending = false;
    const int total = int(m_queue.size());
    progressLabel->setText(QStringLiteral("Terkirim %1 dari %2").arg(m_sent).arg(total));
    const QString text = QStringLiteral("Tagihan terkirim ke %1 dari %2 wali siswa.").arg(m_sent).arg(total);
    if (m_failures.isEmpty())
        Messages::information(text);
    else
        Messages::warningList(text + QStringLiteral("\n\nTidak terkirim:"), m_failures,
                              m_failureDetails.join(QLatin1Char('\n')));
    emit sendingFinished(m_sent, m_failures);
}
