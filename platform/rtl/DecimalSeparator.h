// The decimal separator of the moment, one for the whole program: the tuner core formats with it and
// the class library sets it. Until one is set, the system's country separator (the class library
// reports it from the locale; "." before that).
#pragma once

#include <string>

namespace rtl {

std::string DecimalSeparator();
void SetDecimalSeparator(std::string separator);

// The country settings' separator, used while none is set.
void SetSystemDecimalSeparator(std::string separator);

} // namespace rtl
