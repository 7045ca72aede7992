// Small text helpers for the cards' snapshots.
#pragma once

#include "platform/machine/HexText.h"

namespace machine {

inline const char* flag(bool value) {
    return value ? "1" : "0";
}

} // namespace machine
