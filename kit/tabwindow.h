#pragma once
// Base of the work windows that open as tabs (ShowFormMax). A window sets its
// objectName to its class name and its caption in the constructor, builds its
// controls there, and puts its show handler in FormShow(), which the tab
// workspace runs once when the tab is opened (a reopened window is a new one).
// Closing it ("Keluar": connect the button to close()) removes its tab from
// the work area by its caption.
//
//   class Tfkasmasuk : public TabWindow {
//       Q_OBJECT
//   public:
//       explicit Tfkasmasuk(QWidget *parent = nullptr) : TabWindow(parent) {
//           setObjectName("Tfkasmasuk");
//           setWindowTitle("Buku Kas Masuk");
//           ...
//       }
//       void FormShow() override { ... start the load ... }
//   };
#include <QWidget>

class QTabWidget;

class TabWindow : public QWidget {
    Q_OBJECT
public:
    explicit TabWindow(QWidget *parent = nullptr);

    // The show handler; runs when the tab opens.
    virtual void FormShow() {}

protected:
    // FormCloseQuery: asks the work area to remove this window's tab.
    void closeEvent(QCloseEvent *event) override;

private:
    QTabWidget *workArea() const;
};
