#include "tests/support/UiTestSupport.h"

#include "platform/classlib/Form.h"
#include "platform/classlib/Thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace classlib;

namespace {

class BodyThread : public TThread {
  public:
    explicit BodyThread(std::function<void(BodyThread&)> body) : m_body(std::move(body)) {}
    using TThread::Terminated;

  protected:
    void Execute() override { m_body(*this); }

  private:
    std::function<void(BodyThread&)> m_body;
};

bool OnMain() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(ThreadTest, SynchronizeRunsOnTheMainThreadInsideAModalDialog) {
    TForm dialog;
    dialog.resize(120, 60);
    std::atomic<bool> ranOnMain{false};
    BodyThread thread([&](BodyThread&) {
        TThread::Synchronize([&] {
            ranOnMain = OnMain() && dialog.isVisible();
            dialog.SetModalResult(cmOK); // the modal loop is running: this ends it
        });
    });
    thread.Resume();
    EXPECT_EQ(dialog.ShowModal(), cmOK);
    EXPECT_TRUE(ranOnMain);
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
}

TEST(ThreadTest, EndHandlerRunsOnTheMainThreadAndMayFreeTheThread) {
    bool handlerOnMain = false;
    bool freed = false;
    auto* thread = new BodyThread([](BodyThread&) {});
    thread->OnTerminate = [&](TThread* sender) {
        handlerOnMain = OnMain();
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
    auto thread = std::make_unique<BodyThread>([&](BodyThread& self) {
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
    auto* thread = new BodyThread([&](BodyThread&) { ran = true; });
    delete thread;
    EXPECT_FALSE(ran);
}

} // namespace
