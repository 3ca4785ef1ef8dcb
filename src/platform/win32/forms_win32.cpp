// Forms as real dialog windows: the dialog manager gives them Tab, Enter, Escape, access keys and
// the default button's look, and common controls 6 (from the manifest) the system's look. The
// controls are made one by one from the form's table at pixel places worked out from the real
// DPI, since a dialog template would place them in dialog units instead.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/app.h"
#include "platform/form_window.h"
#include "platform/hotkey.h"
#include "platform/win32/forms_win32.h"
#include "platform/win32/fonts_win32.h"
#include "platform/win32/handles.h"
#include "platform/win32/twips_win32.h"

namespace quorvel {

namespace {
constexpr UINT kFirstControlId = 100;

void InitControlsOnce() {
  // Loads comctl32 6 (the manifest picks the version) and with it the themed control classes.
  static const bool done = [] {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)done;
}

HWND HiddenOwner() {
  // Windows gives every unowned top-level window a taskbar button. A hidden owner keeps the forms
  // out of the taskbar without making them tool windows, whose title bars are smaller.
  static win32::OwnedWindow owner(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                                  nullptr, win32::Instance(), nullptr));
  return owner.get();
}

int16_t ShiftOf(WPARAM wp) {
  return static_cast<int16_t>(((wp & MK_SHIFT) ? 1 : 0) | ((wp & MK_CONTROL) ? 2 : 0) |
                              ((GetKeyState(VK_MENU) < 0) ? 4 : 0));
}

bool TakesFocus(const Control& c) {
  ControlKind k = c.Kind();
  return k == ControlKind::kCommandButton || k == ControlKind::kCheckBox ||
         k == ControlKind::kTextBox || k == ControlKind::kHotKey;
}

// A hot-key box knows Ctrl, Alt and Shift only, with flags of its own; Win and the flag of an
// extended key are not part of a combination's text.
WPARAM HotKeyBoxValue(TextView text) {
  std::optional<Hotkey> hotkey = ParseHotkey(text);
  if (!hotkey) return 0;
  BYTE flags = static_cast<BYTE>(((hotkey->modifiers & kHotkeyCtrl) ? HOTKEYF_CONTROL : 0) |
                                 ((hotkey->modifiers & kHotkeyAlt) ? HOTKEYF_ALT : 0) |
                                 ((hotkey->modifiers & kHotkeyShift) ? HOTKEYF_SHIFT : 0));
  return MAKEWORD(static_cast<BYTE>(hotkey->key), flags);
}

Text HotKeyBoxText(HWND box) {
  LRESULT value = SendMessageW(box, HKM_GETHOTKEY, 0, 0);
  BYTE flags = HIBYTE(LOWORD(value));
  Hotkey hotkey;
  hotkey.key = LOBYTE(LOWORD(value));
  hotkey.modifiers = ((flags & HOTKEYF_CONTROL) ? uint32_t{kHotkeyCtrl} : 0u) |
                     ((flags & HOTKEYF_ALT) ? uint32_t{kHotkeyAlt} : 0u) |
                     ((flags & HOTKEYF_SHIFT) ? uint32_t{kHotkeyShift} : 0u);
  return hotkey.key == 0 ? Text() : HotkeyText(hotkey);
}

class Win32FormWindow : public FormWindow {
 public:
  explicit Win32FormWindow(Form& form) : form_(form) {
    InitControlsOnce();
    const FormLayout& layout = form.Layout();
    bool titleBar = layout.controlBox || !layout.caption.empty();
    // No template font: the controls get theirs one by one. Fixed dialog border, no minimize or
    // maximize box; without caption and control box there is no title bar at all.
    struct alignas(4) EmptyTemplate {
      DLGTEMPLATE dialog;
      WORD menu, windowClass, title;
    } empty = {};
    empty.dialog.style = WS_POPUP | WS_DLGFRAME | DS_MODALFRAME | (titleBar ? WS_CAPTION : 0) |
                         (layout.controlBox ? WS_SYSMENU : 0);
    dialog_.reset(CreateDialogIndirectParamW(win32::Instance(), &empty.dialog, HiddenOwner(),
                                             DialogProc, reinterpret_cast<LPARAM>(this)));
    if (!dialog_) throw std::runtime_error("cannot create the window of " + layout.name);
    HWND dialog = dialog_.get();
    SetWindowTextW(dialog, win32::Wide(layout.caption));

    RECT frame = {0, 0, win32::PixelsX(layout.scaleWidth), win32::PixelsY(layout.scaleHeight)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    dialogFont_ = win32::FittingDialogFont(form_, dialog);
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_.get()), FALSE);
    CreateControls();
  }

