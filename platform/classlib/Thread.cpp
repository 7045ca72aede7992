#include "platform/classlib/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>

namespace classlib {

struct TThread::State {
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false}; // Execute has returned; the worker touches *self no more
    std::exception_ptr fatal;          // written before `finished`
    // Main thread only:
    bool destroyed = false; // the object is going: the end handler must not run
    int waiting = 0;        // WaitFor calls in progress
    bool handlerDue = false;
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

namespace {
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Lets window messages through until the body has returned or its thread object is gone.
void sleepInEventLoopUntilEnd(QThread* worker, const std::atomic<bool>& finished) {
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(worker, &QObject::destroyed, &loop, &QEventLoop::quit);
    // `finished` is set before QThread::finished is emitted: checked after connecting, no end is missed.
    if (!finished)
        loop.exec();
}
} // namespace

TThread::TThread(Key) : m_state(std::make_shared<State>()) {
    if (QCoreApplication::instance() && IsMainThread())
        WatchApplication();
}

TThread::~TThread() {
    endBody();
}

void TThread::endBody() {
    m_state->destroyed = true;
    if (!m_worker)
        return;
    Terminate();
    if (IsMainThread())
        sleepInEventLoopUntilEnd(m_worker.get(), m_state->finished);
    m_worker->wait();
}

void TThread::run(TThread* self, std::shared_ptr<State> state) {
    try {
        self->Execute();
    } catch (...) {
        state->fatal = std::current_exception();
        qCritical("Thread ended by an exception: %s", describe(state->fatal).c_str());
    }
    state->finished = true;
    // From here on nothing of *self is touched: the main thread may free it now.
    postEndHandler(self, state);
}

void TThread::postEndHandler(TThread* self, const std::shared_ptr<State>& state) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [self, state] {
                if (!state->destroyed)
                    self->runEndHandler();
            },
            Qt::QueuedConnection);
}

void TThread::runEndHandler() {
    if (m_state->waiting > 0) {
        m_state->handlerDue = true; // runs after the wait, from the event loop
        return;
    }
    if (std::function<void(TThread*)> handler = OnTerminate) // a copy: the handler may free *this
        handler(this);
}

void TThread::Resume() {
    if (m_worker)
        return;
    m_worker.reset(QThread::create(&TThread::run, this, m_state));
    m_worker->start();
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
std::exception_ptr TThread::FatalException() const {
    return m_state->finished ? m_state->fatal : nullptr;
}

void TThread::WaitFor() {
    if (!m_worker)
        return;
    const std::shared_ptr<State> state = m_state;
    if (IsMainThread()) {
        const bool going = state->destroyed;
        ++state->waiting;
        sleepInEventLoopUntilEnd(m_worker.get(), state->finished);
        --state->waiting;
        if (!going && state->destroyed)
            return; // freed by a message handled meanwhile; its destructor has waited
        if (state->handlerDue && state->waiting == 0) {
            state->handlerDue = false;
            postEndHandler(this, state);
        }
    }
    m_worker->wait();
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
