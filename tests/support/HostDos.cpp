/*
 * Implements the DosApi calls in-process against an emulated PC and the driver. The constructor
 * links the PC, the driver and a host layer and boots them with the given line. Each opened TUNE$
 * handle becomes a host connection numbered the same as the handle, and control requests reach the
 * host's message handler through exchangeIoctl. One mutex guards all state, so calls from several
 * threads are serialised, and counters record opens, requests, closes and sleeps for tests to
 * inspect.
 */
#include "tests/support/HostDos.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/dos/IoctlMessage.h"

namespace testsupport {
HostDos::HostDos(const std::string& bootLine, std::unique_ptr<machine::TunerCardDevice> card)
    : m_pc(std::move(card)), m_driver(m_pc, m_output, m_memory), m_host(m_driver, m_memory) {
    m_host.boot(bootLine);
}

HostDos::~HostDos() {
    const std::lock_guard lock(m_mutex);
    // Any handle the code under test never closed is closed on the host here.
    for (const auto& [handle, connection] : m_handles) {
        m_host.close(connection);
    }
}

dos::APIRET HostDos::DosOpen(const char* name, dos::HFILE* handle, dos::ULONG* action, dos::ULONG, dos::ULONG,
                             dos::ULONG, dos::ULONG, void*) {
    const std::lock_guard lock(m_mutex);
    if (handle == nullptr) {
        return dos::ERROR_INVALID_PARAMETER;
    }
    // Only the exact name TUNE$ opens; setDriverMissing(true) makes every open fail as if the
    // driver were not installed.
    if (m_missing || name == nullptr || std::strcmp(name, "TUNE$") != 0) {
        return dos::ERROR_FILE_NOT_FOUND;
    }
    *handle = m_nextHandle++;
    // Handles count upward from m_nextHandle and are never reused after a close; each connection
    // number equals its handle.
    const int connection = static_cast<int>(*handle);
    m_handles[*handle] = connection;
    m_host.open(connection);
    if (action != nullptr) {
        *action = 1;
    }
    ++m_counts.opens;
    return dos::NO_ERROR;
}

dos::APIRET HostDos::DosDevIOCtl(dos::HFILE handle, dos::ULONG category, dos::ULONG function,
                                 void* paramPacket, dos::ULONG paramLengthMax, dos::ULONG* paramLengthInOut,
                                 void* dataPacket, dos::ULONG dataLengthMax, dos::ULONG* dataLengthInOut) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_handles.find(handle);
    if (it == m_handles.end()) {
        return dos::ERROR_INVALID_HANDLE;
    }
    const dos::IoctlArguments call{category,         function,   paramPacket,   paramLengthMax,
                                   paramLengthInOut, dataPacket, dataLengthMax, dataLengthInOut};
    const int connection = it->second;
    // m_counts.ioctls rises only when exchangeIoctl invokes this lambda to pass request bytes to
    // the host.
    return dos::exchangeIoctl(call, [&](const std::vector<std::uint8_t>& request) {
        ++m_counts.ioctls;
        return m_host.handleMessage(connection, request);
    });
}

dos::APIRET HostDos::DosClose(dos::HFILE handle) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_handles.find(handle);
    if (it == m_handles.end()) {
        return dos::ERROR_INVALID_HANDLE;
    }
    m_host.close(it->second);
    m_handles.erase(it);
    ++m_counts.closes;
    return dos::NO_ERROR;
}

dos::APIRET HostDos::DosSleep(dos::ULONG milliseconds) {
    // The requested time is always counted, but the thread actually sleeps only after
    // setRealSleep(true), and it does so after releasing the lock so other calls are not blocked.
    bool real = false;
    {
        const std::lock_guard lock(m_mutex);
        ++m_counts.sleeps;
        m_counts.sleptMilliseconds += milliseconds;
        real = m_realSleep;
    }
    if (real) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    return dos::NO_ERROR;
}

brenlo::DriverState HostDos::driverState() const {
    const std::lock_guard lock(m_mutex);
    return m_driver.state();
}

std::map<std::string, std::string> HostDos::snapshot() const {
    const std::lock_guard lock(m_mutex);
    auto state = m_pc.snapshot();
    // The driver adds its own keys to the PC's map, so a single snapshot holds both.
    m_driver.describe(state);
    return state;
}

HostDos::Counts HostDos::counts() const {
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

int HostDos::openHandles() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_handles.size());
}

void HostDos::setDriverMissing(bool missing) {
    const std::lock_guard lock(m_mutex);
    m_missing = missing;
}

void HostDos::setRealSleep(bool real) {
    const std::lock_guard lock(m_mutex);
    m_realSleep = real;
}

} // namespace testsupport