  ~Win32FormWindow() override {
    // The window goes before the fonts its controls use.
    if (dialog_) SetWindowLongPtrW(dialog_.get(), DWLP_USER, 0);
    dialog_.reset();
  }

  void Show(bool centre) override {
    HWND dialog = dialog_.get();
    if (centre) {
      RECT r;
      GetWindowRect(dialog, &r);
      int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
      int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
      SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    // The focus starts on the first control in tab order that takes it; WM_NEXTDLGCTL also
    // keeps the default button's look right.
    for (std::size_t i : TabOrder()) {
      const Control& c = *form_.Controls()[i];
      if (TakesFocus(c) && form_.TakesInput(c)) {
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(controls_[i]), TRUE);
        break;
      }
    }
  }

  void BringToFront() override {
    ShowWindow(dialog_.get(), SW_SHOW);
    SetForegroundWindow(dialog_.get());
  }

  void Changed(const Control& control, ControlChange what) override {
    std::size_t i = IndexOf(control);
    HWND hwnd = controls_[i];
    switch (what) {
      case ControlChange::kCaption:
        SetWindowTextW(hwnd, win32::Wide(control.Caption()));
        break;
      case ControlChange::kText:
        if (control.Kind() == ControlKind::kHotKey) {
          SendMessageW(hwnd, HKM_SETHOTKEY, HotKeyBoxValue(control.GetText()), 0);
        } else {
          SetWindowTextW(hwnd, win32::Wide(control.GetText()));
        }
        break;
      case ControlChange::kValue:
        SendMessageW(hwnd, BM_SETCHECK, control.Value() == kChecked ? BST_CHECKED : BST_UNCHECKED,
                     0);
        break;
      case ControlChange::kEnabled:
        for (std::size_t k = 0; k < controls_.size(); ++k) {
          const Control& c = *form_.Controls()[k];
          if (k == i || c.Layout().options.container == control.Name()) {
            EnableWindow(controls_[k], form_.TakesInput(c));
          }
        }
        break;
      case ControlChange::kPlace:
        for (std::size_t k = 0; k < controls_.size(); ++k) {
          const Control& c = *form_.Controls()[k];
          if (k == i || c.Layout().options.container == control.Name()) Place(k);
        }
        break;
    }
  }

