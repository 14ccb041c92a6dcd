#pragma once

#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

// A run's process that stays alive until the object goes: a child process
// that waits for its end (on Windows this process itself).
struct LiveHolder {
    qint64 pid = 0;
    LiveHolder()
    {
#ifdef Q_OS_WIN
        pid = QCoreApplication::applicationPid();
#else
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;)
                ::pause();
        }
        pid = child;
#endif
    }
    ~LiveHolder()
    {
#ifndef Q_OS_WIN
        ::kill(pid_t(pid), SIGKILL);
        ::waitpid(pid_t(pid), nullptr, 0);
#endif
    }
    LiveHolder(const LiveHolder &) = delete;
    LiveHolder &operator=(const LiveHolder &) = delete;
};
