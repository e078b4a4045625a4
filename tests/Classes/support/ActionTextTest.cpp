// The counting action on a text node: whole numbers and decimals, the start
// read from the label, copies and reversal, and the refusal of other nodes.
#include "Classes/support/ActionText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/2d/LabelProtocol.h"
#include "engine/2d/Node.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

// The text protocol without a font behind it.
class TextNode : public Node, public LabelProtocol {
public:
    explicit TextNode(std::string text) : _text(std::move(text)) {}
    void setString(const std::string& text) override { _text = text; }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

class ActionTextTest : public testing_gl::GLContextTest {
protected:
    // The label's texts at the start, at half the duration and at the end.
    std::string run(ActionInterval& action, const std::string& start) {
        IntrusivePtr<TextNode> label(new TextNode(start));
        label->release();
        action.startWithTarget(label.ptr());
        std::string seen;
        for (float dt : {0.0f, action.getDuration() / 2, action.getDuration() / 2}) {
            action.step(dt);
            seen += (seen.empty() ? "" : " ") + label->getString();
        }
        return seen;
    }
};

TEST_F(ActionTextTest, CountsFromTheLabelsNumberToTheTarget) {
    struct Row {
        const char* start;
        float target;
        bool wholeNumber;
        const char* texts;
    };
    for (const Row& row : {Row{"10", 20, true, "10 15 20"}, Row{"10", 20, false, "10.00 15.00 20.00"},
                           Row{"", 7, true, "0 3 7"}, Row{"gear", 5, false, "0.00 2.50 5.00"},
                           Row{"20", 11, true, "20 15 11"}, Row{"-2", 1, true, "-2 0 1"}}) {
        IntrusivePtr<ActionText> action = ActionText::create(0.2f, row.target, row.wholeNumber);
        ASSERT_TRUE(action);
        EXPECT_EQ(run(*action, row.start), row.texts) << "from \"" << row.start << "\" to " << row.target;
    }
}

TEST_F(ActionTextTest, ACopyCountsAgainAndTheReverseCountsBackToTheStart) {
    IntrusivePtr<ActionText> action = ActionText::create(0.2f, 20, true);
    EXPECT_EQ(run(*action, "10"), "10 15 20");
    ActionText* copy = action->clone();
    EXPECT_EQ(copy->getDuration(), 0.2f);
    EXPECT_EQ(run(*copy, "30"), "30 25 20");
    EXPECT_EQ(run(*action->reverse(), "20"), "20 15 10") << "back to the 10 the action started from";
}

TEST_F(ActionTextTest, OnlyALabelCanCount) {
    IntrusivePtr<ActionText> action = ActionText::create(0.2f, 20, true);
    IntrusivePtr<Node> node = Node::create();
    EXPECT_DEATH(action->startWithTarget(node.ptr()), "Assertion failed: label");
}

}  // namespace
}  // namespace engine
