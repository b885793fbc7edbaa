#include "winshell/LauncherFrame.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "platform/windows/WideText.h"
#include "winshell/Dpi.h"

namespace tavrin::winshell {
namespace {

constexpr const wchar_t* kFrameClass = L"TavrinLauncherFrame";
// lParam: a std::function<void()>* to run and delete on the window's thread.
constexpr UINT kRunTask = WM_APP + 1;

constexpr COLORREF kGround = RGB(24, 28, 38);
constexpr COLORREF kText = RGB(238, 241, 248);
constexpr COLORREF kCreditColour = RGB(160, 164, 174);
constexpr COLORREF kListField = RGB(28, 32, 46);
// An empty box's hint: the text's white at half strength over the dark field.
constexpr COLORREF kHintColour = RGB(145, 147, 154);

// `over` blended onto `under` with `alpha` (0..255), per channel.
std::uint32_t Blend(std::uint32_t under, COLORREF over, int alpha) {
    const int rgb[3] = {GetBValue(over), GetGValue(over), GetRValue(over)};  // B, G, R order
    std::uint32_t out = 0xff000000u;
    for (int c = 0; c < 3; ++c) {
        const int u = static_cast<int>((under >> (c * 8)) & 0xff);
        out |= static_cast<std::uint32_t>((u * (255 - alpha) + rgb[c] * alpha + 127) / 255)
               << (c * 8);
    }
    return out;
}

// A top-down 32-bit DIB section; `bits` gets its pixels, filled from `pixels` when given.
HBITMAP MakeDib(int width, int height, const std::uint32_t* pixels,
                std::uint32_t** bits = nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap != nullptr && pixels != nullptr) {
        std::copy_n(pixels, static_cast<std::size_t>(width) * height,
                    static_cast<std::uint32_t*>(memory));
    }
    if (bits != nullptr) {
        *bits = bitmap != nullptr ? static_cast<std::uint32_t*>(memory) : nullptr;
    }
    return bitmap;
}

// Fills `rect` of `dc` with `colour` at `alpha`, over what is there.
void FillBlended(HDC dc, const RECT& rect, COLORREF colour, int alpha) {
    const std::uint32_t pixel =
        0xff000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    HBITMAP one = MakeDib(1, 1, &pixel);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, one);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    GdiAlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source,
                  0, 0, 1, 1, blend);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(one);
}

// The size `picture` is shown at in a control of `client` size: scaled into its square,
// proportions kept; zero for an empty picture or control.
SIZE ShownSize(const Picture& picture, const RECT& client) {
    const int side = std::min(client.right - client.left, client.bottom - client.top);
    if (picture.Empty() || side <= 0) {
        return {0, 0};
    }
    const double scale = std::min(static_cast<double>(side) / picture.width,
                                  static_cast<double>(side) / picture.height);
    return {std::max(1, static_cast<int>(picture.width * scale)),
            std::max(1, static_cast<int>(picture.height * scale))};
}

