// Serves the emulated sound card's recording inputs on their own socket (linein::kLineInName):
// each client names its format, then receives the inputs' sound paced by the monotonic clock.
// Runs on a thread of its own, so TUNE$ requests and recording never wait for each other.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/devhost/DeviceDirectory.h"
#include "platform/machine/LineInSignal.h"

namespace devhost {

class LineInServer {
  public:
    using Inputs = std::function<machine::LineInInputs()>;

    // Listens at name in dir (owner-only; dir must stay open while the server lives); started() tells
    // whether that worked (error() says why not).
    LineInServer(const DeviceDir& dir, const std::string& name, Inputs inputs);
    ~LineInServer(); // stops the thread, hangs up every client, removes the socket
    LineInServer(const LineInServer&) = delete;
    LineInServer& operator=(const LineInServer&) = delete;

    bool started() const { return m_listenFd >= 0; }
    const std::string& error() const { return m_error; }
    // accept calls on the listener so far (a listener that spins shows here).
    std::uint64_t acceptAttempts() const { return m_acceptAttempts.load(); }

    static constexpr int kMaxClients = 16;
    // The pacing tick while a client streams; with none the thread sleeps until one comes.
    static constexpr int kTickMs = 10;
    // Sound goes out in periods of this length, as a sound card's DMA buffer would fill.
    static constexpr int kPeriodMs = 40;
    // After a stall (a loaded machine) at most this much sound is caught up at once; the rest is lost.
    static constexpr int kMaxCatchUpMs = 200;
    // Out of descriptors, the listener rests until a client leaves, or this long at most (the
    // descriptors may come free elsewhere in the process).
    static constexpr std::chrono::milliseconds kStarvedRetry{1000};

  private:
    void run();

    int m_dirFd;
    std::string m_name;
    Inputs m_inputs;
    std::string m_error;
    int m_listenFd = -1;
    int m_stopFd = -1;
    std::atomic<std::uint64_t> m_acceptAttempts{0};
    std::thread m_thread;
};

} // namespace devhost
