#pragma once
// One intended press of a button that writes money, one run of its action.
//
// The action blocks the GUI thread while it waits for the server, and the
// window system keeps the clicks and key presses made meanwhile: Qt hands
// them over once the action returns, when a disabled button alone would
// already be enabled again. So input reaching the button's window while the
// action runs (a message box of its own is another window), and any input
// delivered right after it from what was queued meanwhile, is dropped, and a
// press during the run never starts a second one.
//
// After an action that did its work the button can stay off until the user
// shows a new intent (edits the amount, changes a choice): release().
// An action that turns its button off itself leaves it off until the window
// calls setAvailable(true).
// A button that writes money waits for an earlier save on its connection
// whose outcome is still unknown (kit/unresolvedsaves.h): waitForSavesOn().
// A button turned off while it has the focus leaves it with its window, so
// a stray key reaches no other button, and takes it back when it comes on.
//
//   postAction = new OneShotAction(postButton, [this] { return post(); });
//   postAction->setHoldAfterDone(true);
//   postAction->releaseOnTyping(paidEdit);
#include <QObject>
#include <QPointer>
#include <functional>

class Connection;
class QAbstractButton;
class QLineEdit;
class QWidget;

class OneShotAction : public QObject {
    Q_OBJECT
public:
    // The action gives true when it did its work.
    using Action = std::function<bool()>;

    OneShotAction(QAbstractButton *button, Action action);

    // After work done the button stays off until release().
    void setHoldAfterDone(bool hold) { m_holdAfterDone = hold; }
    // The window's own condition for the button (its lists are loaded...).
    void setAvailable(bool available);
    bool isAvailable() const { return m_available; }
    // Released by an amount typed in box, even the same amount again; a
    // stray key that leaves the box blank is no new intent.
    void releaseOnTyping(QLineEdit *box);
    // Off, and never run, while a save on db waits for its outcome.
    void waitForSavesOn(Connection &db);
    bool isHeld() const { return m_held; }
    bool isRunning() const { return m_running; }

public slots:
    // As a click does; false when it did not run or did no work.
    bool run();
    // A new intent: the button works again (when available).
    void release();
    // As after work done: off until release().
    void hold();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    bool savesWaiting() const;

    QPointer<QAbstractButton> m_button;
    Action m_action;
    QPointer<QWidget> m_window;   // the button's window while the action runs
    bool m_holdAfterDone = false;
    bool m_available = true;
    bool m_held = false;
    bool m_running = false;
    bool m_draining = false;      // input queued during the run is being handed over
    Connection *m_savesOn = nullptr;
    bool m_focusParked = false;   // the window holds the button's focus while it is off
};
