#pragma once

#include <string>

namespace tavrin {

// How grave a message box is; the view picks its icon by it.
enum class NoticeKind {
    Information,
    Warning,
    Critical,
};

// A message box with one "OK" button that the player reads and closes.
struct Notice {
    NoticeKind kind = NoticeKind::Information;
    std::string title;  // "提示" for all of the launcher's notices
    std::string text;
};

inline constexpr const char* kNoticeTitle = "提示";

}  // namespace tavrin
