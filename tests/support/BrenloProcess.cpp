/*
 * Launches the BRENLO executable that sits beside the test binary as a child process, capturing
 * its standard output and standard error through non-blocking pipes. spawnBrenlo creates the pipes
 * and the child, waitFor polls until the child ends and kills it at a deadline, and readAvailable
 * collects whatever bytes are buffered. A BrenloProcess instance prepends --device-dir and polls
 * until its TUNE$ socket accepts a connection. On destruction it sends SIGTERM, expects exit code
 * 0, closes the pipes and removes any directory it created. run is the one-shot form: it waits for
 * the process to end and then gathers all of its output.
 */
#include "tests/support/BrenloProcess.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/devhost/StateText.h"
#include "tests/support/SeqPacketClient.h"

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Result of spawnBrenlo: the child pid plus the read ends of its two output pipes; pid stays -1
// when spawning failed.
struct Spawned {
    pid_t pid = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
};

Spawned spawnBrenlo(const std::vector<std::string>& arguments) {
    Spawned spawned;
    int out[2];
    int err[2];
    // O_CLOEXEC stops the test process's pipe ends from leaking into other children; dup2 in the
    // child gives descriptors 1 and 2 without that flag.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return spawned;
    }
    // On failure the first pipe is closed again, and the returned pid of -1 tells callers that no
    // child exists.
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return spawned;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // BRENLO starts with its three standard descriptors only, whatever the test runner left open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    const std::string path = BrenloProcess::executable();
    std::vector<char*> argv;
    // argv[0] is the full path; the pointers refer into path and arguments, which outlive the
    // posix_spawn call, and the list ends with the nullptr that exec requires.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The child inherits this process's environment, so variables a test sets beforehand reach
    // BRENLO.
    if (posix_spawn(&spawned.pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        spawned.pid = -1;
    }
    // The parent closes its write ends so that a read reports end-of-file once the child has
    // closed its own; the read ends are made non-blocking so readAvailable never waits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    spawned.stdoutFd = out[0];
    spawned.stderrFd = err[0];
    return spawned;
}