void FrameRect(HDC dc, const RECT& rect, COLORREF colour, int alpha) {
    FillBlended(dc, {rect.left, rect.top, rect.right, rect.top + 1}, colour, alpha);
    FillBlended(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour, alpha);
    FillBlended(dc, {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, colour, alpha);
    FillBlended(dc, {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, colour, alpha);
}

struct Stroke {
    double x0, y0, x1, y1;
};

// Straight strokes `thickness` px wide, their edges smoothed, over `dc`'s `width` x `height`
// from its corner. A one-pixel hard line all but vanishes when the window is seen smaller
// (a picture of it, a scaled desktop); a soft stroke of a pixel and a half keeps the shape.
void DrawSoftStrokes(HDC dc, int width, int height, std::span<const Stroke> strokes,
                     double thickness, COLORREF colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            double nearest = 1e9;
            for (const Stroke& stroke : strokes) {
                const double dx = stroke.x1 - stroke.x0;
                const double dy = stroke.y1 - stroke.y0;
                const double length = dx * dx + dy * dy;
                const double along =
                    length > 0
                        ? std::clamp(((px - stroke.x0) * dx + (py - stroke.y0) * dy) / length, 0.0,
                                     1.0)
                        : 0.0;
                const double ex = px - (stroke.x0 + along * dx);
                const double ey = py - (stroke.y0 + along * dy);
                nearest = std::min(nearest, std::sqrt(ex * ex + ey * ey));
            }
            const double cover = std::clamp(thickness / 2 + 0.5 - nearest, 0.0, 1.0);
            const auto alpha = static_cast<std::uint32_t>(cover * 255 + 0.5);
            // Premultiplied, as the alpha blend wants it.
            pixels[static_cast<std::size_t>(y) * width + x] =
                (alpha << 24) | ((GetRValue(colour) * alpha / 255) << 16) |
                ((GetGValue(colour) * alpha / 255) << 8) | (GetBValue(colour) * alpha / 255);
        }
    }
    HBITMAP bitmap = MakeDib(width, height, pixels.data());
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, 0, 0, width, height, source, 0, 0, width, height, blend);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceExists(const wchar_t* face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

void RegisterFrameClass() {
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = DefWindowProcW;  // replaced per window in CreateWindowEx's data
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.lpszClassName = kFrameClass;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

}  // namespace

const wchar_t* LauncherFontFace() {
    static const wchar_t* face = FaceExists(L"Microsoft YaHei") ? L"Microsoft YaHei" : L"SimSun";
    return face;
}

HFONT MakeLauncherFont(int pixels, UINT dpi, bool bold) {
    return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, LauncherFontFace());
}

namespace {

// The progress bar's window class lives in the common controls, loaded and registered when a
// window first has a bar (the main windows start without them).
void EnsureProgressClass() {
    static const bool registered = [] {
        HMODULE controls = LoadLibraryW(L"comctl32.dll");
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = controls != nullptr ? reinterpret_cast<Init>(reinterpret_cast<void*>(
                                              GetProcAddress(controls, "InitCommonControlsEx")))
                                        : nullptr;
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
        return init != nullptr && init(&classes) != FALSE;
    }();
    (void)registered;
}

}  // namespace

