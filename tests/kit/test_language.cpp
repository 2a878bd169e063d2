// Indonesian everywhere: the standard buttons and Qt's own dialogs the
// program shows speak Indonesian, the calendar names its months in
// Indonesian, and an empty optional date opens its calendar on today.
#include "testdb.h"

#include "kit/daterange.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Texts Qt shows in English when nothing translates them ("OK" is
// Indonesian as well).
const QStringList kEnglish = {
    "Cancel", "&Cancel", "Yes", "&Yes", "No", "&No", "Save", "&Save", "Close",
    "&Close", "Open", "&Open", "Apply", "Discard", "Abort", "Retry", "Ignore", "Help",
    "Show Details...", "Look in:", "File name:", "Files of type:", "&Choose", "Back",
    "Forward", "Parent Directory", "Create New Folder", "Save As", "Find Directory"};

QStringList englishTextsIn(const QWidget *root)
{
    QStringList found;
    for (const QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (kEnglish.contains(b->text()))
            found << b->text();
    for (const QLabel *l : root->findChildren<QLabel *>())
        if (kEnglish.contains(l->text()))
            found << l->text();
    return found;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void standardButtonsAndDialogs()
    {
        QMessageBox box(QMessageBox::Question, "Konfirmasi", "Ingin Keluar?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok
                            | QMessageBox::Save | QMessageBox::Close);
        box.setDetailedText("detail");
        box.show();
        auto caption = [&box](QMessageBox::StandardButton b) {
            return box.button(b)->text().remove(QLatin1Char('&'));
        };
        QCOMPARE(caption(QMessageBox::Yes), QStringLiteral("Ya"));
        QCOMPARE(caption(QMessageBox::No), QStringLiteral("Tidak"));
        QCOMPARE(caption(QMessageBox::Cancel), QStringLiteral("Batal"));
        QCOMPARE(englishTextsIn(&box), QStringList());   // "OK" is Indonesian too

        QDialogButtonBox bar(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(englishTextsIn(&bar), QStringList());

        QInputDialog input;
        input.show();
        QCOMPARE(englishTextsIn(&input), QStringList());

        // The program's file dialogs are Qt's own widgets on this platform.
        QFileDialog files(nullptr, "Pilih File");
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        QCOMPARE(englishTextsIn(&files), QStringList());
        files.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(englishTextsIn(&files), QStringList());
    }

    void calendarInIndonesianAndOpensOnToday()
    {
        QWidget window;
        QDateEdit *born = newOptionalDateEdit("cxDBDateEdit1", &window);
        born->setFixedWidth(140);
        window.show();
        QCOMPARE(born->text().trimmed(), QString());   // blank: no date
        QCalendarWidget *calendar = born->calendarWidget();
        // As the user opens it: a click on the box's arrow.
        auto openPopup = [born] {
            QTest::mouseClick(born, Qt::LeftButton, {}, QPoint(born->width() - 6, born->height() / 2));
        };
        openPopup();
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
        QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
        QCOMPARE(calendar->locale().monthName(1), QStringLiteral("Januari"));
        QCOMPARE(calendar->locale().dayName(1), QStringLiteral("Senin"));
        calendar->window()->hide();

        born->setDate(QDate(2010, 2, 7));
        openPopup();
        QCOMPARE(calendar->yearShown(), 2010);   // a date keeps its own month
        QCOMPARE(born->text(), QStringLiteral("07/02/2010"));
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
