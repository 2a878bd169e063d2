#pragma once
// ActivityIndicator1 of a window: a spinning ring of sectors, hidden and still
// at rest. Create it as a child of the window's client widget; it keeps
// itself centred in that parent on every resize (the window's FormResize):
// Left = (width - its width) / 2, Top = (height - its height) / 2.
//
//   busyIndicator = new BusyIndicator(this);   // objectName "ActivityIndicator1"
//
// BackgroundLoad starts and stops it; start() and stop() may also be called
// directly on the GUI thread.
#include <QWidget>

class QTimer;

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    void start();   // shows, centres, raises and animates
    void stop();    // hides and stops
    bool isAnimating() const;
    // One step of the spin, painted at once: for waits that block the
    // event loop (the GUI thread waiting on the server).
    void advance();
    int steps() const { return m_steps; }

    // Centres in the parent; runs on every resize of the parent.
    void centre();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
    int m_steps = 0;   // steps shown so far
};
