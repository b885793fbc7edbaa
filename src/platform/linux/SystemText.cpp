#include "platform/SystemText.h"

#include "common/Encoding.h"

namespace tavrin {

void GameOutputToUtf8(std::string& /*line: UTF-8 already, or left as it came*/) {}

std::string SettingsTextToUtf8(std::string_view bytes) {
    return std::string(bytes);
}

}  // namespace tavrin
