// Passes every system call on to another DosApi and counts the control requests, also those that
// fail. Usage: CountingDos counting(inner); dos::setCurrentDos(&counting); ... counting.requests
#pragma once

#include <cstdint>

#include "platform/dos/DosCalls.h"

namespace testsupport {

class CountingDos : public dos::DosApi {
  public:
    // A default-constructed instance has a null inner; it must be set before any call, because
    // every method dereferences it.
    CountingDos() = default;
    explicit CountingDos(dos::DosApi& target) : inner(&target) {}

    dos::DosApi* inner = nullptr;
    // Counts only DosDevIOCtl calls; opens, closes and sleeps are not counted, and the value
    // changes only by increment or direct assignment.
    std::uint64_t requests = 0;

    dos::APIRET DosOpen(const char* name, dos::HFILE* handle, dos::ULONG* action, dos::ULONG fileSize,
                        dos::ULONG attribute, dos::ULONG openFlag, dos::ULONG openMode, void* ea) override {
        return inner->DosOpen(name, handle, action, fileSize, attribute, openFlag, openMode, ea);
    }
    dos::APIRET DosDevIOCtl(dos::HFILE handle, dos::ULONG category, dos::ULONG function, void* param,
                            dos::ULONG paramMax, dos::ULONG* paramInOut, void* data, dos::ULONG dataMax,
                            dos::ULONG* dataInOut) override {
        ++requests;
        return inner->DosDevIOCtl(handle, category, function, param, paramMax, paramInOut, data, dataMax,
                                  dataInOut);
    }
    dos::APIRET DosClose(dos::HFILE handle) override { return inner->DosClose(handle); }
    dos::APIRET DosSleep(dos::ULONG milliseconds) override { return inner->DosSleep(milliseconds); }
};

} // namespace testsupport
