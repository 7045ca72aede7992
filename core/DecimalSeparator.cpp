/*
 * Holds the separator in one file-local string that DecimalSeparator copies out and
 * SetDecimalSeparator replaces.
 */
#include "DecimalSeparator.h"

#include <utility>

namespace {
std::string currentSeparator = ".";
}

std::string DecimalSeparator() {
    return currentSeparator;
}

void SetDecimalSeparator(std::string separator) {
    currentSeparator = std::move(separator);
}
