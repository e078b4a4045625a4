// The base of event commands (targets by tags and by path) and running a
// list of them.
#include "qk/Events.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "qk/NodeExt.h"
#include "tests/qk/loadxml/LayoutFixture.h"

using engine::Node;

namespace {

// A command that empties the list it belongs to when it runs.
class ClearingCommand : public engine::EventBase {
public:
    QK_CREATE_FUNC(ClearingCommand)
    bool init() { return true; }
    // Empties the list it was given while that list is running, then records that it did.
    void execute(engine::NodeExt*) override {
        list->clear();
        layouts::records().push_back("cleared");
    }
    std::string getParam(const std::string&) override { return {}; }
    engine::EventsList* list = nullptr;
};

class Events : public layouts::LayoutTest {};

// targettags are followed one child per tag from the context, and each setParam appends to the
// list. Tags win over target, a path. With neither, the context itself is the target, and any miss
// gives null.
TEST_F(Events, TargetsComeFromTagsThenPathThenTheContext) {
    const IntrusivePtr<engine::NodeExt_> context = engine::NodeExt_::create();
    context->setName("context");
    Node* two = Node::create();
    Node* five = Node::create();
    two->setName("two");
    five->setName("five");
    context->addChild(two, 0, 2);
    two->addChild(five, 0, 5);

    const auto target = [&](const std::vector<std::pair<std::string, std::string>>& params) {
        const IntrusivePtr<layouts::RecordCommand> command = layouts::RecordCommand::create();
        for (const auto& [name, value] : params)
            command->setParam(name, value);
        Node* node = command->resolveTarget(context.ptr());
        return node ? node->getName() : std::string("none");
    };
    EXPECT_EQ(target({}), "context");
    EXPECT_EQ(target({{"targettags", "2,5"}}), "five");
    EXPECT_EQ(target({{"targettags", "2"}, {"targettags", "5"}}), "five") << "tags are appended";
    EXPECT_EQ(target({{"target", "two"}, {"targettags", "2,5"}}), "five") << "tags win over the path";
    EXPECT_EQ(target({{"target", "two/five"}}), "five");
    EXPECT_EQ(target({{"target", "missing"}}), "none");
    EXPECT_EQ(target({{"targettags", "9"}}), "none");

    const IntrusivePtr<layouts::RecordCommand> command = layouts::RecordCommand::create();
    // An empty piece between commas reads as tag 0, and an unknown parameter is ignored.
    command->setParam("targettags", "1,,3");
    command->setParam("unknown", "x");
    EXPECT_EQ(command->getTargetTags(), (std::list<int>{1, 0, 3}));
    command->setTargetPath("a/b");
    EXPECT_EQ(command->getTargetPath(), "a/b");
}

// execute runs the commands the list held when it started, so the last one still runs after the
// middle one empties the list. Afterwards the last command's count is back to the one reference
// this test holds.
TEST_F(Events, AListRunsInOrderAndSurvivesACommandThatEmptiesIt) {
    const IntrusivePtr<engine::NodeExt_> context = engine::NodeExt_::create();
    context->setName("ctx");
    engine::EventsList list;
    const IntrusivePtr<layouts::RecordCommand> first = layouts::RecordCommand::create();
    first->setParam("say", "first");
    const IntrusivePtr<ClearingCommand> clearing = ClearingCommand::create();
    clearing->list = &list;
    const IntrusivePtr<layouts::RecordCommand> last = layouts::RecordCommand::create();
    last->setParam("say", "last");
    list.push_back(first);
    list.push_back(clearing);
    list.push_back(last);

    list.execute(context.ptr());
    EXPECT_EQ(layouts::records(), (std::vector<std::string>{"ctx>ctx:first", "cleared", "ctx>ctx:last"}))
        << "the commands of the list as it was when it started";
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(last->getReferenceCount(), 1u) << "the run's references are gone";
}

}  // namespace
