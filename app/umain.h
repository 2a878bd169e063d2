#pragma once
#include "kit/session.h"

class QTabWidget;

class Tfmain : public SessionWindow {
    Q_OBJECT
public:
    explicit Tfmain(QWidget *parent = nullptr);
    QTabWidget *workArea() const override { return RzPageControl2; }
    bool KirimWA(const QString &token, const QString &sesion, const QString &phone,
                 const QString &message, QString *error = nullptr) override;

    QTabWidget *RzPageControl2 = nullptr;
};
