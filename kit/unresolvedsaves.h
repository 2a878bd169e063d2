#pragma once
// Saves whose COMMIT went out but whose outcome the server could not tell
// within the look-up time. The connection remembers each by its transaction
// id and asks again before it writes anything more (data/connection.h); this
// follows them on the GUI thread until the server tells:
// - while one waits, the money buttons on its connection stay off (they ask
//   isWaiting() and hear changed()) and caption() names what is going on;
// - every few seconds the server is asked from a pool thread, so the answer
//   comes even while nobody touches the program;
// - once it tells, the user reads whether the data was stored, also when the
//   window that saved is closed by then, in a sentence that names the save
//   (its subject), so a clerk who moved on knows which it was; a window
//   still open that was stored does what it does after its own save
//   (whenStored: it changes only what still shows the saved data), one that
//   was not gets its buttons back with what was typed; every box still
//   saying that the outcome is unknown closes.
// A save that nobody follows (a background load's) is told the same way.
#include "data/connection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>

class QTimer;

class UnresolvedSaves : public QObject {
    Q_OBJECT
public:
    // GUI thread. The first call starts hearing the connections.
    static UnresolvedSaves &instance();

    bool isWaiting(const Connection &db) const;
    bool isWaiting() const;
    // "Memeriksa apakah data tersimpan..." while any save waits; empty otherwise.
    QString caption() const;
    // What window does once the server tells that its save on db was
    // stored; subject names the save in what the user reads ("Transaksi
    // Pembayaran, nota ... (name)"). Several windows may follow one save (a
    // dialog and the list behind it).
    void whenStored(Connection &db, QObject *window, std::function<void()> stored,
                    const QString &subject = QString());
    // At logout and exit: asks once more, within the look-up time, behind
    // the busy indicator, and tells what it found; at exit there is no later.
    void settleBeforeLeaving();
    // How often the server is asked while a save waits.
    void setProbeIntervalMs(int ms);

signals:
    // A save began or ended waiting for its outcome.
    void changed();

private:
    UnresolvedSaves();
    struct FollowUp {
        QPointer<QObject> window;
        std::function<void()> stored;
    };
    struct Waiting {
        QList<FollowUp> followUps;
        QString subject;
        bool probing = false;
    };
    void heard(Connection *db, SaveOutcome outcome);
    void told(Connection *db, SaveOutcome outcome);
    void probe();

    QHash<Connection *, Waiting> m_waiting;
    QTimer *m_timer;
    // The look-ups' own thread: never queued behind background loads.
    QThreadPool m_lookUps;
};

// Installs the follower at start-up, as showBusyWhileWaiting() does the indicator.
void followUnresolvedSaves();
