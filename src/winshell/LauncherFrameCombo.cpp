// The launcher's look for its lists, editable or a plain choice: the same field as the input
// boxes (the darker background, a thin light border that turns blue with the focus, the text
// in the middle of the height, 8 px in from the left) with a small light chevron where the
// list opens. The system's combo box draws a sunken 3-D frame and a grey button instead, and
// keeps its text at the top of a tall field.

#include <algorithm>
#include <string>

#include "winshell/Dpi.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::winshell {
namespace {

// A one-pixel frame of `colour` at `alpha` over what `dc` holds.
void BlendedFrame(HDC dc, const RECT& rect, COLORREF colour, int alpha) {
    const std::uint32_t pixel =
        0xff000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP one = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (one == nullptr) {
        return;
    }
    *static_cast<std::uint32_t*>(bits) = pixel;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, one);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    const RECT sides[] = {{rect.left, rect.top, rect.right, rect.top + 1},
                          {rect.left, rect.bottom - 1, rect.right, rect.bottom},
                          {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1},
                          {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}};
    for (const RECT& side : sides) {
        GdiAlphaBlend(dc, side.left, side.top, side.right - side.left, side.bottom - side.top,
                      source, 0, 0, 1, 1, blend);
    }
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(one);
}

}  // namespace

LRESULT CALLBACK LauncherFrame::ComboProcedure(HWND combo, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    LauncherFrame* frame = FromHandle(GetParent(combo));
    WNDPROC former = nullptr;
    if (frame != nullptr) {
        auto found = frame->m_editProcedures.find(combo);
        if (found != frame->m_editProcedures.end()) {
            former = found->second;
        }
    }
    if (former == nullptr) {
        return DefWindowProcW(combo, message, wParam, lParam);
    }
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(combo, &paint);
            frame->PaintComboBox(combo, dc);
            EndPaint(combo, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            frame->PaintComboBox(combo, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED:
        case WM_SETFONT:
        case CB_SETITEMHEIGHT: {
            // The box lays its text field out anew on these; put it back in the middle.
            const LRESULT result = CallWindowProcW(former, combo, message, wParam, lParam);
            frame->CentreComboField(combo);
            return result;
        }
        case WM_NCDESTROY:
            frame->m_editProcedures.erase(combo);
            SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(former));
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
        case WM_MOUSEWHEEL:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case CB_SETCURSEL:
        case CB_SELECTSTRING:
        case CB_RESETCONTENT:
        case CB_SHOWDROPDOWN: {
            // A choice without a text field draws its selection itself, at once, in the
            // system's look: draw the field again in ours before anyone sees it.
            const LRESULT result = CallWindowProcW(former, combo, message, wParam, lParam);
            if (IsWindow(combo) && (GetWindowLongW(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) {
                RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
            return result;
        }
        default:
            break;
    }
    return CallWindowProcW(former, combo, message, wParam, lParam);
}

void LauncherFrame::CentreComboField(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(combo, &info) || info.hwndItem == nullptr || info.hwndItem == combo) {
        return;
    }
    RECT client{};
    GetClientRect(combo, &client);
    HDC dc = GetDC(info.hwndItem);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(info.hwndItem, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(info.hwndItem, dc);
    // As in the input boxes: one line plus a pixel above and below, 8 px in from the left.
    const int line = std::min<int>(metrics.tmHeight + 2, client.bottom - 2);
    const int left = Scaled(8, m_dpi);
    const int right = std::max<int>(left + 1, info.rcButton.left - Scaled(2, m_dpi));
    SetWindowPos(info.hwndItem, nullptr, left, (client.bottom - line) / 2, right - left, line,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void LauncherFrame::PaintComboBox(HWND combo, HDC dc) {
    RECT client{};
    GetClientRect(combo, &client);
    RECT place{};
    GetWindowRect(combo, &place);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(combo, &info);
    const int saved = SaveDC(dc);
    // The text field paints itself.
    if (info.hwndItem != nullptr && info.hwndItem != combo) {
        RECT field{};
        GetWindowRect(info.hwndItem, &field);
        MapWindowPoints(nullptr, combo, reinterpret_cast<POINT*>(&field), 2);
        ExcludeClipRect(dc, field.left, field.top, field.right, field.bottom);
    }
    FillRect(dc, &client, PatternBrush(dc, place, true));
    const HWND focus = GetFocus();
    const bool focused = focus == combo || (focus != nullptr && focus == info.hwndItem);
    BlendedFrame(dc, client, focused ? RGB(120, 176, 255) : RGB(255, 255, 255), focused ? 220 : 70);

    // A choice without a text field: its selection, where a box's text would be.
    if (info.hwndItem == nullptr || info.hwndItem == combo) {
        std::wstring text;
        const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        const LRESULT length =
            selected >= 0 ? SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0)
                          : CB_ERR;
        if (length > 0) {
            text.resize(static_cast<std::size_t>(length) + 1);
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                         reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(length));
        }
        const int right = info.rcButton.right > info.rcButton.left
                              ? static_cast<int>(info.rcButton.left) - Scaled(2, m_dpi)
                              : static_cast<int>(client.right) - Scaled(24, m_dpi);
        RECT line{client.left + Scaled(8, m_dpi), client.top, right, client.bottom};
        HGDIOBJ oldFont =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(combo) ? RGB(255, 255, 255) : RGB(150, 154, 164));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
    }

    // A chevron in the middle of the part that opens the list.
    RECT button = info.rcButton;
    if (button.right <= button.left) {
        button = {client.right - Scaled(22, m_dpi), 0, client.right, client.bottom};
    }
    const int half = Scaled(4, m_dpi);
    const int cx = (button.left + button.right) / 2;
    const int cy = (client.top + client.bottom) / 2 + Scaled(1, m_dpi);
    HPEN pen = CreatePen(PS_SOLID, std::max(1, Scaled(1, m_dpi)), RGB(200, 206, 220));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, cx - half, cy - half / 2, nullptr);
    LineTo(dc, cx, cy + half / 2);
    LineTo(dc, cx + half + 1, cy - half / 2 - 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    RestoreDC(dc, saved);
}

}  // namespace tavrin::winshell
