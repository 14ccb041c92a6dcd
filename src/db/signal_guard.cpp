/*
 * Saves the SIGINT and SIGTERM dispositions when a guard is built and puts them back when it is
 * destroyed, replacing any handlers installed in between; on Windows both steps do nothing.
 */
#include "signal_guard.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace fbclient {

#ifdef _WIN32

struct SignalDispositionGuard::Saved {};

SignalDispositionGuard::SignalDispositionGuard() = default;

SignalDispositionGuard::~SignalDispositionGuard() = default;

#else

struct SignalDispositionGuard::Saved {
    struct sigaction interrupt;
    struct sigaction terminate;
};

SignalDispositionGuard::SignalDispositionGuard() : m_saved(new Saved)
{
    // A null new action only reads the current disposition into the saved copy.
    sigaction(SIGINT, nullptr, &m_saved->interrupt);
    sigaction(SIGTERM, nullptr, &m_saved->terminate);
}

SignalDispositionGuard::~SignalDispositionGuard()
{
    // Restoring both before freeing the copies.
    sigaction(SIGINT, &m_saved->interrupt, nullptr);
    sigaction(SIGTERM, &m_saved->terminate, nullptr);
    delete m_saved;
}

#endif

}  // namespace fbclient