// Appends everything currently buffered on fd in chunks of up to 4096 bytes. It retries only after
// EINTR and returns on end-of-file (0), on EAGAIN from an empty non-blocking pipe, or on any other
// error.
void readAvailable(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// The exit code once the process ended normally, -1 when it ended by a signal or is still running
// at the deadline (then it is killed).
int waitFor(pid_t pid, std::chrono::milliseconds timeout) {
    // Polls with WNOHANG every 5 ms instead of blocking, so the deadline can be checked; a 10 s
    // timeout gives roughly 2000 polls.
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // A failing waitpid, for example when pid is not a child of this process, is reported the
        // same way as an abnormal end.
        if (done < 0) {
            return -1;
        }
        // The blocking waitpid after SIGKILL reaps the killed child so it does not remain as a
        // zombie.
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

std::string BrenloProcess::executable() {
    // On Linux /proc/self/exe names the running test binary, and BRENLO is looked up in that same
    // directory.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "BRENLO").string();
}

BrenloProcess::BrenloProcess(const std::vector<std::string>& arguments) {
    // mkdtemp replaces the six X characters in place, so pattern must be a writable array; it
    // creates the directory with owner-only permissions.
    char pattern[] = "/tmp/brenlo-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "cannot make a device directory";
        // No process is started: started() stays false, and m_ownsDir stays false so the
        // destructor removes nothing.
        return;
    }
    m_deviceDir = pattern;
    m_ownsDir = true;
    start(arguments);
}

BrenloProcess::BrenloProcess(const std::string& deviceDir, const std::vector<std::string>& arguments)
    : m_deviceDir(deviceDir) {
    start(arguments);
}

void BrenloProcess::start(const std::vector<std::string>& arguments) {
    // The device directory always comes first; for example {"--card", "latch"} becomes
    // {"--device-dir", dir, "--card", "latch"}.
    std::vector<std::string> all{"--device-dir", m_deviceDir};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const Spawned spawned = spawnBrenlo(all);
    m_pid = spawned.pid;
    m_stdoutFd = spawned.stdoutFd;
    m_stderrFd = spawned.stderrFd;
    if (m_pid < 0) {
        ADD_FAILURE() << "cannot start " << executable();
        return;
    }
    // Polls every 2 ms for up to 10 s; each round first tries the socket and then checks whether
    // the child has already exited.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        // Served, not merely present: a socket left behind by an earlier run refuses connections.
        if (std::filesystem::exists(devicePath()) && SeqPacketClient(devicePath()).connected()) {
            m_started = true;
            return;
        }
        int status = 0;
        // The child is reaped here, and setting m_pid to -1 turns stop() and the destructor's stop
        // into no-ops for it.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            ADD_FAILURE() << "BRENLO ended at start: " << errors();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // After a timeout the child keeps running with m_started false; the destructor still stops it.
    ADD_FAILURE() << "BRENLO made no socket within 10 s";
}

BrenloProcess::~BrenloProcess() {
    // Only a process that is still owned is stopped and checked for exit code 0; stop() drains the
    // pipes before they are closed below, so errors() reports everything.
    if (m_pid > 0) {
        const int exitCode = stop();
        EXPECT_EQ(exitCode, 0) << "BRENLO did not stop cleanly: " << errors();
    }
    if (m_stdoutFd >= 0) {
        ::close(m_stdoutFd);
    }
    if (m_stderrFd >= 0) {
        ::close(m_stderrFd);
    }
    // Removal errors are swallowed so the destructor cannot throw; a directory supplied by the
    // caller is never removed.
    if (m_ownsDir) {
        std::error_code ignored;
        std::filesystem::remove_all(m_deviceDir, ignored);
    }
}

// The pipes are read only on demand, so m_output and m_errors grow each time output(), errors() or
// stop() is called.
void BrenloProcess::drain() {
    if (m_stdoutFd >= 0) {
        readAvailable(m_stdoutFd, m_output);
    }
    if (m_stderrFd >= 0) {
        readAvailable(m_stderrFd, m_errors);
    }
}

std::string BrenloProcess::output() {
    drain();
    return m_output;
}

std::string BrenloProcess::errors() {
    drain();
    return m_errors;
}

std::map<std::string, std::string> BrenloProcess::snapshot() const {
    // Opens a new connection to TUNE$.emu on every call; an empty map means either the send failed
    // or no answer arrived.
    SeqPacketClient client(m_deviceDir + "/TUNE$.emu");
    if (!client.send(std::string("snapshot"))) {
        return {};
    }
    const auto answer = client.receive();
    return answer ? devhost::parseStateText(std::string(answer->begin(), answer->end()))
                  : std::map<std::string, std::string>{};
}

int BrenloProcess::stop(std::chrono::milliseconds timeout) {
    // Returns -1 without sending a signal when nothing is running, for example after an earlier
    // stop or an exit detected during start.
    if (m_pid <= 0) {
        return -1;
    }
    ::kill(m_pid, SIGTERM);
    const int exitCode = waitFor(m_pid, timeout);
    // Cleared whatever the result, so the destructor does not try to stop the same child a second
    // time.
    m_pid = -1;
    drain();
    return exitCode;
}

BrenloProcess::Result BrenloProcess::run(const std::vector<std::string>& arguments,
                                         std::chrono::milliseconds timeout) {
    Result result;
    // Unlike start, no --device-dir is added; the arguments reach BRENLO exactly as given.
    const Spawned spawned = spawnBrenlo(arguments);
    if (spawned.pid < 0) {
        ADD_FAILURE() << "cannot start " << executable();
        return result;
    }
    result.exitCode = waitFor(spawned.pid, timeout);
    // The pipes are read only after waitFor returns, once the child has ended by itself or been
    // killed.
    readAvailable(spawned.stdoutFd, result.output);
    readAvailable(spawned.stderrFd, result.errors);
    ::close(spawned.stdoutFd);
    ::close(spawned.stderrFd);
    return result;
}

} // namespace testsupport
