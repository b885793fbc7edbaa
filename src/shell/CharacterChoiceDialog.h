#pragma once

#include <QStringList>

class QInputDialog;
class QWidget;

namespace tavrin {

inline constexpr const char* kChooseCharacterTitle = "选择角色";
inline constexpr const char* kChooseCharacterLabel = "这个账号有多个角色，请选择要使用的角色：";

// The question to an account with several characters: "选择角色" with the characters' names
// in a list and the buttons "确定" and "取消". Opened, not run: the window keeps serving
// events while the player chooses. Deleted when closed; the caller connects to accepted()
// and rejected() and reads textValue().
//
// GUI thread only.
QInputDialog* OpenCharacterChoice(QWidget* parent, const QStringList& names);

}  // namespace tavrin
