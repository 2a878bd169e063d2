#pragma once
// The deposit and withdrawal dialogs: the proposed reference number, the
// amount and, for a withdrawal, the note. "Post" saves through the savings
// store; an amount that is not above zero keeps the dialog open with the
// focus on it, and a refusal (a balance too small) is shown and keeps it
// open too. After "Post" saved() gives what was written; a dialog closed
// while its movement's outcome was unknown gives that movement in
// unresolved(), so the window behind can follow it.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"
#include "kit/savesubject.h"
#include "savings/savingsstore.h"

#include <optional>

class MoneyEdit;
class OneShotAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class MovementDialog : public FormDialog {
    Q_OBJECT
public:
    // What the counter hands over: the student, the day and the number it
    // proposes for them.
    struct Prepared {
        qint64 student = 0;
        QDate date;
        SavingsNumber number;
        QString studentName;   // for what the user reads
    };

    void prepare(const Prepared &prepared);
    // "Post"; true when the movement was written.
    bool post();
    const SavedMovement &saved() const { return m_saved; }
    const std::optional<SavingsMovement> &unresolved() const { return m_unresolved; }
    // The movement as the user reads of it later: "Tabungan, Debet <number> (<name>)".
    SaveSubject subject() const;

protected:
    MovementDialog(const WindowContext &context, SavingsKind kind, const QString &className,
                   const QString &caption, QWidget *parent);

private:
    QLineEdit *numberEdit;          // cxTextEdit2
    QPlainTextEdit *noteEdit = nullptr;   // cxMemo1, withdrawals only
    MoneyEdit *amountEdit;          // cxCurrencyEdit1
    QPushButton *postButton;        // btnhapus
    QPushButton *closeButton;       // btnkeluar
    OneShotAction *postAction;      // the press of "Post"

    WindowContext m_context;
    SavingsKind m_kind;
    Prepared m_prepared;
    SavedMovement m_saved;
    std::optional<SavingsMovement> m_unresolved;
};
