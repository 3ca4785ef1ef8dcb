#include <gmock/gmock.h>

#include <algorithm>

#include "about/frm_about.h"
#include "platform/window_messages.h"
#include "unit/program_fixture.h"

namespace quorvel::fake {
void PrintTo(const SentMessage& m, std::ostream* os) {
  *os << "{" << m.hWnd << ", " << m.message << ", " << m.wParam << ", " << m.lParam << "}";
}
}  // namespace quorvel::fake

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

class AboutTest : public ProgramTest {
 protected:
  // Chooses "&About..." from the command menu, as the user does.
  static void ChooseAbout() {
    fake::state().onPopup = [](const std::vector<MenuLine>& lines) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].caption == u"&About...") return i;
      }
      return std::nullopt;
    };
    fake::TrayCallback(kWmRButtonUp);
    fake::state().onPopup = nullptr;
  }

  static Form& OpenAbout() {
    ChooseAbout();
    Form* form = fake::OpenForm("frmAbout");
    if (form == nullptr) throw std::logic_error("the About box did not open");
    return *form;
  }

  static int Loads() {
    const auto& events = fake::state().events;
    return static_cast<int>(std::count(events.begin(), events.end(), "form loaded frmAbout"));
  }

  static void ExpectCentredOnTheScreen(const Form& form) {
    const fake::FakeWindow& w = fake::WindowOf(form);
    EXPECT_DOUBLE_EQ(w.left, (1280 * 15 - w.width) / 2);
    EXPECT_DOUBLE_EQ(w.top, (800 * 15 - w.height) / 2);
  }
};

struct VersionCase {
  const char* name;
  int32_t major, minor, revision;
  const char* text;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.text; }
};