  void MeasureCaption(const Control& control, double* width, double* height) const override {
    HWND hwnd = controls_[IndexOf(control)];
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    RECT r = {0, 0, 0, 0};
    const Text& caption = control.Caption();
    if (control.Layout().options.flags & kWordWrap) {
      r.right = win32::PixelsX(control.Width());
      DrawTextW(dc, win32::Wide(caption), static_cast<int>(caption.size()), &r,
                DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK);
    } else {
      DrawTextW(dc, win32::Wide(caption), static_cast<int>(caption.size()), &r,
                DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
      r.right = win32::CaptionWidth(dc, std::wstring(win32::Wide(caption))) + win32::kLabelDrawSlack;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    *width = (control.Layout().options.flags & kWordWrap)
                 ? control.Width()
                 : win32::TwipsX(r.right - r.left);
    *height = win32::TwipsY(r.bottom - r.top);
  }

  double ScaleWidth() const override {
    RECT r;
    GetClientRect(dialog_.get(), &r);
    return win32::TwipsX(r.right - r.left);
  }
  double ScaleHeight() const override {
    RECT r;
    GetClientRect(dialog_.get(), &r);
    return win32::TwipsY(r.bottom - r.top);
  }
  double Left() const override { return win32::TwipsX(Outer().left); }
  double Top() const override { return win32::TwipsY(Outer().top); }
  double Width() const override {
    RECT r = Outer();
    return win32::TwipsX(r.right - r.left);
  }
  double Height() const override {
    RECT r = Outer();
    return win32::TwipsY(r.bottom - r.top);
  }
  WindowHandle Handle() const override { return win32::FromHwnd(dialog_.get()); }
  WindowHandle ControlHandle(const Control& control) const override {
    return win32::FromHwnd(controls_[IndexOf(control)]);
  }

 private:
  RECT Outer() const {
    RECT r = {};
    GetWindowRect(dialog_.get(), &r);
    return r;
  }

  std::size_t IndexOf(const Control& control) const {
    const auto& all = form_.Controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].get() == &control) return i;
    }
    throw std::logic_error("a control of another form");
  }

  // Table indices in tab order: the dialog manager's tab order is the order of creation.
  std::vector<std::size_t> TabOrder() const {
    std::vector<std::size_t> order(form_.Controls().size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
      return form_.Controls()[a]->Layout().tabIndex < form_.Controls()[b]->Layout().tabIndex;
    });
    return order;
  }

  void Place(std::size_t i) {
    RECT r = win32::PixelRect(form_, *form_.Controls()[i]);
    SetWindowPos(controls_[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void CreateControls() {
    const auto& all = form_.Controls();
    controls_.assign(all.size(), nullptr);
    bool first = true;
    for (std::size_t i : TabOrder()) {
      const Control& c = *all[i];
      const ControlLayout& layout = c.Layout();
      const wchar_t* windowClass = L"STATIC";
      DWORD style = WS_CHILD | WS_VISIBLE;
      DWORD exStyle = 0;
      switch (layout.kind) {
        case ControlKind::kLabel:
          // SS_NOTIFY: a plain static lets the mouse through to the form, and a label has mouse
          // events of its own.
          style |= SS_NOTIFY | ((layout.options.flags & kAlignCenter) ? SS_CENTER
                                : (layout.options.flags & kWordWrap)  ? SS_LEFT
                                                            : SS_LEFTNOWORDWRAP);
          break;
        case ControlKind::kCommandButton:
          windowClass = L"BUTTON";
          style |= WS_TABSTOP | ((layout.options.flags & kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
          break;
        case ControlKind::kCheckBox:
          windowClass = L"BUTTON";
          style |= WS_TABSTOP | BS_AUTOCHECKBOX;
          break;
        case ControlKind::kTextBox:
          windowClass = L"EDIT";
          style |= WS_TABSTOP | ES_AUTOHSCROLL;
          exStyle |= WS_EX_CLIENTEDGE;
          break;
        case ControlKind::kFrame:
          windowClass = L"BUTTON";
          style |= BS_GROUPBOX;
          break;
        case ControlKind::kHotKey:
          windowClass = HOTKEY_CLASSW;
          style |= WS_TABSTOP;
          break;
      }
      if (first) style |= WS_GROUP;  // one group: the arrow keys move through all the controls
      first = false;
      if (!form_.TakesInput(c)) style |= WS_DISABLED;
      Text caption = layout.kind == ControlKind::kTextBox ? c.GetText() : c.Caption();
      RECT r = win32::PixelRect(form_, c);
      HWND hwnd =
          CreateWindowExW(exStyle, windowClass, win32::Wide(caption), style, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, dialog_.get(),
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstControlId + i)),
                          win32::Instance(), nullptr);
      if (hwnd == nullptr) throw std::runtime_error("cannot create the control " + layout.name);
      controls_[i] = hwnd;
      HGDIOBJ font = dialogFont_.get();
      if (win32::HasOwnFont(layout)) {
        fonts_.push_back(win32::CreateFontFor(layout.options.font));
        font = fonts_.back().get();
      }
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      if (layout.kind == ControlKind::kTextBox && layout.options.maxLength > 0) {
        SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(layout.options.maxLength), 0);
      }
      if (layout.kind == ControlKind::kCheckBox && c.Value() == kChecked) {
        SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      }
      if (layout.kind == ControlKind::kHotKey) {
        // A key alone or with Shift alone would be refused at OK: the box adds Ctrl+Alt to it as
        // it is typed, so that it never shows a combination that cannot be saved.
        SendMessageW(hwnd, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
                     MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
        SendMessageW(hwnd, HKM_SETHOTKEY, HotKeyBoxValue(c.GetText()), 0);
      }
      if (layout.kind == ControlKind::kLabel) {
        SetWindowSubclass(hwnd, LabelProc, 0, reinterpret_cast<DWORD_PTR>(this));
      }
      if (layout.options.flags & kDefaultButton) {
        SendMessageW(dialog_.get(), DM_SETDEFID, kFirstControlId + i, 0);
      }
    }
  }

  Control* ControlById(UINT id) {
    if (id < kFirstControlId || id - kFirstControlId >= form_.Controls().size()) return nullptr;
    return form_.Controls()[id - kFirstControlId].get();
  }

  // Nothing may touch `self` once an event has run: its handler may have unloaded the form.
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(hwnd, DWLP_USER, lp);
      return FALSE;  // the focus is set when the form is shown
    }
    auto* self = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (self == nullptr) return FALSE;
    Form& form = self->form_;
    switch (msg) {
      case WM_COMMAND: {
        UINT id = LOWORD(wp);
        UINT code = HIWORD(wp);
        Control* target = nullptr;
        // The dialog manager sends IDOK for Enter when no default button is set, and IDCANCEL
        // for Escape. The close button also ends up as IDCANCEL, but WM_CLOSE below keeps it
        // from getting here.
        if (id == IDOK) {
          target = form.DefaultButton();
        } else if (id == IDCANCEL) {
          target = form.CancelButton();
        } else if (Control* c = self->ControlById(id)) {
          if (code == EN_CHANGE && c->Kind() == ControlKind::kTextBox) {
            int n = GetWindowTextLengthW(reinterpret_cast<HWND>(lp));
            Text text(static_cast<std::size_t>(n) + 1, u'\0');
            GetWindowTextW(reinterpret_cast<HWND>(lp), reinterpret_cast<wchar_t*>(text.data()),
                           n + 1);
            text.resize(static_cast<std::size_t>(n));
            c->UserSetText(std::move(text));
          } else if (code == EN_CHANGE && c->Kind() == ControlKind::kHotKey) {
            c->UserSetText(HotKeyBoxText(reinterpret_cast<HWND>(lp)));
          } else if (code == BN_CLICKED && (c->Kind() == ControlKind::kCommandButton ||
                                            c->Kind() == ControlKind::kCheckBox)) {
            if (c->Kind() == ControlKind::kCheckBox) {
              bool checked =
                  SendMessageW(reinterpret_cast<HWND>(lp), BM_GETCHECK, 0, 0) == BST_CHECKED;
              c->UserSetValue(checked ? kChecked : kUnchecked);
            }
            target = c;
          }
        }
        if (target != nullptr) app::DispatchEvent([&form, target] { form.RaiseClick(*target); });
        return TRUE;
      }
      case WM_CLOSE:
        // The title bar's close button, Alt+F4 or a close request from outside: no button's
        // handler runs, only QueryUnload.
        app::DispatchEvent([&form] { form.RequestClose(); });
        return TRUE;
      case WM_MOUSEMOVE: {
        int16_t button = win32::ButtonsOf(wp);
        int16_t shift = ShiftOf(wp);
        win32::TwipsPoint at = win32::MousePoint(lp);
        app::DispatchEvent(
            [&form, button, shift, at] { form.RaiseMouseMove(nullptr, button, shift, at.x, at.y); });
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR data) {
    if (msg == WM_MOUSEMOVE) {
      auto* self = reinterpret_cast<Win32FormWindow*>(data);
      Form& form = self->form_;
      Control* label = self->ControlById(static_cast<UINT>(GetDlgCtrlID(hwnd)));
      int16_t button = win32::ButtonsOf(wp);
      int16_t shift = ShiftOf(wp);
      win32::TwipsPoint at = win32::MousePoint(lp);
      app::DispatchEvent([&form, label, button, shift, at] {
        form.RaiseMouseMove(label, button, shift, at.x, at.y);
      });
      return 0;
    }
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, LabelProc, 0);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }

  Form& form_;
  win32::OwnedGdiObject dialogFont_;
  std::vector<win32::OwnedGdiObject> fonts_;
  std::vector<HWND> controls_;  // by table index; children, destroyed with the dialog
  win32::OwnedWindow dialog_;   // last: destroyed first
};
}  // namespace

std::unique_ptr<FormWindow> CreateFormWindow(Form& form) {
  return std::make_unique<Win32FormWindow>(form);
}

std::vector<HWND>& ModalForms() {
  static std::vector<HWND> forms;
  return forms;
}

void RunModalLoop(const Form& form) {
  struct Entered {
    explicit Entered(HWND hwnd) { ModalForms().push_back(hwnd); }
    ~Entered() { ModalForms().pop_back(); }
  } entered(win32::ToHwnd(form.Window()->Handle()));
  MSG msg;
  while (form.Visible()) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The quit request belongs to the outermost loop.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (win32::TranslateFormMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace win32 {
HWND ModalFormWindow() { return ModalForms().empty() ? nullptr : ModalForms().back(); }

bool TranslateFormMessage(MSG* msg) {
  if (msg->hwnd == nullptr) return false;
  HWND root = GetAncestor(msg->hwnd, GA_ROOT);
  for (Form* form : LoadedForms()) {
    if (form->Window() != nullptr && win32::ToHwnd(form->Window()->Handle()) == root) {
      return IsDialogMessageW(root, msg) != FALSE;
    }
  }
  return false;
}
}  // namespace win32

}  // namespace quorvel
