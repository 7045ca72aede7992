// Worker thread with hand-over to the main thread.
//   class TScanTunerThread : public classlib::TThread {
//     public: TScanTunerThread(Key key, int step) : TThread(key), m_step(step) {}
//     protected: void Execute() override {
//         while (!Terminated()) { ...; Synchronize([this] { Form1->SetVisFreq(); }); }
//     }
//   };
//   std::unique_ptr<TScanTunerThread> scan = TThread::Create<TScanTunerThread>(step); // suspended
//   scan->OnTerminate = [this](TThread*) { ... };  scan->Resume();
//   scan->Terminate();  scan->WaitFor();  scan.reset();   // ask to stop, wait, free
// Synchronize runs a function on the main thread and waits for it; the main thread runs it from
// whatever event loop is running (also a modal dialog's). When Execute has returned (also by an
// exception, which is reported on standard error and kept in FatalException), OnTerminate runs
// from the main thread's event loop, never inside WaitFor; it may free the thread. Freeing a
// thread first sets Terminated and waits for the body's end while window messages go on; the
// end handler of a thread freed before it ran does not run.
// Only Create makes a thread (constructors need a Key no one else has). It makes a final class
// beneath T whose destructor ends the body before T's part is destroyed: no destructor has to.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QThread;

namespace classlib {

class TThread {
  public:
    // Passed by Create to every thread constructor.
    class Key {
        friend class TThread;
        Key() = default;
    };

    // A new suspended thread of class T (derived from TThread, constructor (Key, args...)).
    template <class T, class... Args> static std::unique_ptr<T> Create(Args&&... args) {
        return std::unique_ptr<T>(new Owned<T>(Key{}, std::forward<Args>(args)...));
    }

    explicit TThread(Key);
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume(); // starts a suspended thread (once)
    void Terminate();
    bool Terminated() const;
    bool Finished() const; // Execute has returned

    // Waits until Execute has returned; on the main thread window messages go on meanwhile
    // (the main thread sleeps in the event loop until the body ends).
    void WaitFor();

    // Runs on the main thread when Execute has returned; may free the thread.
    std::function<void(TThread* sender)> OnTerminate;

    // The exception that ended Execute, or null; set before OnTerminate runs.
    std::exception_ptr FatalException() const;

    // From the worker: runs `work` on the main thread and waits until it has run. Returns false
    // (without running it) when the application is shutting down. On the main thread: runs it now.
    static bool Synchronize(const std::function<void()>& work);

  protected:
    virtual void Execute() = 0;

  private:
    template <class T> class Owned final : public T {
      public:
        template <class... Args>
        explicit Owned(Key key, Args&&... args) : T(key, std::forward<Args>(args)...) {}
        ~Owned() override { static_cast<TThread*>(this)->endBody(); }
    };

    struct State;
    static void run(TThread* self, std::shared_ptr<State> state);
    static void postEndHandler(TThread* self, const std::shared_ptr<State>& state);
    void runEndHandler();
    void endBody(); // terminates and waits; the end handler will not run any more

    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_worker;
};

bool IsMainThread();

} // namespace classlib