class AboutVersion : public AboutTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(AboutVersion, IsWrittenInFullFromTheVersionResourceAndCentredAtItsFinalWidth) {
  fake::state().versionMajor = GetParam().major;
  fake::state().versionMinor = GetParam().minor;
  fake::state().versionRevision = GetParam().revision;
  Control& label = OpenAbout()["lblVersion"];
  EXPECT_EQ(ToUtf8(label.Caption()), GetParam().text);
  EXPECT_GT(label.Width(), 105) << "the self-sizing label follows its caption";
  EXPECT_DOUBLE_EQ(label.Left(), (2820 - label.Width()) / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Triples, AboutVersion,
    ::testing::Values(VersionCase{"ThisProgram", 1, 0, 7, "Version 1.0.7"},
                      VersionCase{"Zeros", 0, 0, 0, "Version 0.0.0"},
                      VersionCase{"TwoDigits", 2, 10, 12, "Version 2.10.12"},
                      VersionCase{"Largest", 65535, 65535, 65535, "Version 65535.65535.65535"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST_F(AboutTest, EveryControlIsCentredHorizontallyAndKeepsItsTop) {
  Form& form = OpenAbout();
  EXPECT_DOUBLE_EQ(form["cmdOK"].Left(), 922.5);
  EXPECT_DOUBLE_EQ(form["lblCopyright"].Left(), 172.5);
  for (const char* name : {"lblName", "lblVersion", "lblIdea"}) {
    EXPECT_DOUBLE_EQ(form[name].Left() * 2 + form[name].Width(), 2820) << name;
  }
  std::vector<double> tops;
  for (const char* name : {"lblName", "lblVersion", "lblCopyright", "lblIdea", "cmdOK"}) {
    tops.push_back(form[name].Top());
  }
  EXPECT_THAT(tops, ElementsAre(240, 720, 1080, 1680, 2040));
  EXPECT_EQ(form["lblName"].Layout().options.font.name, u"Arial");
  EXPECT_FLOAT_EQ(form["lblName"].Layout().options.font.points, 15.75f);
  EXPECT_TRUE(form["lblName"].Layout().options.font.bold);
}

struct CentringCase {
  const char* name;
  double formWidth, controlWidth, left;
  friend void PrintTo(const CentringCase& c, std::ostream* os) { *os << c.name; }
};

class Centring : public ::testing::TestWithParam<CentringCase> {
 protected:
  void SetUp() override { fake::Reset(); }
  void TearDown() override { fake::Reset(); }
};

TEST_P(Centring, GivesHalfTheInnerWidthLessHalfTheControlsWithItsFraction) {
  const CentringCase& c = GetParam();
  Form form(FormLayout{"frmTest", u"", c.formWidth, 1000, false,
                     {{ControlKind::kCommandButton, "cmdX", u"X", 120, 0, c.controlWidth, 375, 0}}},
            {});
  Control& control = form["cmdX"];
  CenterHorizontally(control);
  EXPECT_DOUBLE_EQ(control.Left(), c.left);
  // Whatever the widths, the control overhangs or leaves free the same amount on both sides.
  EXPECT_DOUBLE_EQ(control.Left(), c.formWidth - (control.Left() + control.Width()));
}

INSTANTIATE_TEST_SUITE_P(
    Widths, Centring,
    ::testing::Values(CentringCase{"Button", 2820, 975, 922.5},
                      CentringCase{"CopyrightLine", 2820, 2475, 172.5},
                      CentringCase{"AsWideAsTheForm", 2820, 2820, 0},
                      CentringCase{"WiderThanTheForm", 2820, 3000, -90},
                      CentringCase{"OddWidths", 2821, 974, 923.5}),
    [](const ::testing::TestParamInfo<CentringCase>& info) { return info.param.name; });

struct DragCase {
  const char* name;
  const char* where;  // "" for the background
  int16_t button;
  bool drags;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class AboutDrag : public AboutTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(AboutDrag, OnlyTheLeftButtonAloneOverTheBackgroundOrALabelDrags) {
  Form& form = OpenAbout();
  fake::state().events.clear();
  fake::MouseMove(form, GetParam().where, GetParam().button);
  if (GetParam().drags) {
    // The capture goes first, so that the system's move loop gets the mouse.
    EXPECT_THAT(fake::state().events, ElementsAre("ReleaseCapture", "SendMessageA 161"));
    EXPECT_THAT(fake::state().sentMessages,
                ElementsAre(fake::SentMessage{form.hWnd(), kWmNcLButtonDown, kHtCaption, 0}));
  } else {
    EXPECT_THAT(fake::state().events, ElementsAre());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AboutDrag,
    ::testing::Values(DragCase{"BackgroundLeft", "", kLeftButton, true},
                      DragCase{"BackgroundNone", "", 0, false},
                      DragCase{"BackgroundRight", "", kRightButton, false},
                      DragCase{"BackgroundMiddle", "", kMiddleButton, false},
                      DragCase{"BackgroundLeftAndRight", "", kLeftButton | kRightButton, false},
                      DragCase{"BackgroundLeftAndMiddle", "", kLeftButton | kMiddleButton, false},
                      DragCase{"NameLeft", "lblName", kLeftButton, true},
                      DragCase{"VersionLeft", "lblVersion", kLeftButton, true},
                      DragCase{"CopyrightLeft", "lblCopyright", kLeftButton, true},
                      DragCase{"IdeaLeft", "lblIdea", kLeftButton, true},
                      DragCase{"IdeaRight", "lblIdea", kRightButton, false},
                      DragCase{"ButtonLeft", "cmdOK", kLeftButton, false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST_F(AboutTest, IsModelessThePollAndTheTrayGoOnWhileItIsOpen) {
  Form& form = OpenAbout();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(frmMain().InPopup, 0) << "the command returned at once";
  Copy(u"copied while the box is open");
  EXPECT_THAT(Texts(), ElementsAre(u"copied while the box is open"));
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_EQ(fake::state().popups.back().menuCaption, u"Left") << "the tray opens menus";
  EXPECT_EQ(fake::WindowOf(form).focus, "cmdOK");
  ExpectCentredOnTheScreen(form);
}

TEST_F(AboutTest, ASecondAboutShowsTheSameBoxWithoutLoadingItAgain) {
  Form& form = OpenAbout();
  WindowHandle handle = form.hWnd();
  form["lblVersion"].SetCaption(u"changed since loading");
  ChooseAbout();
  EXPECT_EQ(fake::OpenForm("frmAbout"), &form);
  EXPECT_EQ(form.hWnd(), handle);
  EXPECT_EQ(Loads(), 1);
  EXPECT_EQ(form["lblVersion"].Caption(), u"changed since loading");
  EXPECT_EQ(fake::WindowOf(form).timesShown, 1);
  EXPECT_EQ(fake::WindowOf(form).timesFronted, 1) << "brought to the front";
}

struct CloseCase {
  const char* name;
  void (*close)(Form&);
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class AboutClose : public AboutTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutClose, UnloadsAndTheNextAboutLoadsAndCentresAfresh) {
  Form& form = OpenAbout();
  GetParam().close(form);
  EXPECT_EQ(fake::OpenForm("frmAbout"), nullptr);
  EXPECT_FALSE(form.Visible());

  fake::state().versionRevision = 8;
  Form& again = OpenAbout();
  EXPECT_EQ(Loads(), 2);
  EXPECT_EQ(again["lblVersion"].Caption(), u"Version 1.0.8") << "Form_Load ran again";
  EXPECT_DOUBLE_EQ(again["cmdOK"].Left(), 922.5);
  ExpectCentredOnTheScreen(again);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClose,
    ::testing::Values(CloseCase{"ClickOK", [](Form& f) { fake::Click(f, "cmdOK"); }},
                      CloseCase{"Enter", [](Form& f) { fake::PressEnter(f); }},
                      CloseCase{"Escape", [](Form& f) { fake::PressEscape(f); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::testing
