/*
 * Shows a savings movement's proposed number, takes its amount and note, and saves it through
 * SavingsStore. prepare() has to run before post(), which takes the student and date from what it
 * stored. The outcome ends up in m_saved, or in m_unresolved while it is unknown.
 */
#include "savings/movementdialog.h"

#include "kit/buttons.h"
#include "kit/fardate.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"
#include "kit/savesubject.h"
#include "kit/unresolvedsaves.h"
#include "kit/oneshotaction.h"
#include "kit/memoedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MovementDialog::MovementDialog(const WindowContext &context, SavingsKind kind,
                               const QString &className, const QString &caption, QWidget *parent)
    : FormDialog(parent, className, caption), m_context(context), m_kind(kind)
{
    numberEdit = new QLineEdit(this);
    numberEdit->setObjectName(QStringLiteral("cxTextEdit2"));
    numberEdit->setReadOnly(true);
    numberEdit->setStyleSheet(QStringLiteral("background: #d4d4d4"));
    amountEdit = new MoneyEdit(this);
    amountEdit->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    amountEdit->setCaption(QStringLiteral("Sebesar"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("No. Referensi"), numberEdit);
    // Deposits get no note box: noteEdit stays null for them, and post() tests it before reading.
    if (kind == SavingsKind::Withdrawal) {
        noteEdit = new MemoEdit(this);
        noteEdit->setObjectName(QStringLiteral("cxMemo1"));
        noteEdit->setFixedHeight(60);
        form->addRow(QStringLiteral("Keterangan"), noteEdit);
        // Made after "Sebesar", but Tab follows the boxes as they stand.
        setTabOrder(noteEdit, amountEdit);
    }
    form->addRow(QStringLiteral("Sebesar"), amountEdit);

    postButton = newBarButton(QStringLiteral("btnhapus"), QStringLiteral("Post"), this);
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    postAction = new OneShotAction(postButton, [this] { return post(); });
    postAction->waitForSavesOn(m_context.connection());
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(postButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

// The number is for display and for finding the movement again; save() works out its own. If
// counter 3 is proposed but taken meanwhile, the movement may be stored with 4, so read the final
// number from saved().
void MovementDialog::prepare(const Prepared &prepared)
{
    m_prepared = prepared;
    numberEdit->setText(prepared.number.nota);
}

SaveSubject MovementDialog::subject() const
{
    return SaveSubject(QStringLiteral("Tabungan"), m_prepared.number.nota, m_prepared.studentName,
                       windowTitle() + QLatin1Char(' '));
}

// Each path that returns false before the save leaves the dialog open with its input intact.
bool MovementDialog::post()
{
    const std::optional<Money> amount = amountEdit->read();
    if (!amount)
        return false;
    // Zero and negative amounts stop here without a message; only the focus moves.
    if (*amount <= Money()) {
        amountEdit->setFocus();
        return false;
    }
    if (!confirmDateNearToday(m_prepared.date))
        return false;
    SavingsMovement movement;
    movement.kind = m_kind;
    movement.student = m_prepared.student;
    movement.date = m_prepared.date;
    movement.amount = *amount;
    if (noteEdit)
        movement.note = noteEdit->toPlainText();
    // Drops the movement of an earlier attempt, so unresolved() can't report it after this one.
    m_unresolved.reset();
    // The kit tells a save recovered after a lost COMMIT answer at once.
    if (!guardedSave(m_context.connection(), this, subject(),
                     [&] { m_saved = SavingsStore(m_context.connection(), m_context.session).save(movement); },
                     [this, movement] {
                         // Stored after all: closed as after a post; the
                         // list behind shows the movement stored.
                         m_saved = SavingsStore(m_context.connection(), m_context.session)
                                       .stored(movement, m_prepared.number);
                         // Cleared before accept(), so whoever reads unresolved() once the dialog
                         // closes doesn't follow a movement already found. This callback holds its
                         // own copy of the movement because it may outlive this call of post().
                         m_unresolved.reset();
                         accept();
                     })) {
        // A false result alone doesn't mean the outcome is unknown; the movement is kept only
        // while the connection has a save waiting.
        if (UnresolvedSaves::instance().isWaiting(m_context.connection()))
            m_unresolved = movement;
        return false;
    }
    // A refusal comes back as a normal result with nothing written: withdrawing 75,000 from a
    // balance of 50,000 lands here, and the user can correct the amount and post again.
    if (!m_saved.refused.isEmpty()) {
        Messages::warning(m_saved.refused);
        amountEdit->setFocus();
        return false;
    }
    accept();
    return true;
}
