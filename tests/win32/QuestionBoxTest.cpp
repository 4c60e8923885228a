// The boxes themselves: titled after their icon, the question with Yes as
// its default button, and every way of dismissing the question without
// pressing Yes answering No (Wine's box takes Esc as "cancel", Windows' box
// ignores it; closing is never a Yes).
#include <gtest/gtest.h>

#include "BoxAnswerer.h"
#include "win32/MessageBoxes.h"

namespace texmend::win32::test {
namespace {

TEST(QuestionBoxTest, EveryAnswerButYesIsNo)
{
    const struct {
        Answer answer;
        bool yes;
        const char* what;
    } cases[] = {
        {Answer::Yes, true, "Yes"},
        {Answer::Enter, true, "Enter: Yes is the default button"},
        {Answer::No, false, "No"},
        {Answer::Escape, false, "Esc"},
        {Answer::CloseButton, false, "the title bar's close button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxAnswerer answerer({c.answer});
        EXPECT_EQ(AskYesNo(nullptr, "Jedi Knight backup file exists. Overwrite?"), c.yes);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        const SeenBox& box = answerer.Seen()[0];
        EXPECT_EQ(box.title, L"Warning");
        EXPECT_EQ(box.text, L"Jedi Knight backup file exists. Overwrite?");
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_TRUE(box.warningIcon);
    }
}

TEST(QuestionBoxTest, WarningAndErrorBoxesAreTitledAfterTheirIcon)
{
    BoxAnswerer answerer({Answer::Ok, Answer::Ok});
    WarningBox(nullptr, "Not enough free disk space.");
    ErrorBox(nullptr, "Cannot find Jedi Knight backup file.");
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].title, L"Warning");
    EXPECT_EQ(answerer.Seen()[0].text, L"Not enough free disk space.");
    EXPECT_EQ(answerer.Seen()[0].buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(answerer.Seen()[0].warningIcon);
    EXPECT_EQ(answerer.Seen()[1].title, L"Error");
    EXPECT_TRUE(answerer.Seen()[1].errorIcon);
}

}  // namespace
}  // namespace texmend::win32::test
