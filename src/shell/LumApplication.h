#pragma once
// The program's application object: every event goes through notify, so
// an exception that escapes any event handler (the reading loop included,
// which runs inside one) ends in LumFatalError::Handle with the receiver
// as the failing object, instead of unwinding through Qt.
#include <QApplication>

class LumApplication : public QApplication {
    Q_OBJECT
public:
    LumApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
