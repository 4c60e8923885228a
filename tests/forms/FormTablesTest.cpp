// The control tables both window programs build from: faults a window
// program would show (a control outside its window or group, a clash of
// accelerators, a broken tab chain), and the texts that must stay exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "forms/FormTables.h"
#include "forms/FormTexts.h"

using namespace texmend::forms;

namespace {

template <std::size_t N>
void CheckLayout(const FormSpec& form, std::span<const ControlSpec, N> controls, int expectedDefaults = 1)
{
    std::set<std::string> names;
    std::set<char> accelerators;
    int defaults = 0;
    int cancels = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const ControlSpec& c = controls[i];
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(names.insert(c.Name).second) << "name used twice";
        EXPECT_GT(c.Width, 0);
        EXPECT_GT(c.Height, 0);
        // Inside the window, or inside a group box listed before it.
        int parentWidth = form.ClientWidth;
        int parentHeight = form.ClientHeight;
        if (c.Parent >= 0) {
            ASSERT_LT(static_cast<std::size_t>(c.Parent), i);
            const ControlSpec& group = controls[static_cast<std::size_t>(c.Parent)];
            EXPECT_EQ(group.Kind, ControlKind::GroupBox);
            parentWidth = group.Width;
            parentHeight = group.Height;
        }
        EXPECT_GE(c.Left, 0);
        EXPECT_GE(c.Top, 0);
        EXPECT_LE(c.Left + c.Width, parentWidth);
        EXPECT_LE(c.Top + c.Height, parentHeight);

        // One accelerator per letter in a window.
        const std::string caption = c.Caption;
        const auto amp = caption.find('&');
        if (amp != std::string::npos && amp + 1 < caption.size() && caption[amp + 1] != '&') {
            EXPECT_TRUE(accelerators.insert(char(std::tolower(caption[amp + 1]))).second) << "accelerator clash";
        }

        defaults += c.DefaultButton ? 1 : 0;
        cancels += c.CancelButton ? 1 : 0;
        if (c.DefaultButton || c.CancelButton) {
            EXPECT_EQ(c.Kind, ControlKind::Button);
        }
    }
    EXPECT_EQ(defaults, expectedDefaults);
    EXPECT_LE(cancels, 1);
}

// The Tab key's walk through a window: the controls it stops at, in order.
std::vector<std::string> TabWalk(std::span<const ControlSpec> controls)
{
    std::vector<std::string> tabs;
    for (const ControlSpec& c : controls) {
        if (c.TabStop)
            tabs.push_back(c.Name);
    }
    return tabs;
}

TEST(FormTables, MainFormLayout)
{
    CheckLayout(MainFormSpec(), MainFormControls());
    EXPECT_EQ(MainFormSpec().ClientWidth, 343);
    EXPECT_EQ(MainFormSpec().ClientHeight, 181);
    // The enum names the table's rows.
    for (std::size_t i = 0; i < kMainControlCount; ++i)
        EXPECT_EQ(&Spec(static_cast<MainControl>(i)), &MainFormControls()[i]);
    EXPECT_STREQ(Spec(MainControl::GOButton).Name, "GOButton");
    EXPECT_STREQ(Spec(MainControl::RestoreButton).Name, "RestoreButton");
    EXPECT_TRUE(Spec(MainControl::GOButton).DefaultButton);
    EXPECT_TRUE(Spec(MainControl::CancelButton).CancelButton);
    // The Tab key's walk: every button, box and check box, and the
    // radius's link, which opens the preview from the keyboard too, between
    // the radius and the check boxes; its tooltip says how.
    EXPECT_EQ(TabWalk(MainFormControls()),
              (std::vector<std::string>{"GOButton", "CancelButton", "JKCheckBox", "MOTSCheckBox", "BlurBox", "Label1",
                                        "BackupCheckBox", "SkipCheckBox", "HelpButton", "RestoreButton", "JKPickButton",
                                        "MOTSPickButton"}));
    EXPECT_NE(std::string(Spec(MainControl::Label1).ToolTip).find("Enter"), std::string::npos);
    EXPECT_EQ(InitialFocus(MainFormControls()), static_cast<int>(MainControl::GOButton));
    EXPECT_EQ(EscapeButton(MainFormControls()), static_cast<int>(MainControl::CancelButton));
}

