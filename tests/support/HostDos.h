// An in-process DosApi: DosOpen("TUNE$") connects to a DeviceHost running the real BRENLO driver over
// an EmulatedPc, and every DosDevIOCtl goes through the wire format and DeviceHost::handleMessage
// exactly as a socket message would. Deterministic, no sockets, no process.
//
//   testsupport::HostDos dos("C:\\BRENLO.SYS 240 388"); // the boot line INIT sees
//   dos::setCurrentDos(&dos);                            // the program's code now reaches it
//   dos.pc().setTracing(true);
//   ... run the code under test ...
//   EXPECT_EQ(dos.pc().trace(), expectedAccesses);       // what reached the ports
//   EXPECT_EQ(dos.pc().mixerRegister(0x2E), 0xBB);
//   EXPECT_EQ(dos.driverState().MuteFlag, 0);
//   dos.setDriverMissing(true);                           // DosOpen now fails: no driver loaded
//   dos::setCurrentDos(nullptr);
//
// A card of C3's making goes in as the second argument; without one the slot holds a LatchCard.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "driver/BrenloDriver.h"
#include "platform/devhost/CallerMemory.h"
#include "platform/devhost/DeviceHost.h"
#include "platform/dos/DosCalls.h"
#include "platform/machine/EmulatedPc.h"

namespace testsupport {

class HostDos : public dos::DosApi {
  public:
    struct Counts {
        int opens = 0;  // successful DosOpen
        int ioctls = 0; // DosDevIOCtl that reached the host
        int closes = 0; // successful DosClose
        int sleeps = 0;
        std::uint64_t sleptMilliseconds = 0;
    };

    explicit HostDos(const std::string& bootLine = "BRENLO",
                     std::unique_ptr<machine::TunerCardDevice> card = nullptr);
    ~HostDos() override;

    dos::APIRET DosOpen(const char* name, dos::HFILE* handle, dos::ULONG* action, dos::ULONG fileSize,
                        dos::ULONG attribute, dos::ULONG openFlag, dos::ULONG openMode,
                        void* extendedAttributes) override;
    dos::APIRET DosDevIOCtl(dos::HFILE handle, dos::ULONG category, dos::ULONG function, void* paramPacket,
                            dos::ULONG paramLengthMax, dos::ULONG* paramLengthInOut, void* dataPacket,
                            dos::ULONG dataLengthMax, dos::ULONG* dataLengthInOut) override;
    dos::APIRET DosClose(dos::HFILE handle) override;
    dos::APIRET DosSleep(dos::ULONG milliseconds) override;

    machine::EmulatedPc& pc() { return m_pc; }
    // The host and driver themselves, for tests that run on one thread.
    devhost::DeviceHost& host() { return m_host; }
    brenlo::BrenloDriver& driver() { return m_driver; }
    brenlo::DriverState driverState() const;
    // The machine's and the driver's state as BRENLO's inspection socket would give it.
    std::map<std::string, std::string> snapshot() const;
    // What INIT printed: the banner and the port line.
    const std::string& bootOutput() const { return m_bootOutput; }
    Counts counts() const;
    int openHandles() const;

    // While missing, DosOpen fails with ERROR_FILE_NOT_FOUND as without a loaded driver.
    void setDriverMissing(bool missing);
    // DosSleep really sleeps unless turned off (it is still counted).
    void setRealSleep(bool real);

  private:
    class CapturedOutput : public devhost::MessageOutput {
      public:
        explicit CapturedOutput(std::string& text) : m_text(text) {}
        void putMessage(std::uint16_t, std::span<const std::uint8_t> bytes) override {
            m_text.append(bytes.begin(), bytes.end());
        }

      private:
        std::string& m_text;
    };

    mutable std::mutex m_mutex; // one request at a time, as the host's loop guarantees
    std::string m_bootOutput;
    machine::EmulatedPc m_pc;
    devhost::CallerMemory m_memory;
    CapturedOutput m_output{m_bootOutput};
    brenlo::BrenloDriver m_driver;
    devhost::DeviceHost m_host;
    std::map<dos::HFILE, int> m_handles;
    dos::HFILE m_nextHandle = 1;
    bool m_missing = false;
    bool m_realSleep = true;
    Counts m_counts;
};

} // namespace testsupport