LauncherFrame::LauncherFrame(const std::string& caption, std::span<const ControlSpec> controls,
                             HWND owner, SIZE size)
    : m_controls(controls), m_size(size), m_title(windows::Utf8ToWide(caption)) {
    RegisterFrameClass();
    m_dpi = WindowDpi(owner);
    // WS_POPUP: no system frame; the window draws its own title strip. WS_MINIMIZEBOX keeps
    // the taskbar's minimise and restore working.
    m_window = CreateWindowExW(
        0, kFrameClass, m_title.c_str(), WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX,
        Scaled(50, m_dpi), Scaled(50, m_dpi), Scaled(m_size.cx, m_dpi), Scaled(m_size.cy, m_dpi),
        owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_window == nullptr) {
        return;
    }
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    // The monitor the window landed on may have another DPI than the owner's.
    const UINT dpi = WindowDpi(m_window);
    if (dpi != m_dpi) {
        m_dpi = dpi;
        SetWindowPos(m_window, nullptr, Scaled(50, m_dpi), Scaled(50, m_dpi),
                     Scaled(m_size.cx, m_dpi), Scaled(m_size.cy, m_dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    MakeFonts();
    CreateControls();
    Compose({});
}

LauncherFrame::~LauncherFrame() {
    if (m_window != nullptr && IsWindow(m_window)) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_composeDc != nullptr) {
        SelectObject(m_composeDc, m_composeOld);
        DeleteDC(m_composeDc);
    }
    DropPatterns();
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(m_composeBitmap), static_cast<HGDIOBJ>(m_listBrush),
                           static_cast<HGDIOBJ>(m_font), static_cast<HGDIOBJ>(m_smallFont),
                           static_cast<HGDIOBJ>(m_boldFont)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

LauncherFrame* LauncherFrame::FromHandle(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    wchar_t type[64] = {};
    if (GetClassNameW(window, type, 64) == 0 || lstrcmpW(type, kFrameClass) != 0) {
        return nullptr;
    }
    return reinterpret_cast<LauncherFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

SIZE LauncherFrame::ClientSize() const {
    RECT client{};
    GetClientRect(m_window, &client);
    return {client.right, client.bottom};
}

void LauncherFrame::MakeFonts() {
    for (HFONT* font : {&m_font, &m_smallFont, &m_boldFont}) {
        if (*font != nullptr) {
            DeleteObject(*font);
        }
    }
    m_font = MakeLauncherFont(13, m_dpi);
    m_smallFont = MakeLauncherFont(11, m_dpi);
    m_boldFont = MakeLauncherFont(15, m_dpi, true);
}

void LauncherFrame::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const ControlSpec& spec : m_controls) {
        const std::wstring text = spec.text != nullptr ? windows::Utf8ToWide(spec.text) : L"";
        const wchar_t* type = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (spec.kind) {
            case ControlKind::Picture:
                style |= SS_OWNERDRAW;
                break;
            case ControlKind::Label:
                style |= SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
                break;
            case ControlKind::Edit:
                type = L"EDIT";
                style |= WS_TABSTOP | ES_AUTOHSCROLL;
                break;
            case ControlKind::Password:
                type = L"EDIT";
                style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD;
                break;
            case ControlKind::EditableList:
                type = L"COMBOBOX";
                style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
                break;
            case ControlKind::List:
                type = L"COMBOBOX";
                style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
                break;
            case ControlKind::ListBox:
                type = L"LISTBOX";
                style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
                break;
            case ControlKind::CheckBox:
                type = L"BUTTON";
                style |= WS_TABSTOP | BS_AUTOCHECKBOX;
                break;
            case ControlKind::ProgressBar:
                EnsureProgressClass();
                type = PROGRESS_CLASSW;
                break;
            case ControlKind::Button:
            case ControlKind::PictureButton:
                type = L"BUTTON";
                style |= WS_TABSTOP | BS_OWNERDRAW;
                break;
        }
        // A list's height at creation is that of its open drop-down (as PlaceControls sets it).
        const bool list = spec.kind == ControlKind::EditableList || spec.kind == ControlKind::List;
        const int height = Scaled(spec.height, m_dpi) * (list ? 8 : 1);
        HWND control = CreateWindowExW(
            0, type, text.c_str(), style, Scaled(spec.x, m_dpi), Scaled(spec.y, m_dpi),
            Scaled(spec.width, m_dpi), height, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
        if (control == nullptr) {
            continue;
        }
        if (spec.kind == ControlKind::Password) {
            SendMessageW(control, EM_SETPASSWORDCHAR, 0x25CF, 0);  // "●"
        }
        if (spec.kind == ControlKind::Edit || spec.kind == ControlKind::Password) {
            m_editProcedures[control] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProcedure)));
        }
        if (spec.kind == ControlKind::EditableList || spec.kind == ControlKind::List) {
            m_editProcedures[control] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboProcedure)));
        }
    }
    PlaceControls(true);
}

