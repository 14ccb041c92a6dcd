#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs action on the next modal window that opens (checked every 10 ms for
// up to 10 s): the way a test answers a dialog that exec() shows. A window
// the action left open is closed two seconds later, so a failing test ends.
inline void onNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        action(modal);
        QTimer::singleShot(2000, modal, [modal] {
            if (modal->isVisible())
                modal->close();
        });
    });
    timer->start(10);
}
