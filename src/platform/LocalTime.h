#pragma once

#include <ctime>

namespace tavrin {

// `seconds` in the system's time zone (thread-safe, unlike std::localtime).
std::tm LocalTime(std::time_t seconds);

}  // namespace tavrin
