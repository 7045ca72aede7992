#include "Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

namespace classlib {

struct TThread::State {
    std::atomic<bool> destroyed{false}; // the object is going: the end handler must not run
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
};

namespace {
// Every synchronised call in flight, so that shutdown can release the waiting workers.
struct PendingCall {
    std::function<void()> work;
    bool done = false;
    bool ran = false;
};
struct SyncCalls {
    std::mutex lock;
    std::condition_variable finished;
    std::list<PendingCall*> pending;
    bool shuttingDown = false;
    bool watching = false;
};
SyncCalls& Calls() {
    static SyncCalls calls;
    return calls;
}

void ReleaseAllWaiting() {
    SyncCalls& c = Calls();
    std::lock_guard guard(c.lock);
    c.shuttingDown = true;
    for (PendingCall* call : c.pending)
        call->done = true;
    c.pending.clear();
    c.finished.notify_all();
}

// Arms the shutdown guard once the application object exists (on the main thread).
void WatchApplication() {
    SyncCalls& c = Calls();
    {
        std::lock_guard guard(c.lock);
        if (c.watching)
            return;
        c.watching = true;
        c.shuttingDown = false;
    }
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
        ReleaseAllWaiting();
        std::lock_guard guard(Calls().lock);
        Calls().watching = false;
    });
}
} // namespace

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

TThread::TThread() : m_state(std::make_shared<State>()) {
    if (QCoreApplication::instance() && IsMainThread())
        WatchApplication();
}

void TThread::Run(TThread* self, std::shared_ptr<State> state) {
    try {
        self->Execute();
    } catch (...) {
        // An exception ends the body like a return; it must not end the program.
    }
    std::function<void(TThread*)> handler = self->OnTerminate;
    state->finished = true;
    if (handler)
        Synchronize([self, state, handler] {
            if (!state->destroyed)
                handler(self);
        });
    // From here on nothing of *self is touched: the handler may have freed it.
}

TThread::~TThread() {
    // From now on the end handler does not run: the object it would get is going away.
    m_state->destroyed = true;
    if (m_thread.joinable() && !m_state->finished) {
        Terminate();
        WaitFor();
    }
    if (m_thread.joinable()) {
        // The worker may still be handing over its end handler (maybe to us): never join then.
        m_thread.detach();
    }
}

void TThread::Resume() {
    if (m_thread.joinable() || m_state->finished)
        return;
    m_thread = std::thread(&TThread::Run, this, m_state);
}

void TThread::Terminate() {
    m_state->terminated = true;
}
bool TThread::Terminated() const {
    return m_state->terminated;
}
bool TThread::Finished() const {
    return m_state->finished;
}

void TThread::WaitFor() {
    if (!m_thread.joinable())
        return;
    const bool onMain = IsMainThread();
    while (!m_state->finished) {
        if (onMain)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(onMain ? 1 : 5));
    }
}

bool TThread::Synchronize(const std::function<void()>& work) {
    if (IsMainThread()) {
        work();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    SyncCalls& c = Calls();
    auto call = std::make_shared<PendingCall>();
    call->work = work;
    {
        std::lock_guard guard(c.lock);
        if (!app || c.shuttingDown || QCoreApplication::closingDown())
            return false;
        c.pending.push_back(call.get());
    }
    QMetaObject::invokeMethod(
        app,
        [call, &c] {
            {
                std::lock_guard guard(c.lock);
                if (call->done)
                    return;
            }
            call->work();
            std::lock_guard guard(c.lock);
            call->ran = true;
            call->done = true;
            c.pending.remove(call.get());
            c.finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(c.lock);
    c.finished.wait(guard, [&] { return call->done; });
    return call->ran;
}

} // namespace classlib
