#pragma once

namespace fbclient {

// The embedded engine installs its own SIGINT and SIGTERM handlers when it
// first attaches, and they shut the engine down without ending the process:
// a program asked to stop would linger. This guard puts back, after an
// attach, the dispositions the program had before it. On Windows the client
// installs no signal handlers and the guard does nothing.
class SignalDispositionGuard {
public:
    SignalDispositionGuard();
    ~SignalDispositionGuard();
    SignalDispositionGuard(const SignalDispositionGuard &) = delete;
    SignalDispositionGuard &operator=(const SignalDispositionGuard &) = delete;

private:
    struct Saved;
    Saved *m_saved = nullptr;
};

}  // namespace fbclient
