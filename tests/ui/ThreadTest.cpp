#include "tests/support/UiTestSupport.h"

#include "platform/classlib/Form.h"
#include "platform/classlib/Thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace classlib;

namespace {

class BodyThread : public TThread {
  public:
    BodyThread(Key key, std::function<void(BodyThread&)> body) : TThread(key), m_body(std::move(body)) {}
    using TThread::Terminated;

  protected:
    void Execute() override { m_body(*this); }

  private:
    std::function<void(BodyThread&)> m_body;
};

// Nobody but TThread::Create can make a thread object.
static_assert(!std::is_default_constructible_v<TThread::Key>);

// A one-way signal between threads that does not run the event loop while waiting.
class Latch {
  public:
    void Open() {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool Wait(std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] { return m_open; });
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

bool OnMain() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(ThreadTest, SynchronizeRunsOnTheMainThreadInsideAModalDialog) {
    TForm dialog;
    dialog.resize(120, 60);
    std::atomic<bool> ranOnMain{false};
    auto thread = TThread::Create<BodyThread>([&](BodyThread&) {
        TThread::Synchronize([&] {
            ranOnMain = OnMain() && dialog.isVisible();
            dialog.SetModalResult(cmOK); // the modal loop is running: this ends it
        });
    });
    thread->Resume();
    EXPECT_EQ(dialog.ShowModal(), cmOK);
    EXPECT_TRUE(ranOnMain);
    thread->WaitFor();
    EXPECT_TRUE(thread->Finished());
}

TEST(ThreadTest, EndHandlerRunsOnTheMainThreadAndMayFreeTheThread) {
    bool handlerOnMain = false;
    bool freed = false;
    BodyThread* thread = TThread::Create<BodyThread>([](BodyThread&) {}).release();
    thread->OnTerminate = [&](TThread* sender) {
        handlerOnMain = OnMain() && !sender->FatalException();
        delete sender;
        freed = true;
    };
    thread->Resume();
    EXPECT_TRUE(WaitUntil([&] { return freed; }));
    EXPECT_TRUE(handlerOnMain);
}

TEST(ThreadTest, FreeingARunningThreadStopsItWhilePendingHandOversComplete) {
    std::atomic<int> handOvers{0};
    std::atomic<bool> bodyEnded{false};
    bool handlerRan = false;
    auto thread = TThread::Create<BodyThread>([&](BodyThread& self) {
        while (!self.Terminated())
            TThread::Synchronize([&] { ++handOvers; });
        bodyEnded = true;
    });
    thread->OnTerminate = [&](TThread*) { handlerRan = true; };
    thread->Resume();
    ASSERT_TRUE(WaitUntil([&] { return handOvers >= 3; }));
    thread.reset(); // terminates, waits while letting the hand-overs through
    EXPECT_TRUE(bodyEnded);
    QTest::qWait(50);         // give a stray end handler the chance to run
    EXPECT_FALSE(handlerRan); // the object was gone: no end handler
}

TEST(ThreadTest, SuspendedThreadFreedWithoutResumeNeverRuns) {
    std::atomic<bool> ran{false};
    auto thread = TThread::Create<BodyThread>([&](BodyThread&) { ran = true; });
    thread.reset();
    EXPECT_FALSE(ran);
}

// What a MemberThread saw, kept outside it.
struct Probe {
    Latch posting;               // the body is about to block in Synchronize
    bool freeing = false;        // the main thread is inside the thread's destruction
    bool handOverInFree = false; // the pending hand-over ran during that destruction
    bool endedFirst = false;     // the body had ended when the derived destructor ran
};

// Its body uses its own members up to its last step; it never stops itself on destruction.
class MemberThread : public TThread {
  public:
    MemberThread(Key key, Probe& probe) : TThread(key), m_probe(probe) {}
    ~MemberThread() override { m_probe.endedFirst = Finished() && m_steps.back() == "ended"; }

  protected:
    void Execute() override {
        m_steps.push_back("started");
        m_probe.posting.Open();
        Synchronize([this] { m_probe.handOverInFree = m_probe.freeing; });
        while (!Terminated())
            Synchronize([this] { m_steps.push_back("hand-over"); });
        m_steps.push_back("ended");
    }

  private:
    Probe& m_probe;
    std::vector<std::string> m_steps;
};

TEST(ThreadTest, FreeingWaitsForTheBodyBeforeTheDerivedPartGoes) {
    Probe probe;
    auto thread = TThread::Create<MemberThread>(probe);
    thread->OnTerminate = [](TThread*) { ADD_FAILURE() << "end handler of a freed thread"; };
    thread->Resume();
    ASSERT_TRUE(probe.posting.Wait()); // no event loop runs here: the body blocks in Synchronize
    probe.freeing = true;
    thread.reset();
    probe.freeing = false;
    EXPECT_TRUE(probe.handOverInFree);
    EXPECT_TRUE(probe.endedFirst);
    QTest::qWait(20); // a stray end handler would run now
}

TEST(ThreadTest, WaitForSleepsInTheEventLoopAndTheEndHandlerRunsAfterIt) {
    Latch released;
    bool handOverInWait = false, waiting = false;
    int handlerRuns = 0;
    bool handlerInWait = true;
    auto thread = TThread::Create<BodyThread>([&](BodyThread&) {
        TThread::Synchronize([&] { handOverInWait = waiting; });
        released.Wait();
    });
    thread->OnTerminate = [&](TThread*) {
        ++handlerRuns;
        handlerInWait = waiting;
    };
    // The main thread goes to sleep in the event dispatcher only if the wait does not poll.
    auto blocking = QObject::connect(QAbstractEventDispatcher::instance(),
                                     &QAbstractEventDispatcher::aboutToBlock, [&] { released.Open(); });
    thread->Resume();
    waiting = true;
    thread->WaitFor();
    waiting = false;
    QObject::disconnect(blocking);

    EXPECT_TRUE(thread->Finished());
    EXPECT_TRUE(handOverInWait);
    EXPECT_TRUE(WaitUntil([&] { return handlerRuns == 1; }));
    EXPECT_FALSE(handlerInWait);
}

TEST(ThreadTest, AnExceptionFromTheBodyIsReportedAndSeenByTheEndHandler) {
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { messages << m; });
    QString seen;
    bool ended = false;
    auto thread = TThread::Create<BodyThread>([](BodyThread&) {
        TThread::Synchronize([] {});
        throw std::runtime_error("tuner card gone");
    });
    thread->OnTerminate = [&](TThread* sender) {
        ended = true;
        try {
            if (sender->FatalException())
                std::rethrow_exception(sender->FatalException());
        } catch (const std::exception& e) {
            seen = e.what();
        }
    };
    thread->Resume();
    thread->WaitFor();
    EXPECT_TRUE(WaitUntil([&] { return ended; }));
    qInstallMessageHandler(previous);

    EXPECT_EQ(seen, "tuner card gone");
    EXPECT_TRUE(messages.join('\n').contains("tuner card gone")) << messages.join('\n').toStdString();
}

} // namespace
