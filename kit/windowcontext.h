#pragma once
// What a window gets when it opens: the session as a value and the services
// of the program around it (the two connections, the work area for tabs,
// the school's letterhead row, the shared lookup lists and the WhatsApp
// sender). A window keeps its own copy; nothing reaches into the main
// window. Tests build one without a main window.
#include "data/dataset.h"
#include "data/session.h"
#include "kit/sharedlists.h"

#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <functional>
#include <type_traits>

class Connection;

// Why a text did not go: the reason in the user's words, the same for every
// guardian ("server WhatsApp tidak dapat dihubungi"), and the technical
// detail behind it (the gateway's address, the network's own words).
struct WhatsAppFailure {
    QString reason;
    QString detail;
};

// Sends one text to one guardian's phone; false with why when it did not
// go. The program's sender shows "No. HP Salah" itself (no reason then).
class WhatsAppSender {
public:
    using Send = std::function<bool(const QString &phone, const QString &message, WhatsAppFailure *failure)>;

    WhatsAppSender() = default;
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WhatsAppSender>
                 && std::is_invocable_r_v<bool, F &, const QString &, const QString &, WhatsAppFailure *>)
    WhatsAppSender(F send) : m_send(std::move(send)) {}

    explicit operator bool() const { return bool(m_send); }
    bool operator()(const QString &phone, const QString &message, WhatsAppFailure *failure) const;

private:
    Send m_send;
};

struct WindowContext {
    Session session;
    Connection *db = nullptr;        // the user's actions: checks and saves; always set
    Connection *loadsDb = nullptr;   // lists and reports loaded in the background
    QPointer<QTabWidget> workArea;
    QPointer<Dataset> letterhead;    // the school's row (frxidentitas)
    QPointer<Dataset> operatorRow;   // the logged-in user's row (frxusr)
    QPointer<SharedLists> lists;
    QPointer<QWidget> dialogParent;  // what modal windows are centred on
    WhatsAppSender sendWhatsApp;

    Connection &connection() const;
    // The background loads' connection; the user's one when none was given.
    Connection &loadConnection() const;
};
