/*
 * Holds the expected controls of the launcher's main, settings and install windows as constant
 * rows: window, object name, kind, rectangle and starting text. The structure tests join these
 * tables into one list and check each row against a real window. The kind decides which widget
 * class a row is read through, and a null text means only the kind and place are compared. The
 * account-kind rows reuse the first e-mail and password places, since they take those rows' place.
 * The install rows come with that window's own size.
 */
#pragma once

// The controls of the two launcher windows as the player sees them: window, name, kind, place
// and size, and starting text. Both front ends' windows are checked against these rows.

namespace tavrin::test {

// Each kind maps to one widget class in the structure test. Label and Picture are labels, Edit and
// Password are line edits told apart by echo mode, and EditableList and List are combo boxes told
// apart by editability. Button and PictureButton are push buttons told apart by having an icon.
enum class Kind {
    Label,
    Edit,
    Password,
    EditableList,
    List,
    Button,
    PictureButton,
    Picture,
    ListBox,
    CheckBox,
    ProgressBar
};

// Geometry in pixels relative to the owning window, compared exactly with the widget's geometry;
// e.g. {184, 56, 320, 32} spans x 184 to 503 and y 56 to 87.
struct RowPlace {
    int x, y, width, height;
};

// A plain aggregate so the tables can stay constexpr. The name is matched as UTF-8 against the
// object names of the window's direct children.
struct ControlRow {
    const char* window;  // "main", "settings" or "install"
    const char* name;
    Kind kind;
    RowPlace place;
    const char* text;  // nullptr: not checked
};

// Names repeat across windows (标签1, 关闭, 按钮_启动游戏), so a row is identified only by its window and
// name together.
inline constexpr ControlRow kControls[] = {
    {"main", "图片框EX1", Kind::Picture, {8, 56, 112, 112}, nullptr},
    {"main", "标签1", Kind::Label, {128, 56, 45, 32}, "邮箱"},
    {"main", "编辑框_邮箱", Kind::Edit, {184, 56, 320, 32}, ""},
    {"main", "标签2", Kind::Label, {128, 96, 45, 32}, "密码"},
    {"main", "编辑框_密码", Kind::Password, {184, 96, 320, 32}, ""},
    {"main", "标签3", Kind::Label, {128, 136, 45, 32}, "版本"},
    {"main", "组合框_版本", Kind::EditableList, {184, 136, 320, 32}, nullptr},
    {"main", "标签_皮肤站", Kind::Label, {512, 96, 120, 32}, ""},
    {"main", "按钮_设置", Kind::Button, {528, 312, 88, 28}, "设置"},
    {"main", "按钮_启动游戏", Kind::Button, {464, 344, 152, 36}, "启动游戏"},
    {"main", "按钮_日志", Kind::Button, {464, 312, 56, 28}, "日志"},
    {"main", "最小化", Kind::PictureButton, {581, 0, 30, 30}, ""},
    {"main", "关闭", Kind::PictureButton, {611, 0, 30, 30}, ""},
    {"main", "标签4", Kind::Label, {5, 375, 144, 24}, "Tavrin · 开源启动器"},
    {"settings", "标签1", Kind::Label, {16, 64, 45, 32}, "Java"},
    {"settings", "组合框_Java", Kind::EditableList, {72, 64, 320, 32}, nullptr},
    {"settings", "按钮_浏览Java", Kind::Button, {400, 64, 88, 28}, "浏览"},
    {"settings", "标签5", Kind::Label, {16, 104, 45, 32}, "底图"},
    {"settings", "编辑框_底图", Kind::Edit, {72, 104, 320, 32}, ""},
    {"settings", "按钮_设置底图", Kind::Button, {400, 104, 88, 32}, "浏览"},
    {"settings", "标签2", Kind::Label, {16, 144, 45, 32}, "Jvm"},
    {"settings", "编辑框_Jvm", Kind::Edit, {72, 144, 320, 32}, "按需填写"},
    {"settings", "标签3", Kind::Label, {16, 184, 45, 32}, "内存"},
    {"settings", "编辑框_内存", Kind::Edit, {72, 184, 320, 32}, nullptr},
    {"settings", "标签4", Kind::Label, {16, 224, 45, 32}, "标题"},
    {"settings", "编辑框_标题", Kind::Edit, {72, 224, 320, 32}, ""},
    {"settings", "标签7", Kind::Label, {16, 264, 112, 32}, "自动进入服务器"},
    {"settings", "编辑框_自进", Kind::Edit, {144, 264, 248, 32}, ""},
    {"settings", "标签8", Kind::Label, {16, 304, 88, 32}, "游戏窗口高"},
    {"settings", "编辑框_高", Kind::Edit, {112, 304, 80, 32}, ""},
    {"settings", "标签9", Kind::Label, {216, 304, 88, 32}, "游戏窗口宽"},
    {"settings", "编辑框_宽", Kind::Edit, {312, 304, 80, 32}, ""},
    {"settings", "标签10", Kind::Label, {16, 344, 52, 28}, "皮肤站"},
    {"settings", "编辑框_皮肤站", Kind::Edit, {72, 344, 320, 28}, ""},
    {"settings", "标签_下载源", Kind::Label, {408, 144, 52, 32}, "下载源"},
    {"settings", "组合框_下载源", Kind::List, {464, 144, 152, 32}, "官方"},
    {"settings", "编辑框_镜像", Kind::Edit, {408, 184, 208, 32}, ""},
    {"settings", "按钮_安装版本", Kind::Button, {464, 304, 152, 32}, "安装版本"},
    {"settings", "按钮_启动游戏", Kind::Button, {464, 344, 152, 36}, "完成设置"},
    {"settings", "关闭", Kind::PictureButton, {611, 0, 30, 30}, ""},
    {"settings", "标签6", Kind::Label, {5, 375, 144, 24}, "Tavrin · 开源启动器"},
};

// The account kind right of the first account row, and each kind's rows, which take the place
// of the e-mail and password rows. Both main windows have them.
inline constexpr ControlRow kAccountKindRows[] = {
    {"main", "组合框_账号类型", Kind::List, {512, 56, 112, 32}, "外置登录"},
    {"main", "标签_玩家名", Kind::Label, {128, 56, 45, 32}, "玩家名"},
    {"main", "编辑框_玩家名", Kind::Edit, {184, 56, 320, 32}, ""},
    {"main", "标签_微软账号", Kind::Label, {128, 56, 45, 32}, "玩家"},
    {"main", "标签_微软玩家", Kind::Label, {184, 56, 320, 32}, nullptr},
    {"main", "按钮_微软登录", Kind::Button, {184, 96, 88, 32}, "登录"},
};

}  // namespace tavrin::test

namespace tavrin::test {

// The install window ("安装版本", 400 x 340) in both front ends.
inline constexpr int kInstallWindowWidth = 400;
// The size is checked apart from the rows; the close button at x 370 with width 30 ends exactly at
// the width of 400.
inline constexpr int kInstallWindowHeight = 340;
// Seven rows, and the overlap test takes their count as the least number of visible controls the
// install window must have.
inline constexpr ControlRow kInstallRows[] = {
    {"install", "列表_版本", Kind::ListBox, {16, 40, 368, 192}, nullptr},
    {"install", "复选框_快照", Kind::CheckBox, {16, 240, 160, 24}, "显示快照版本"},
    {"install", "标签_状态", Kind::Label, {16, 268, 368, 24}, nullptr},
    {"install", "进度条_安装", Kind::ProgressBar, {16, 302, 232, 24}, nullptr},
    {"install", "按钮_取消", Kind::Button, {256, 300, 60, 28}, "取消"},
    {"install", "按钮_安装", Kind::Button, {324, 300, 60, 28}, "安装"},
    {"install", "关闭", Kind::PictureButton, {370, 0, 30, 30}, ""},
};

}  // namespace tavrin::test
