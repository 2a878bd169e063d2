#pragma once
// The "Print" rule of list windows: with rows, the window's report preview
// is shown; with an empty (or unattached) list nothing happens, without a
// message.
//
//   connect(btnprint, &QPushButton::clicked, this,
//           [this] { printList(UniQuery1, [this] { showReport(); }); });
#include <functional>

class Dataset;

// True when showReport ran.
bool printList(const Dataset *list, const std::function<void()> &showReport);
