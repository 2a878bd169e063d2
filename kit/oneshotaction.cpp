#include "kit/oneshotaction.h"

#include "kit/unresolvedsaves.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

OneShotAction::OneShotAction(QAbstractButton *button, Action action)
    : QObject(button), m_button(button), m_action(std::move(action))
{
    connect(button, &QAbstractButton::clicked, this, [this] { run(); });
}

void OneShotAction::setAvailable(bool available)
{
    m_available = available;
    showState();
}

void OneShotAction::release()
{
    m_held = false;
    showState();
}

void OneShotAction::releaseOnTyping(QLineEdit *box)
{
    connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            release();
    });
}

void OneShotAction::hold()
{
    m_held = true;
    showState();
}

void OneShotAction::waitForSavesOn(Connection &db)
{
    m_savesOn = &db;
    connect(&UnresolvedSaves::instance(), &UnresolvedSaves::changed, this, &OneShotAction::showState);
    showState();
}

bool OneShotAction::savesWaiting() const
{
    return m_savesOn && UnresolvedSaves::instance().isWaiting(*m_savesOn);
}

void OneShotAction::showState()
{
    if (!m_button || m_running)
        return;
    const bool enabled = m_available && !m_held && !savesWaiting();
    QWidget *window = m_button->window();
    if (!enabled && m_button->hasFocus()) {
        // Qt would hand the focus on to the next button ("Keluar", "Batal"),
        // where a stray Space closes the window: the window keeps it instead.
        window->setFocus(Qt::OtherFocusReason);
        m_focusParked = true;
    }
    m_button->setEnabled(enabled);
    if (enabled && m_focusParked) {
        m_focusParked = false;
        if (window->focusWidget() == window || !window->focusWidget())
            m_button->setFocus(Qt::OtherFocusReason);
    }
}

bool OneShotAction::run()
{
    if (m_running || !m_button || !m_available || m_held || savesWaiting())
        return false;
    const QPointer<OneShotAction> alive(this);
    m_running = true;
    m_window = m_button->window();
    qApp->installEventFilter(this);
    bool done = false;
    auto finish = [&] {
        if (!alive)
            return;
        // What the window system queued while the GUI thread was blocked
        // is delivered now, and dropped.
        m_draining = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!alive)
            return;
        m_draining = false;
        qApp->removeEventFilter(this);
        m_running = false;
        if (done && m_holdAfterDone)
            m_held = true;
        showState();
    };
    try {
        done = m_action();
    } catch (...) {
        finish();
        throw;
    }
    // An action that turned its own button off (the window's reload
    // unanswered, say) keeps it off until the window says it may work again.
    if (m_button && !m_button->isEnabled())
        m_available = false;
    finish();
    return done;
}

bool OneShotAction::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()) || !watched->isWidgetType())
        return false;
    if (m_draining)
        return true;
    // A message box of the action is a window of its own and takes input.
    const auto *widget = static_cast<QWidget *>(watched);
    return m_window && widget->window() == m_window;
}
