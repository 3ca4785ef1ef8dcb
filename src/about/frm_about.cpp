#include "about/frm_about.h"

#include <string>

#include "platform/app.h"
#include "platform/window_messages.h"

namespace quorvel {

namespace {
void Form_Load();
void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
void cmdOK_Click();

FormLayout AboutLayout() {
  using enum ControlKind;
  // Every Left is 120 at design; Form_Load centres them.
  // clang-format off
  return FormLayout{
      "frmAbout", u"", 2820, 2595, /*controlBox=*/false,
      {
          // kind, name, caption, left, top, width, height, tab index, and the optional columns
          {kLabel,         "lblName",      u"Quorvel",                                      120,  240, 1950, 360, 0, {.flags = kAutoSize, .font = {u"Arial", 15.75f, true}}},
          {kLabel,         "lblVersion",   u"#",                                            120,  720,  105, 195, 1, {.flags = kAutoSize}},
          {kLabel,         "lblCopyright", u"Copyright \u00A9 2026\r\nThe Quorvel authors", 120, 1080, 2475, 435, 2, {.flags = kWordWrap | kAlignCenter}},
          {kLabel,         "lblIdea",      u"Made by the Quorvel team",                     120, 1680, 2235, 195, 3, {.flags = kAutoSize}},
          {kCommandButton, "cmdOK",        u"&OK",                                          120, 2040,  975, 375, 4, {.flags = kDefaultButton | kCancelButton}},
      }};
  // clang-format on
}

FormEvents AboutEvents() {
  FormEvents e;
  e.load = Form_Load;
  e.mouseMove = Form_MouseMove;
  e.click["cmdOK"] = cmdOK_Click;
  // Each label drags the box as its background does; the button has no mouse-move handler.
  for (const char* label : {"lblName", "lblVersion", "lblCopyright", "lblIdea"}) {
    e.controlMouseMove[label] = Form_MouseMove;
  }
  return e;
}

Text Decimal(int32_t n) { return FromUtf8(std::to_string(n)); }

void Form_Load() {
  Form& form = frmAbout();
  form["lblVersion"].SetCaption(u"Version " + Decimal(app::Major()) + u"." + Decimal(app::Minor()) +
                                u"." + Decimal(app::Revision()));
  // After the caption: the self-sizing label is centred at its final width.
  for (const char* name : {"lblName", "lblVersion", "lblCopyright", "lblIdea", "cmdOK"}) {
    CenterHorizontally(form[name]);
  }
}

// Left button alone: the system moves the window as if its title bar had been grabbed, until
// the button is released.
void Form_MouseMove(int16_t Button, int16_t /*Shift*/, float /*X*/, float /*Y*/) {
  if (Button != kLeftButton) return;
  ReleaseCapture();
  SendMessageA(frmAbout().hWnd(), kWmNcLButtonDown, kHtCaption, 0);
}

void cmdOK_Click() { frmAbout().Unload(); }
}  // namespace

Form& frmAbout() {
  static Form form(AboutLayout(), AboutEvents());
  return form;
}

void mnuAbout_Click() { frmAbout().Show(ShowMode::kModeless); }

void CenterHorizontally(NamedProperties& control) {
  double half = control.GetProperty("Parent").Object().GetProperty("ScaleWidth").Number() / 2;
  double own = control.GetProperty("Width").Number() / 2;
  control.LetProperty("Left", half - own);
}

}  // namespace quorvel