// The preview window: laid out at its default size, growing with the
// window, never smaller than its minimum, Esc closing it and Enter pressing
// nothing (it is typed in the radius), the focus starting in the radius.
TEST(FormTables, PreviewFormLayout)
{
    const FormSpec& form = PreviewFormSpec();
    CheckLayout(form, PreviewFormControls(), 0);
    EXPECT_TRUE(form.Resizable);
    for (std::size_t i = 0; i < kPreviewControlCount; ++i)
        EXPECT_EQ(&Spec(static_cast<PreviewControl>(i)), &PreviewFormControls()[i]);
    EXPECT_EQ(InitialFocus(PreviewFormControls()), static_cast<int>(PreviewControl::RadiusEdit));
    EXPECT_EQ(EscapeButton(PreviewFormControls()), static_cast<int>(PreviewControl::CloseButton));
    EXPECT_EQ(PlainCaption(Spec(PreviewControl::KeepCheckBox).Caption), "Keep as it is (skip list)");
    // From the radius through the zoom buttons to the list and its check
    // box; the picture and the labels are not in it.
    EXPECT_EQ(
        TabWalk(PreviewFormControls()),
        (std::vector<std::string>{"RadiusEdit", "FitButton", "Zoom1Button", "Zoom2Button", "Zoom4Button", "Zoom8Button",
                                  "MaterialList", "KeepCheckBox", "CloseButton", "UseRadiusButton"}));

    const auto place = [](const auto& places, PreviewControl control) {
        return places[static_cast<std::size_t>(control)];
    };
    const auto overlap = [](const ControlPlace& a, const ControlPlace& b) {
        return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
               b.Top < a.Top + a.Height;
    };
    // At the default size, the table's places.
    const auto standard = PreviewFormPlaces(form.ClientWidth, form.ClientHeight);
    for (std::size_t i = 0; i < kPreviewControlCount; ++i) {
        const ControlSpec& c = PreviewFormControls()[i];
        EXPECT_EQ(standard[i], (ControlPlace{c.Left, c.Top, c.Width, c.Height})) << c.Name;
    }
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{form.ClientWidth, form.ClientHeight}, Size{1600, 1000},
                            Size{form.MinClientWidth, form.MinClientHeight}, Size{100, 50}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const int width = std::max(size.width, form.MinClientWidth);
        const int height = std::max(size.height, form.MinClientHeight);
        const auto places = PreviewFormPlaces(size.width, size.height);
        for (std::size_t i = 0; i < kPreviewControlCount; ++i) {
            SCOPED_TRACE(PreviewFormControls()[i].Name);
            EXPECT_GE(places[i].Left, 0);
            EXPECT_GE(places[i].Top, 0);
            EXPECT_GT(places[i].Width, 0);
            EXPECT_GT(places[i].Height, 0);
            EXPECT_LE(places[i].Left + places[i].Width, width);
            EXPECT_LE(places[i].Top + places[i].Height, height);
        }
        // The picture and the list take what the window gains; nothing that
        // is shown together overlaps (the message lies over the picture).
        const ControlPlace picture = place(places, PreviewControl::PictureBox);
        EXPECT_EQ(picture.Width - place(standard, PreviewControl::PictureBox).Width, width - form.ClientWidth);
        EXPECT_EQ(picture.Height - place(standard, PreviewControl::PictureBox).Height, height - form.ClientHeight);
        EXPECT_EQ(place(places, PreviewControl::MessageLabel), picture);
        for (std::size_t a = 0; a < kPreviewControlCount; ++a) {
            for (std::size_t b = a + 1; b < kPreviewControlCount; ++b) {
                if (static_cast<PreviewControl>(b) == PreviewControl::MessageLabel)
                    continue;
                EXPECT_FALSE(overlap(places[a], places[b]))
                    << PreviewFormControls()[a].Name << " and " << PreviewFormControls()[b].Name;
            }
        }
    }
}

TEST(FormTables, HelpFormLayout)
{
    CheckLayout(HelpFormSpec(), HelpFormControls());
    for (std::size_t i = 0; i < kHelpControlCount; ++i)
        EXPECT_EQ(&Spec(static_cast<HelpControl>(i)), &HelpFormControls()[i]);
    EXPECT_STREQ(Spec(HelpControl::ListBox1).Name, "ListBox1");
    EXPECT_EQ(std::string(Spec(HelpControl::Label4).Caption), std::string("Programmed by ") + AuthorName());
    EXPECT_STREQ(Spec(HelpControl::EmailLabel).Caption, EmailAddress());
    EXPECT_STREQ(Spec(HelpControl::WebsiteLabel).ToolTip, WebsiteAddress());
    EXPECT_EQ(EmailLink(), std::string("mailto:") + EmailAddress());
    EXPECT_FALSE(Spec(HelpControl::CloseButton).CancelButton);  // Esc leaves the help open
    EXPECT_EQ(EscapeButton(HelpFormControls()), -1);
    EXPECT_EQ(InitialFocus(HelpFormControls()), static_cast<int>(HelpControl::CloseButton));
    // The labels and the links are clicked, not tabbed to.
    EXPECT_EQ(TabWalk(HelpFormControls()), (std::vector<std::string>{"CloseButton", "ListBox1"}));
}

TEST(FormTexts, HelpLines)
{
    EXPECT_STREQ(kHelpLines[0], "Minimum free disk space required is 75MB for ");
    EXPECT_STREQ(kHelpLines[17], "the file \"SkipList.txt\". This list should include");
    EXPECT_STREQ(kHelpLines[25], "container and rename the backup one.");
    for (const std::size_t blank : {3u, 7u, 12u, 15u, 20u, 23u})
        EXPECT_STREQ(kHelpLines[blank], "") << blank;
}

TEST(FormTables, PlainCaption)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&GO", "GO"},      {"&Mysteries of the Sith", "Mysteries of the Sith"},
        {"Games", "Games"}, {"A && B", "A & B"},
        {"end&", "end"},    {"", ""},
    };
    for (const auto& [caption, plain] : cases)
        EXPECT_EQ(PlainCaption(caption), plain) << caption;
}

}  // namespace
