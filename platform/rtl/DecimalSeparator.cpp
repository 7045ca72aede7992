/*
 * Keeps one decimal separator for the whole program behind a mutex: a separator once chosen wins
 * over the system one, which reads "." until the country settings report theirs.
 */
#include "platform/rtl/DecimalSeparator.h"

#include <mutex>
#include <optional>
#include <utility>

namespace rtl {

namespace {
std::mutex separatorMutex;
std::string systemSeparator = ".";
// Empty until chosen; nothing here empties it again, so after the first SetDecimalSeparator the
// system separator is no longer returned.
std::optional<std::string> chosenSeparator;
} // namespace

std::string DecimalSeparator() {
    const std::lock_guard lock(separatorMutex);
    return chosenSeparator.value_or(systemSeparator);
}

void SetDecimalSeparator(std::string separator) {
    const std::lock_guard lock(separatorMutex);
    chosenSeparator = std::move(separator);
}

void SetSystemDecimalSeparator(std::string separator) {
    const std::lock_guard lock(separatorMutex);
    systemSeparator = std::move(separator);
}

} // namespace rtl
