// The product name and version: the same in every language.
#pragma once

inline constexpr const char* ProductNameText = "Zelvanor";
inline constexpr const char* ProgramVersion = "1.0.1.0";
