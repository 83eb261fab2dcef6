// Forms described field by field: the strings FormEdit reads, and the fields it gives back.
#include "tui/form_fields.h"

#include "tui/tests/scripted_frontend.h"

namespace {

using namespace tui_test;

class FormFields : public TuiTest {
  protected:
    void SetUp() override {
        TuiTest::SetUp();
        tui::OpenWindowCentered(23, 78, tui::kFramed, "ORX");
    }
};

TEST_F(FormFields, DescribeFormMarksBlanksAndPadsValues) {
    const tui::FormField fields[] = {
        {"Ort  [1..3]", "Bad Ems", 9, 3, 3},
        {"Zeit", "", 3, 0, 23.59},
        {"frei", "ohne Rand", 0, 0, 0},
    };
    const tui::FormStrings form = tui::DescribeForm(fields);
    EXPECT_EQ(form.labels, "Ort##[1..3] Zeit frei");
    EXPECT_EQ(form.values, "Bad#Ems## ### ohne#Rand");
    ASSERT_EQ(form.ranges.size(), 6u);
    EXPECT_EQ(util::ToDouble(form.ranges[1]), util::ToDouble(util::ToReal48(3)));
    EXPECT_EQ(util::ToDouble(form.ranges[3]), util::ToDouble(util::ToReal48(23.59)));
}

TEST_F(FormFields, EditFieldsGivesTheFieldsTypedWithBlanks) {
    const tui::FormField fields[] = {{"Name", "Bad Ems", 0, 0, 0}, {"Wort", "", 9, 0, 0}};
    // The first value keeps its blank; a typed '^' or '#' comes back as a blank. The second
    // field's width of 9 is the input column's, so a first field typed full moves on to the
    // second.
    fe.Extended(tui::kScanDown);
    fe.Type("a^b#");
    fe.Key(tui::kKeyEnter);
    auto answer = tui::EditFields(2, 2, fields, 1, "Test", "");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (std::vector<std::string>{"Bad Ems", "a b "}));

    fe.Type("xyzuvwabcv");
    fe.Key(tui::kKeyEnter);
    answer = tui::EditFields(2, 2, fields, 1, "Test", "");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (std::vector<std::string>{"xyzuvwabc", "v"}));

    fe.Key(tui::kKeyEsc);
    EXPECT_FALSE(tui::EditFields(2, 2, fields, 1, "Test", "").has_value()) << "cancelled";
}

}  // namespace
