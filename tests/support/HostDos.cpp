#include "HostDos.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/dos/TuneWire.h"

namespace testsupport {
namespace {

// Status word -> return code, as the system's DosDevIOCtl gives it.
dos::APIRET returnCodeFromStatus(std::uint16_t status) {
    if ((status & 0x8000) == 0) {
        return dos::NO_ERROR;
    }
    const std::uint8_t code = status & 0xFF;
    if (code == 0x13) {
        return dos::ERROR_INVALID_PARAMETER;
    }
    return code < 0x13 ? 19u + code : 0xFF00u | code;
}

} // namespace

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
    const dos::ULONG paramLength = paramLengthInOut != nullptr ? *paramLengthInOut : 0;
    const dos::ULONG dataLength = dataLengthInOut != nullptr ? *dataLengthInOut : 0;
    const std::size_t paramSupplied = paramPacket != nullptr ? paramLengthMax : 0;
    const std::size_t dataSupplied = dataPacket != nullptr ? dataLengthMax : 0;
    if (category > 0xFF || function > 0xFF || paramLength > 0xFFFF || dataLength > 0xFFFF ||
        paramSupplied > tunewire::kMaxPacketBytes || dataSupplied > tunewire::kMaxPacketBytes) {
        return dos::ERROR_INVALID_PARAMETER;
    }
    tunewire::Request request;
    request.category = static_cast<std::uint8_t>(category);
    request.function = static_cast<std::uint8_t>(function);
    request.paramLength = static_cast<std::uint16_t>(paramLength);
    request.dataLength = static_cast<std::uint16_t>(dataLength);
    request.paramPresent = paramPacket != nullptr;
    request.dataPresent = dataPacket != nullptr;
    const auto* paramBytes = static_cast<const std::uint8_t*>(paramPacket);
    auto* dataBytes = static_cast<std::uint8_t*>(dataPacket);
    request.param.assign(paramBytes, paramBytes + paramSupplied);
    request.data.assign(dataBytes, dataBytes + dataSupplied);

    ++counts_.ioctls;
    const auto message = host_.handleMessage(it->second, tunewire::encodeRequest(request));
    const auto answer = message ? tunewire::decodeAnswer(*message) : std::nullopt;
    if (!answer || answer->data.size() != dataSupplied) {
        return dos::ERROR_INVALID_HANDLE;
    }
    std::copy(answer->data.begin(), answer->data.end(), dataBytes);
    return returnCodeFromStatus(answer->status);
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
