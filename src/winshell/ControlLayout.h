#pragma once

// The controls of the launcher's windows: id, kind, place and size at 100 % (client pixels of
// a 641 x 402 window, the install window's of a 400 x 340 one), and starting text, in tab
// order. The views create exactly these;
// the tests compare them with the windows on screen.

#include <span>

namespace tavrin::winshell {

enum class ControlKind {
    Picture,
    Label,
    Edit,
    Password,
    EditableList,
    List,
    Button,
    PictureButton,
    ListBox,
    CheckBox,
    ProgressBar
};

struct ControlSpec {
    int id;
    const char* name;  // the control's name, the same as in the other front end
    ControlKind kind;
    int x, y, width, height;
    const char* text;  // UTF-8; nullptr where the control shows no text of its own
};

inline constexpr int kWindowWidth = 641;
inline constexpr int kWindowHeight = 402;
inline constexpr int kTitleStripHeight = 30;
inline constexpr int kInstallWindowWidth = 400;
inline constexpr int kInstallWindowHeight = 340;

inline constexpr const char* kMainCaption = "Tavrin Launcher 1.9.1";
inline constexpr const char* kSettingsCaption = "Tavrin Launcher 1.9.1 - 设置";
inline constexpr const char* kCreditText = "Tavrin · 开源启动器";

// Control ids of the main window.
enum MainControl : int {
    kAvatarId = 1001,
    kEMailLabelId,
    kEMailId,
    kPasswordLabelId,
    kPasswordId,
    kVersionLabelId,
    kVersionsId,
    kServiceNameId,
    kSettingsButtonId,
    kLaunchButtonId,
    kLogButtonId,
    kMinimiseId,
    kMainCloseId,
    kMainCreditId,
    // The account area's kind choice and each kind's own rows, shown for their kind only.
    kAccountKindId,
    kOfflineLabelId,
    kOfflineNameId,
    kMicrosoftLabelId,
    kMicrosoftPlayerId,
    kMicrosoftButtonId,
};

// Control ids of the settings window.
enum SettingsControl : int {
    kJavaLabelId = 2001,
    kJavaListId,
    kBrowseJavaId,
    kBackgroundLabelId,
    kBackgroundId,
    kBrowseBackgroundId,
    kJvmLabelId,
    kJvmId,
    kMemoryLabelId,
    kMemoryId,
    kTitleLabelId,
    kTitleId,
    kAutoJoinLabelId,
    kAutoJoinId,
    kHeightLabelId,
    kHeightId,
    kWidthLabelId,
    kWidthId,
    kServiceLabelId,
    kServiceId,
    kSaveButtonId,
    kSettingsCloseId,
    kSettingsCreditId,
    kDownloadSourceLabelId,
    kDownloadSourceId,
    kMirrorAddressId,
    kInstallVersionsId,
};

// Control ids of the install window ("安装版本").
enum InstallControl : int {
    kInstallListId = 4001,
    kSnapshotsId,
    kInstallStatusId,
    kInstallProgressId,
    kInstallCancelId,
    kInstallButtonId,
    kInstallCloseId,
};

inline constexpr ControlSpec kMainControls[] = {
    {kAvatarId, "图片框EX1", ControlKind::Picture, 8, 56, 112, 112, nullptr},
    {kEMailLabelId, "标签1", ControlKind::Label, 128, 56, 45, 32, "邮箱"},
    {kEMailId, "编辑框_邮箱", ControlKind::Edit, 184, 56, 320, 32, ""},
    {kPasswordLabelId, "标签2", ControlKind::Label, 128, 96, 45, 32, "密码"},
    {kPasswordId, "编辑框_密码", ControlKind::Password, 184, 96, 320, 32, ""},
    {kVersionLabelId, "标签3", ControlKind::Label, 128, 136, 45, 32, "版本"},
    {kVersionsId, "组合框_版本", ControlKind::EditableList, 184, 136, 320, 32, nullptr},
    {kServiceNameId, "标签_皮肤站", ControlKind::Label, 512, 96, 120, 32, ""},
    {kSettingsButtonId, "按钮_设置", ControlKind::Button, 528, 312, 88, 28, "设置"},
    {kLaunchButtonId, "按钮_启动游戏", ControlKind::Button, 464, 344, 152, 36, "启动游戏"},
    {kLogButtonId, "按钮_日志", ControlKind::Button, 464, 312, 56, 28, "日志"},
    {kMinimiseId, "最小化", ControlKind::PictureButton, 581, 0, 30, 30, ""},
    {kMainCloseId, "关闭", ControlKind::PictureButton, 611, 0, 30, 30, ""},
    {kMainCreditId, "标签4", ControlKind::Label, 5, 375, 144, 24, kCreditText},
    // The kind choice right of the first account row; offline play's name and the Microsoft
    // player in the place of the e-mail and password rows.
    {kAccountKindId, "组合框_账号类型", ControlKind::List, 512, 56, 112, 32, nullptr},
    {kOfflineLabelId, "标签_玩家名", ControlKind::Label, 128, 56, 45, 32, "玩家名"},
    {kOfflineNameId, "编辑框_玩家名", ControlKind::Edit, 184, 56, 320, 32, ""},
    {kMicrosoftLabelId, "标签_微软账号", ControlKind::Label, 128, 56, 45, 32, "玩家"},
    {kMicrosoftPlayerId, "标签_微软玩家", ControlKind::Label, 184, 56, 320, 32, ""},
    {kMicrosoftButtonId, "按钮_微软登录", ControlKind::Button, 184, 96, 88, 32, "登录"},
};

inline constexpr ControlSpec kSettingsControls[] = {
    {kJavaLabelId, "标签1", ControlKind::Label, 16, 64, 45, 32, "Java"},
    {kJavaListId, "组合框_Java", ControlKind::EditableList, 72, 64, 320, 32, nullptr},
    {kBrowseJavaId, "按钮_浏览Java", ControlKind::Button, 400, 64, 88, 28, "浏览"},
    {kBackgroundLabelId, "标签5", ControlKind::Label, 16, 104, 45, 32, "底图"},
    {kBackgroundId, "编辑框_底图", ControlKind::Edit, 72, 104, 320, 32, ""},
    {kBrowseBackgroundId, "按钮_设置底图", ControlKind::Button, 400, 104, 88, 32, "浏览"},
    {kJvmLabelId, "标签2", ControlKind::Label, 16, 144, 45, 32, "Jvm"},
    {kJvmId, "编辑框_Jvm", ControlKind::Edit, 72, 144, 320, 32, "按需填写"},
    {kMemoryLabelId, "标签3", ControlKind::Label, 16, 184, 45, 32, "内存"},
    {kMemoryId, "编辑框_内存", ControlKind::Edit, 72, 184, 320, 32, nullptr},
    {kTitleLabelId, "标签4", ControlKind::Label, 16, 224, 45, 32, "标题"},
    {kTitleId, "编辑框_标题", ControlKind::Edit, 72, 224, 320, 32, ""},
    {kAutoJoinLabelId, "标签7", ControlKind::Label, 16, 264, 112, 32, "自动进入服务器"},
    {kAutoJoinId, "编辑框_自进", ControlKind::Edit, 144, 264, 248, 32, ""},
    {kHeightLabelId, "标签8", ControlKind::Label, 16, 304, 88, 32, "游戏窗口高"},
    {kHeightId, "编辑框_高", ControlKind::Edit, 112, 304, 80, 32, ""},
    {kWidthLabelId, "标签9", ControlKind::Label, 216, 304, 88, 32, "游戏窗口宽"},
    {kWidthId, "编辑框_宽", ControlKind::Edit, 312, 304, 80, 32, ""},
    {kServiceLabelId, "标签10", ControlKind::Label, 16, 344, 52, 28, "皮肤站"},
    {kServiceId, "编辑框_皮肤站", ControlKind::Edit, 72, 344, 320, 28, ""},
    {kDownloadSourceLabelId, "标签_下载源", ControlKind::Label, 408, 144, 52, 32, "下载源"},
    {kDownloadSourceId, "组合框_下载源", ControlKind::List, 464, 144, 152, 32, nullptr},
    {kMirrorAddressId, "编辑框_镜像", ControlKind::Edit, 408, 184, 208, 32, ""},
    {kInstallVersionsId, "按钮_安装版本", ControlKind::Button, 464, 304, 152, 32, "安装版本"},
    {kSaveButtonId, "按钮_启动游戏", ControlKind::Button, 464, 344, 152, 36, "完成设置"},
    {kSettingsCloseId, "关闭", ControlKind::PictureButton, 611, 0, 30, 30, ""},
    {kSettingsCreditId, "标签6", ControlKind::Label, 5, 375, 144, 24, kCreditText},
};

inline constexpr ControlSpec kInstallControls[] = {
    {kInstallListId, "列表_版本", ControlKind::ListBox, 16, 40, 368, 192, nullptr},
    {kSnapshotsId, "复选框_快照", ControlKind::CheckBox, 16, 240, 160, 24, "显示快照版本"},
    {kInstallStatusId, "标签_状态", ControlKind::Label, 16, 268, 368, 24, ""},
    {kInstallProgressId, "进度条_安装", ControlKind::ProgressBar, 16, 302, 232, 24, nullptr},
    {kInstallCancelId, "按钮_取消", ControlKind::Button, 256, 300, 60, 28, "取消"},
    {kInstallButtonId, "按钮_安装", ControlKind::Button, 324, 300, 60, 28, "安装"},
    {kInstallCloseId, "关闭", ControlKind::PictureButton, 370, 0, 30, 30, ""},
};

}  // namespace tavrin::winshell
