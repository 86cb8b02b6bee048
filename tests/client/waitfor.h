#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Runs events until done() holds or ms have passed; done()'s last answer. For waits inside a handler
// or a helper, where the QTRY macros cannot return.
template <typename Done>
bool waitFor(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs events until done() holds on the given number of looks in a row, or ms have passed: a state
// the program settled in, not one it passes through.
template <typename Done>
bool waitHeld(Done done, int looks, int ms)
{
    int inRow = 0;
    return waitFor([&] { return (inRow = done() ? inRow + 1 : 0) >= looks; }, ms);
}
