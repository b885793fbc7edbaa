/*
 * Converts epoch seconds to local broken-down time; on failure the result stays zeroed.
 */
#include "platform/LocalTime.h"

namespace tavrin {

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

}  // namespace tavrin
