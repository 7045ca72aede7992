// Worker thread with hand-over to the main thread.
//   class TScanTunerThread : public classlib::TThread {
//     public: TScanTunerThread() = default;           // created suspended
//     protected: void Execute() override {
//         while (!Terminated()) { ...; Synchronize([] { Form1->SetVisFreq(); }); }
//     }
//   };
//   auto* t = new TScanTunerThread;  t->OnTerminate = [this](TThread* t) { delete t; };  t->Resume();
// Synchronize runs a function on the main thread and waits for it; the main thread runs it from
// whatever event loop is running (also a modal dialog's). When Execute returns, OnTerminate runs
// on the main thread; afterwards the worker touches nothing of its object, so the handler may
// free it. Freeing a thread whose Execute has returned does not wait; freeing a running one
// sets Terminated and waits for its end while letting window messages through. That wait comes
// after the derived class's destructor: a class whose Execute uses its own members calls
// Terminate() and WaitFor() in its own destructor first.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace classlib {

class TThread {
  public:
    // Created suspended: the body runs after Resume (a base constructor cannot start a body
    // whose class is not yet constructed).
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume(); // starts a suspended thread (once)
    void Terminate();
    bool Terminated() const;
    bool Finished() const; // Execute has returned

    // Waits until Execute has returned; on the main thread window messages go on meanwhile.
    void WaitFor();

    // Runs on the main thread when Execute has returned; may free the thread.
    std::function<void(TThread* sender)> OnTerminate;

    // From the worker: runs `work` on the main thread and waits until it has run. Returns false
    // (without running it) when the application is shutting down. On the main thread: runs it now.
    static bool Synchronize(const std::function<void()>& work);

  protected:
    virtual void Execute() = 0;

  private:
    struct State;
    static void Run(TThread* self, std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

bool IsMainThread();

} // namespace classlib
