#pragma once
// The gateway key from the token service ("rest/token" under its base).
#include <QByteArray>
#include <QString>

struct ProgramSettings;

// The key of the answer's last `Response` element. Empty when the answer is
// not JSON, has no `Response` array or that array is empty. Also empty, with
// the reason in *error, when the service cannot be reached or answers outside
// 2xx, or when the answer has the wrong shape (not an object, an element that
// is not an object or lacks `tokenwa`). *error is Indonesian, *detail the
// technical reason when there is one. Safe on a worker thread.
QString GetToken(const ProgramSettings &settings, QString *error = nullptr, QString *detail = nullptr);
