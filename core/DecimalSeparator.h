// The system's decimal separator of the moment (the windows set it from the locale). Default ".".
#pragma once

#include <string>

std::string DecimalSeparator();
void SetDecimalSeparator(std::string separator);
