#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "winshell/ControlLayout.h"
#include "winshell/Picture.h"

namespace tavrin::winshell {

// One launcher window: frameless, 641 x 402 at 100 % (scaled to the monitor's DPI), a title
// strip across the top that moves the window, the blurred background under a dark veil, and
// the controls of its table drawn in the launcher's look. It draws and forwards: a click on a
// control goes to the command handler with the control's id; it decides nothing itself.
//
// Window thread only, except Post, which any thread may call.
class LauncherFrame {
  public:
    // Creates the window (hidden) at 50, 50 with `caption` as its window text and title, and
    // the controls of `controls`, `size` at 100 %. `owner` is the window it stays above, or
    // none.
    LauncherFrame(const std::string& caption, std::span<const ControlSpec> controls, HWND owner,
                  SIZE size = {kWindowWidth, kWindowHeight});
    ~LauncherFrame();
    LauncherFrame(const LauncherFrame&) = delete;
    LauncherFrame& operator=(const LauncherFrame&) = delete;

    HWND Handle() const { return m_window; }
    HWND Control(int id) const { return GetDlgItem(m_window, id); }
    UINT Dpi() const { return m_dpi; }
    // The window's client size in pixels (the layout's size at this DPI).
    SIZE ClientSize() const;

    // The text of the title strip (the window text stays the caption).
    void SetTitle(const std::string& title);
    const std::wstring& Title() const { return m_title; }
    // The background at the client size (an empty picture shows the plain ground).
    void SetBackground(Picture background);
    // The picture shown in the Picture control (premultiplied; scaled to the control, and kept
    // only at that size once shown).
    void SetPicture(Picture picture);

    // Control texts in UTF-8.
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    // A grey hint shown in the input box `id` while it is empty and without the focus; never
    // its text.
    void SetHint(int id, const std::string& hint);

    // Called with a control's id when it is clicked (buttons) or its list choice changes.
    std::function<void(int id)> onCommand;
    // Called once the window is gone (WM_DESTROY).
    std::function<void()> onDestroyed;
    // Called when the window moved to a monitor of another scale: its ground is stretched
    // until a background made at the new size arrives.
    std::function<void()> onScaleChanged;
    // Called after the window's first paint reached the screen.
    std::function<void()> onFirstPaint;

    // Runs `task` on the window's thread; dropped when the window is gone.
    void Post(std::function<void()> task) const;
    // Runs `task` on the window's thread once `ms` milliseconds have passed; dropped when the
    // window is gone first. Window thread only.
    void After(int ms, std::function<void()> task);
    // The same for a window known only by its handle.
    static void PostTo(HWND window, std::function<void()> task);

    // The window that carries the frame, or none.
    static LauncherFrame* FromHandle(HWND window);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ComboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Gives every control its font, place and size at the window's DPI; `justCreated` when
    // the controls were just made at those places.
    void PlaceControls(bool justCreated = false);
    void FitComboHeight(HWND combo, int height);
    void MakeFonts();
    void Compose(const Picture& background);
    void Restretch();
    void Keep(HBITMAP bitmap, std::uint32_t* bits, SIZE size);
    HBRUSH PatternBrush(HDC dc, const RECT& place, bool field);
    void DropPatterns();
    void Paint(HDC dc);
    void DrawButton(const DRAWITEMSTRUCT& item);
    void DrawPicture(const DRAWITEMSTRUCT& item);
    HBRUSH ControlBrush(HDC dc, HWND control, bool field);
    ControlKind KindOf(int id) const;
    void PaintEditFrame(HWND edit);
    void PaintHint(HWND edit);
    void PaintComboBox(HWND combo, HDC dc);
    void CentreComboField(HWND combo);

    HWND m_window = nullptr;
    std::span<const ControlSpec> m_controls;
    SIZE m_size;  // at 100 %
    std::wstring m_title;
    UINT m_dpi = 96;
    bool m_painted = false;

    HFONT m_font = nullptr;
    HFONT m_smallFont = nullptr;
    HFONT m_boldFont = nullptr;
    Picture m_picture;
    // The background under the veil (what labels and buttons show through), the one
    // window-sized bitmap the window keeps, and its pixels.
    HDC m_composeDc = nullptr;
    HBITMAP m_composeBitmap = nullptr;
    HGDIOBJ m_composeOld = nullptr;
    std::uint32_t* m_groundBits = nullptr;
    SIZE m_groundSize{};
    // Pattern brushes of the ground under single controls (`field`: the darker ground of
    // input fields), made when a control first paints, dropped with the ground.
    struct Pattern {
        RECT place;
        bool field;
        HBRUSH brush;
    };
    std::vector<Pattern> m_patterns;
    HBRUSH m_listBrush = nullptr;  // the plain field of list boxes and choice lists
    // The system's procedures of the input boxes and lists drawn in the launcher's look.
    std::map<HWND, WNDPROC> m_editProcedures;
    std::map<HWND, std::wstring> m_hints;
    std::map<UINT_PTR, std::function<void()>> m_timers;
    UINT_PTR m_nextTimer = 1;
};

// The font of the launcher's texts at `pixels` height for `dpi`: "Microsoft YaHei", or
// "SimSun" where the system lacks it.
HFONT MakeLauncherFont(int pixels, UINT dpi, bool bold = false);
// The face MakeLauncherFont picks on this system.
const wchar_t* LauncherFontFace();

}  // namespace tavrin::winshell
