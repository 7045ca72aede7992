#include "tests/support/HostDos.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/dos/IoctlMessage.h"

namespace testsupport {
HostDos::HostDos(const std::string& bootLine, std::unique_ptr<machine::TunerCardDevice> card)
    : pc_(std::move(card)), driver_(pc_, output_, memory_), host_(driver_, memory_) {
    host_.boot(bootLine);
}

HostDos::~HostDos() {
    const std::lock_guard lock(mutex_);
    for (const auto& [handle, connection] : handles_) {
        host_.close(connection);
    }
}

dos::APIRET HostDos::DosOpen(const char* name, dos::HFILE* handle, dos::ULONG* action, dos::ULONG, dos::ULONG,
                             dos::ULONG, dos::ULONG, void*) {
    const std::lock_guard lock(mutex_);
    if (handle == nullptr) {
        return dos::ERROR_INVALID_PARAMETER;
    }
    if (missing_ || name == nullptr || std::strcmp(name, "TUNE$") != 0) {
        return dos::ERROR_FILE_NOT_FOUND;
    }
    *handle = nextHandle_++;
    const int connection = static_cast<int>(*handle);
    handles_[*handle] = connection;
    host_.open(connection);
    if (action != nullptr) {
        *action = 1;
    }
    ++counts_.opens;
    return dos::NO_ERROR;
}

dos::APIRET HostDos::DosDevIOCtl(dos::HFILE handle, dos::ULONG category, dos::ULONG function,
                                 void* paramPacket, dos::ULONG paramLengthMax, dos::ULONG* paramLengthInOut,
                                 void* dataPacket, dos::ULONG dataLengthMax, dos::ULONG* dataLengthInOut) {
    const std::lock_guard lock(mutex_);
    const auto it = handles_.find(handle);
    if (it == handles_.end()) {
        return dos::ERROR_INVALID_HANDLE;
    }
    const dos::IoctlArguments call{category,         function,   paramPacket,   paramLengthMax,
                                   paramLengthInOut, dataPacket, dataLengthMax, dataLengthInOut};
    const int connection = it->second;
    return dos::ExchangeIoctl(call, [&](const std::vector<std::uint8_t>& request) {
        ++counts_.ioctls;
        return host_.handleMessage(connection, request);
    });
}

dos::APIRET HostDos::DosClose(dos::HFILE handle) {
    const std::lock_guard lock(mutex_);
    const auto it = handles_.find(handle);
    if (it == handles_.end()) {
        return dos::ERROR_INVALID_HANDLE;
    }
    host_.close(it->second);
    handles_.erase(it);
    ++counts_.closes;
    return dos::NO_ERROR;
}

dos::APIRET HostDos::DosSleep(dos::ULONG milliseconds) {
    bool real = false;
    {
        const std::lock_guard lock(mutex_);
        ++counts_.sleeps;
        counts_.sleptMilliseconds += milliseconds;
        real = realSleep_;
    }
    if (real) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    return dos::NO_ERROR;
}

brenlo::DriverState HostDos::driverState() const {
    const std::lock_guard lock(mutex_);
    return driver_.state();
}

std::map<std::string, std::string> HostDos::snapshot() const {
    const std::lock_guard lock(mutex_);
    auto state = pc_.snapshot();
    driver_.describe(state);
    return state;
}

HostDos::Counts HostDos::counts() const {
    const std::lock_guard lock(mutex_);
    return counts_;
}

int HostDos::openHandles() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(handles_.size());
}

void HostDos::setDriverMissing(bool missing) {
    const std::lock_guard lock(mutex_);
    missing_ = missing;
}

void HostDos::setRealSleep(bool real) {
    const std::lock_guard lock(mutex_);
    realSleep_ = real;
}

} // namespace testsupport
