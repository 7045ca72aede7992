// The real BRENLO executable (build/bin/BRENLO, beside the test) on the emulated PC in a fresh
// private device directory; stopped with SIGTERM when the object goes (a non-zero exit fails the test).
// Started means TUNE$ accepted a connection (one OPEN and CLOSE reached the driver; they change nothing).
//
//   testsupport::BrenloProcess brenlo({"--card", "latch", "240", "388"}); // host options, then boot args
//   ASSERT_TRUE(brenlo.started());
//   setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);          // for dos::systemDos()
//   EXPECT_NE(brenlo.output().find("SB port: 0240"), std::string::npos);
//   auto state = brenlo.snapshot();           // {"mixer.3D"="15", "driver.MuteFlag"="0001",
//   "card.latch"=...} auto result = testsupport::BrenloProcess::run({"--device-dir", brenlo.deviceDir()}); //
//   runs to its end
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class BrenloProcess {
  public:
    // --device-dir with a fresh temporary directory goes before the arguments.
    explicit BrenloProcess(const std::vector<std::string>& arguments = {});
    // In a device directory the caller owns (it is left in place).
    BrenloProcess(const std::string& deviceDir, const std::vector<std::string>& arguments);
    ~BrenloProcess();
    BrenloProcess(const BrenloProcess&) = delete;
    BrenloProcess& operator=(const BrenloProcess&) = delete;

    // The socket TUNE$ exists and the process runs.
    bool started() const { return m_started; }
    const std::string& deviceDir() const { return m_deviceDir; }
    std::string devicePath() const { return m_deviceDir + "/TUNE$"; }
    pid_t pid() const { return m_pid; }

    // Everything BRENLO printed so far on standard output / standard error.
    std::string output();
    std::string errors();

    // The emulated PC's and the driver's state: "mixer.XX", "card.*", "driver.*" (hex values).
    std::map<std::string, std::string> snapshot() const;

    // SIGTERM, then wait; the exit code, or -1 when it did not end normally within the timeout.
    int stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    struct Result {
        int exitCode = -1; // -1: killed after the timeout or ended by a signal
        std::string output;
        std::string errors;
    };
    // Runs BRENLO with exactly these arguments until it ends by itself.
    static Result run(const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // build/bin/BRENLO: the folder of the running test executable.
    static std::string executable();

  private:
    void start(const std::vector<std::string>& arguments);
    void drain();

    std::string m_deviceDir;
    pid_t m_pid = -1;
    int m_stdoutFd = -1;
    int m_stderrFd = -1;
    std::string m_output;
    std::string m_errors;
    bool m_started = false;
    bool m_ownsDir = false;
};

} // namespace testsupport