void LauncherFrame::PlaceControls(bool justCreated) {
    for (const ControlSpec& spec : m_controls) {
        HWND control = Control(spec.id);
        if (control == nullptr) {
            continue;
        }
        HFONT font = m_font;
        if (spec.id == kLaunchButtonId || spec.id == kSaveButtonId) {
            font = m_boldFont;
        } else if (spec.id == kMainCreditId || spec.id == kSettingsCreditId ||
                   spec.id == kServiceNameId) {
            font = m_smallFont;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const int x = Scaled(spec.x, m_dpi);
        const int y = Scaled(spec.y, m_dpi);
        const int width = Scaled(spec.width, m_dpi);
        const int height = Scaled(spec.height, m_dpi);
        if (spec.kind == ControlKind::EditableList || spec.kind == ControlKind::List) {
            // Every move or resize of a list lays out its field and drop-down again, which
            // costs milliseconds at start: a list just made stands where it should already.
            if (!justCreated) {
                SetWindowPos(control, nullptr, x, y, width, height * 8,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            FitComboHeight(control, height);
        } else {
            SetWindowPos(control, nullptr, x, y, width, height,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
}

void LauncherFrame::FitComboHeight(HWND combo, int height) {
    // The closed list is its selection field and the frame around it: make the whole exactly
    // the layout's height. Some systems read the field's height back other than it was set
    // (Wine by 2 pixels), so the steps start from the value set, not the value read; and the
    // frame's thickness learnt on one list (the same for every list at one DPI) lets the
    // next list take its height in one step.
    static struct {
        UINT dpi = 0;
        int frame = 0;
    } learnt;
    LRESULT field = 0;
    bool set = false;
    if (learnt.dpi == m_dpi && learnt.frame > 0) {
        field = height - learnt.frame;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        set = true;
    } else {
        field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT shown{};
        GetWindowRect(combo, &shown);
        const int difference = height - (shown.bottom - shown.top);
        if (difference == 0) {
            if (set) {
                learnt = {m_dpi, height - static_cast<int>(field)};
            }
            return;
        }
        field += difference;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        set = true;
    }
}

std::string LauncherFrame::Text(int id) const {
    HWND control = Control(id);
    if (control == nullptr) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return windows::WideToUtf8(text);
}

void LauncherFrame::SetText(int id, const std::string& text) {
    SetWindowTextW(Control(id), windows::Utf8ToWide(text).c_str());
}

void LauncherFrame::SetHint(int id, const std::string& hint) {
    HWND edit = Control(id);
    if (edit == nullptr) {
        return;
    }
    m_hints[edit] = windows::Utf8ToWide(hint);
    InvalidateRect(edit, nullptr, TRUE);
}

void LauncherFrame::SetTitle(const std::string& title) {
    std::wstring wide = windows::Utf8ToWide(title);
    if (wide == m_title) {
        return;
    }
    m_title = std::move(wide);
    RECT strip{0, 0, ClientSize().cx, Scaled(kTitleStripHeight, m_dpi)};
    InvalidateRect(m_window, &strip, FALSE);
}

void LauncherFrame::SetBackground(Picture background) {
    // Drawn into the ground and let go: the window keeps only the composed ground.
    Compose(background);
    RedrawWindow(m_window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void LauncherFrame::SetPicture(Picture picture) {
    m_picture = std::move(picture);
    for (const ControlSpec& spec : m_controls) {
        if (spec.kind == ControlKind::Picture) {
            // Kept at the size it is shown: a head decoded larger is let go at once, and
            // paints scale nothing.
            RECT client{};
            GetClientRect(Control(spec.id), &client);
            const SIZE size = ShownSize(m_picture, client);
            if (size.cx > 0 && size.cx < m_picture.width) {
                m_picture = ScalePicture(m_picture, size.cx, size.cy);
            }
            InvalidateRect(Control(spec.id), nullptr, FALSE);
        }
    }
}

void LauncherFrame::Post(std::function<void()> task) const {
    PostTo(m_window, std::move(task));
}

void LauncherFrame::After(int ms, std::function<void()> task) {
    const UINT_PTR id = m_nextTimer++;
    m_timers[id] = std::move(task);
    SetTimer(m_window, id, static_cast<UINT>(std::max(0, ms)), nullptr);
}

void LauncherFrame::PostTo(HWND window, std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    if (window != nullptr &&
        PostMessageW(window, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) {
        owned.release();  // the window's thread deletes it
    }
}

// The background under the veil: a darker band under the title strip and a thin light line
// below it and around the window, so that white text reads on any picture. Drawn straight into
// the one bitmap the window keeps; `background` (scaled when it has another size) or the plain
// ground colour when it is empty.
void LauncherFrame::Compose(const Picture& background) {
    const SIZE size = ClientSize();
    if (size.cx <= 0 || size.cy <= 0) {
        return;
    }
    std::uint32_t* ground = nullptr;
    HBITMAP bitmap = MakeDib(size.cx, size.cy, nullptr, &ground);
    if (bitmap == nullptr) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(size.cx) * size.cy;
    if (background.width == size.cx && background.height == size.cy) {
        std::copy_n(background.pixels.data(), count, ground);
    } else if (!background.Empty()) {
        const Picture scaled = ScalePicture(background, size.cx, size.cy);
        std::copy_n(scaled.pixels.data(), count, ground);
    } else {
        std::fill_n(ground, count,
                    0xff000000u | (GetRValue(kGround) << 16) | (GetGValue(kGround) << 8) |
                        GetBValue(kGround));
    }
    const int strip = Scaled(kTitleStripHeight, m_dpi);
    for (int y = 0; y < size.cy; ++y) {
        const int veil = 120 + (170 - 120) * y / std::max<LONG>(1, size.cy - 1);
        for (int x = 0; x < size.cx; ++x) {
            std::uint32_t& pixel = ground[static_cast<std::size_t>(y) * size.cx + x];
            pixel = Blend(pixel, RGB(10, 12, 20), veil);
            if (y < strip) {
                pixel = Blend(pixel, RGB(0, 0, 0), 90);
            }
            if (y == strip || x == 0 || y == size.cy - 1 || x == size.cx - 1) {
                pixel = Blend(pixel, RGB(255, 255, 255), 40);
            }
        }
    }
    Keep(bitmap, ground, size);
}

// At a new scale the ground is stretched until the owner brings a background made for it.
void LauncherFrame::Restretch() {
    const SIZE size = ClientSize();
    if (m_groundBits == nullptr || size.cx <= 0 || size.cy <= 0) {
        Compose({});
        return;
    }
    Picture old;
    old.width = m_groundSize.cx;
    old.height = m_groundSize.cy;
    old.pixels.assign(m_groundBits,
                      m_groundBits + static_cast<std::size_t>(old.width) * old.height);
    const Picture stretched = ScalePicture(old, size.cx, size.cy);
    std::uint32_t* ground = nullptr;
    HBITMAP bitmap = MakeDib(size.cx, size.cy, stretched.pixels.data(), &ground);
    if (bitmap != nullptr) {
        Keep(bitmap, ground, size);
    }
}

void LauncherFrame::Keep(HBITMAP bitmap, std::uint32_t* bits, SIZE size) {
    if (m_composeDc == nullptr) {
        m_composeDc = CreateCompatibleDC(nullptr);
    }
    HGDIOBJ previous = SelectObject(m_composeDc, bitmap);
    if (m_composeOld == nullptr) {
        m_composeOld = previous;
    }
    if (m_composeBitmap != nullptr) {
        DeleteObject(m_composeBitmap);
    }
    m_composeBitmap = bitmap;
    m_groundBits = bits;
    m_groundSize = size;
    DropPatterns();
}

void LauncherFrame::DropPatterns() {
    for (const Pattern& pattern : m_patterns) {
        DeleteObject(pattern.brush);
    }
    m_patterns.clear();
}

// Controls paint their background with a brush. Each gets a pattern of just the ground under
// it (the input fields' darker), not one of the whole window: the window keeps a single
// window-sized bitmap. `place` is the control's rectangle in the window; the brush's origin
// goes to `dc` so that the control's corner shows the ground at that place.
HBRUSH LauncherFrame::PatternBrush(HDC dc, const RECT& place, bool field) {
    RECT clipped{};
    const RECT window{0, 0, m_groundSize.cx, m_groundSize.cy};
    if (m_groundBits == nullptr || !IntersectRect(&clipped, &place, &window)) {
        SetBrushOrgEx(dc, 0, 0, nullptr);
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    SetBrushOrgEx(dc, clipped.left - place.left, clipped.top - place.top, nullptr);
    for (const Pattern& pattern : m_patterns) {
        if (pattern.field == field && EqualRect(&pattern.place, &clipped)) {
            return pattern.brush;
        }
    }
    const int width = clipped.right - clipped.left;
    const int height = clipped.bottom - clipped.top;
    std::uint32_t* bits = nullptr;
    HBITMAP bitmap = MakeDib(width, height, nullptr, &bits);
    if (bitmap == nullptr) {
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = m_groundBits +
                                    static_cast<std::size_t>(clipped.top + y) * m_groundSize.cx +
                                    clipped.left;
        std::uint32_t* to = bits + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            to[x] = field ? Blend(from[x], RGB(12, 16, 28), 150) : from[x];
        }
    }
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);  // the brush keeps its own copy
    if (brush == nullptr) {
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    m_patterns.push_back({clipped, field, brush});
    return brush;
}

void LauncherFrame::Paint(HDC dc) {
    const SIZE size = ClientSize();
    BitBlt(dc, 0, 0, size.cx, size.cy, m_composeDc, 0, 0, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(236, 240, 248));
    HGDIOBJ old = SelectObject(dc, m_font);
    RECT title{Scaled(10, m_dpi), 0, size.cx - Scaled(80, m_dpi), Scaled(kTitleStripHeight, m_dpi)};
    DrawTextW(dc, m_title.c_str(), -1, &title,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

ControlKind LauncherFrame::KindOf(int id) const {
    for (const ControlSpec& spec : m_controls) {
        if (spec.id == id) {
            return spec.kind;
        }
    }
    return ControlKind::Label;
}

HBRUSH LauncherFrame::ControlBrush(HDC dc, HWND control, bool field) {
    // The pattern starts at the window's corner: move its origin by the control's place.
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    const int id = GetDlgCtrlID(control);
    // A list box, a choice list and the list a list opens draw each entry over the DC's
    // background colour, not the brush: they get a plain dark field, so their light text
    // stays readable.
    const ControlKind kind = KindOf(id);
    wchar_t type[16] = {};
    GetClassNameW(control, type, 16);
    const bool openedList = lstrcmpW(type, L"ComboLBox") == 0;
    if (field && (kind == ControlKind::ListBox || kind == ControlKind::List || openedList)) {
        if (m_listBrush == nullptr) {
            m_listBrush = CreateSolidBrush(kListField);
        }
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, kListField);
        SetTextColor(dc, RGB(255, 255, 255));
        return m_listBrush;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, id == kMainCreditId || id == kSettingsCreditId ? kCreditColour
                     : field                                        ? RGB(255, 255, 255)
                                                                    : kText);
    return PatternBrush(dc, place, field);
}

void LauncherFrame::DrawButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    RECT place{};
    GetWindowRect(item.hwndItem, &place);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    BitBlt(dc, 0, 0, rect.right, rect.bottom, m_composeDc, place.left, place.top, SRCCOPY);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const int id = static_cast<int>(item.CtlID);
    const bool glyph =
        id == kMinimiseId || id == kMainCloseId || id == kSettingsCloseId || id == kInstallCloseId;
    if (glyph) {
        if (pressed) {
            FillBlended(dc, rect, id == kMinimiseId ? RGB(255, 255, 255) : RGB(232, 64, 64),
                        id == kMinimiseId ? 40 : 220);
        }
        // The dash and the cross between 10 and 20 px of the 30 px square, through the
        // middle of the pixels.
        const double scale = m_dpi / 96.0;
        const double a = 10.5 * scale;
        const double b = 19.5 * scale;
        const double middle = 15.5 * scale;
        const Stroke dash[] = {{a, middle, b, middle}};
        const Stroke cross[] = {{a, a, b, b}, {b, a, a, b}};
        DrawSoftStrokes(
            dc, rect.right, rect.bottom,
            id == kMinimiseId ? std::span<const Stroke>(dash) : std::span<const Stroke>(cross),
            1.5 * scale, RGB(240, 242, 248));
        return;
    }
    const bool launch = id == kLaunchButtonId || id == kSaveButtonId;
    if (launch) {
        FillBlended(dc, rect, RGB(64, 132, 246), pressed ? 170 : 220);
        FrameRect(dc, rect, RGB(150, 196, 255), 200);
    } else {
        FillBlended(dc, rect, RGB(255, 255, 255), pressed ? 24 : 36);
        FrameRect(dc, rect, RGB(255, 255, 255), 80);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = rect;
        InflateRect(&focus, -Scaled(3, m_dpi), -Scaled(3, m_dpi));
        FrameRect(dc, focus, RGB(255, 255, 255), 90);
    }
    wchar_t text[64] = {};
    GetWindowTextW(item.hwndItem, text, 64);
    SetBkMode(dc, TRANSPARENT);
    // A greyed button (the install window's while an install runs) shows its text dimmed.
    SetTextColor(dc,
                 (item.itemState & ODS_DISABLED) != 0 ? RGB(130, 134, 146) : RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, launch ? m_boldFont : m_font);
    RECT textRect = rect;
    DrawTextW(dc, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

void LauncherFrame::DrawPicture(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    RECT place{};
    GetWindowRect(item.hwndItem, &place);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    BitBlt(dc, 0, 0, rect.right, rect.bottom, m_composeDc, place.left, place.top, SRCCOPY);
    if (m_picture.Empty()) {
        return;
    }
    const SIZE size = ShownSize(m_picture, rect);
    if (size.cx <= 0) {
        return;
    }
    const Picture scaled = size.cx == m_picture.width && size.cy == m_picture.height
                               ? Picture{}
                               : ScalePicture(m_picture, size.cx, size.cy);
    const Picture& shown = scaled.Empty() ? m_picture : scaled;
    const int width = shown.width;
    const int height = shown.height;
    HBITMAP bitmap = MakeDib(shown.width, shown.height, shown.pixels.data());
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, (rect.right - width) / 2, (rect.bottom - height) / 2, width, height, source,
                  0, 0, width, height, blend);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

// Input fields keep their text in the middle of their height: the part above and below is
// made their frame (WM_NCCALCSIZE), painted like the field with a thin light border.
LRESULT CALLBACK LauncherFrame::EditProcedure(HWND edit, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    LauncherFrame* frame = FromHandle(GetParent(edit));
    WNDPROC former = nullptr;
    if (frame != nullptr) {
        auto found = frame->m_editProcedures.find(edit);
        if (found != frame->m_editProcedures.end()) {
            former = found->second;
        }
    }
    if (former == nullptr) {
        return DefWindowProcW(edit, message, wParam, lParam);
    }
    if (message == WM_NCCALCSIZE && wParam == TRUE) {
        auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        const LRESULT result = CallWindowProcW(former, edit, message, wParam, lParam);
        RECT& client = sizes->rgrc[0];
        HDC dc = GetDC(edit);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
        const int line = metrics.tmHeight + 2;
        const int pad = std::max<LONG>(0, (client.bottom - client.top - line) / 2);
        const int side = Scaled(8, frame->m_dpi);
        client.top += pad;
        client.bottom -= pad;
        client.left += side;
        client.right -= side;
        return result;
    }
    if (message == WM_NCPAINT) {
        frame->PaintEditFrame(edit);
        return 0;
    }
    if (message == WM_PAINT) {
        const LRESULT result = CallWindowProcW(former, edit, message, wParam, lParam);
        frame->PaintHint(edit);
        return result;
    }
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        const LRESULT result = CallWindowProcW(former, edit, message, wParam, lParam);
        frame->PaintEditFrame(edit);
        // The hint goes with the focus and comes back without it.
        InvalidateRect(edit, nullptr, TRUE);
        return result;
    }
    if (message == WM_SETTEXT || message == WM_ENABLE) {
        const LRESULT result = CallWindowProcW(former, edit, message, wParam, lParam);
        InvalidateRect(edit, nullptr, TRUE);
        return result;
    }
    if (message == WM_NCDESTROY) {
        frame->m_hints.erase(edit);
        frame->m_editProcedures.erase(edit);
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(former));
    }
    return CallWindowProcW(former, edit, message, wParam, lParam);
}

// Over what the box painted: its hint, where the box is empty and another control has the
// focus, at the place its text starts.
void LauncherFrame::PaintHint(HWND edit) {
    auto found = m_hints.find(edit);
    if (found == m_hints.end() || found->second.empty() || GetWindowTextLengthW(edit) > 0 ||
        GetFocus() == edit) {
        return;
    }
    RECT client{};
    GetClientRect(edit, &client);
    client.left += LOWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kHintColour);
    DrawTextW(dc, found->second.c_str(), -1, &client,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
}

void LauncherFrame::PaintEditFrame(HWND edit) {
    RECT window{};
    GetWindowRect(edit, &window);
    RECT client{};
    GetClientRect(edit, &client);
    MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    RECT place = window;
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    OffsetRect(&window, -window.left, -window.top);
    HDC dc = GetWindowDC(edit);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &window, PatternBrush(dc, place, true));
    const bool focused = GetFocus() == edit;
    FrameRect(dc, window, focused ? RGB(120, 176, 255) : RGB(255, 255, 255), focused ? 220 : 70);
    ReleaseDC(edit, dc);
}

LRESULT CALLBACK LauncherFrame::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        // Tasks still queued for the window go with it, unrun: what they hold (a worker's
        // promise that a title was shown) is let go now, so that worker goes on and ends.
        MSG queued;
        while (PeekMessageW(&queued, window, kRunTask, kRunTask, PM_REMOVE)) {
            if (queued.message == WM_QUIT) {
                // Handed out whatever the filter says; the message loop must still see it.
                PostQuitMessage(static_cast<int>(queued.wParam));
                break;
            }
            delete reinterpret_cast<std::function<void()>*>(queued.lParam);
        }
    }
    if (message == kRunTask) {
        std::unique_ptr<std::function<void()>> task(
            reinterpret_cast<std::function<void()>*>(lParam));
        if (task && *task && GetWindowLongPtrW(window, GWLP_USERDATA) != 0) {
            (*task)();
        }
        return 0;
    }
    auto* frame = reinterpret_cast<LauncherFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (frame == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return frame->Handle(message, wParam, lParam);
}

LRESULT LauncherFrame::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: {
            // The title strip moves the window (its buttons are controls of their own).
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(m_window, &point);
            return point.y < Scaled(kTitleStripHeight, m_dpi) ? HTCAPTION : HTCLIENT;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(m_window, &paint);
            Paint(dc);
            EndPaint(m_window, &paint);
            if (!m_painted) {
                m_painted = true;
                if (onFirstPaint) {
                    Post(onFirstPaint);
                }
            }
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_CTLCOLORSTATIC: {
            // A greyed input box asks as a label does, and keeps the field's look.
            const auto control = reinterpret_cast<HWND>(lParam);
            const ControlKind kind = KindOf(GetDlgCtrlID(control));
            return reinterpret_cast<LRESULT>(
                ControlBrush(reinterpret_cast<HDC>(wParam), control,
                             kind == ControlKind::Edit || kind == ControlKind::Password));
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return reinterpret_cast<LRESULT>(
                ControlBrush(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), true));
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType == ODT_BUTTON) {
                DrawButton(item);
            } else if (item.CtlType == ODT_STATIC) {
                DrawPicture(item);
            }
            return TRUE;
        }
        case WM_COMMAND: {
            const int code = HIWORD(wParam);
            if (lParam != 0 && (code == CBN_SETFOCUS || code == CBN_KILLFOCUS ||
                                code == CBN_SELCHANGE || code == CBN_CLOSEUP)) {
                // Its frame's colour, or the entry chosen with the mouse in its opened list.
                InvalidateRect(reinterpret_cast<HWND>(lParam), nullptr, FALSE);
            }
            if ((code == BN_CLICKED || code == CBN_SELCHANGE) && lParam != 0 && onCommand) {
                onCommand(LOWORD(wParam));
            }
            return 0;
        }
        case WM_TIMER: {
            KillTimer(m_window, wParam);
            auto found = m_timers.find(wParam);
            if (found != m_timers.end()) {
                auto task = std::move(found->second);
                m_timers.erase(found);
                if (task) {
                    task();
                }
            }
            return 0;
        }
        case WM_DPICHANGED: {
            m_dpi = HIWORD(wParam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            MakeFonts();
            PlaceControls();
            Restretch();
            if (onScaleChanged) {
                onScaleChanged();
            }
            RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
            return 0;
        }
        case WM_CLOSE:
            // Alt+F4 and the taskbar's close: the same as the close button.
            if (onCommand) {
                onCommand(Control(kMainCloseId) != nullptr ? static_cast<int>(kMainCloseId)
                                                           : static_cast<int>(kSettingsCloseId));
                return 0;
            }
            break;
        case WM_DESTROY:
            if (onDestroyed) {
                onDestroyed();
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

}  // namespace tavrin::winshell
