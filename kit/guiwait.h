#pragma once
// While the GUI thread waits for the server (a check, a save, a short
// reload), a busy indicator spins over the active window: the connection
// ticks it about every 50 ms during the wait, from a short pause on so quick
// statements do not flicker. The wait itself is bounded by the statement's
// deadline (data/connection.h).
// A wait the connection names (the look-up of a save whose answer was lost:
// "Memeriksa apakah data tersimpan...") shows its caption under the indicator.
class BusyIndicator;
class QLabel;

// Installs the indicator as the connection's wait hook. GUI thread.
void showBusyWhileWaiting();
// The indicator of the wait under way or last shown; null before any.
BusyIndicator *waitIndicator();
// The caption shown under it; null before any.
QLabel *waitCaptionLabel();
