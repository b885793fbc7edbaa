/*
 * Maps each AccountKind to its window label and its setting text, and back. AccountKindFromSetting
 * trims and lower-cases the stored text and compares it with each kind's setting value, falling
 * back to Password.
 */
#include "frontend/AccountKind.h"

#include "common/Text.h"

namespace tavrin {

const char* AccountKindLabel(AccountKind kind) {
    switch (kind) {
        case AccountKind::Microsoft:
            return "微软账号";
        case AccountKind::Password:
            return "外置登录";
        case AccountKind::Offline:
            return "离线模式";
    }
    // Reached only by a value outside the three enumerators. Like AccountKindSettingValue, it
    // falls back to Password.
    return "外置登录";
}

const char* AccountKindSettingValue(AccountKind kind) {
    switch (kind) {
        case AccountKind::Microsoft:
            return "microsoft";
        case AccountKind::Password:
            return "password";
        case AccountKind::Offline:
            return "offline";
    }
    return "password";
}

AccountKind AccountKindFromSetting(std::string_view value) {
    const std::string wanted = ToLowerAscii(TrimBlanks(std::string(value)));
    for (AccountKind kind : kAccountKinds) {
        if (wanted == AccountKindSettingValue(kind)) {
            return kind;
        }
    }
    return AccountKind::Password;
}

}  // namespace tavrin
