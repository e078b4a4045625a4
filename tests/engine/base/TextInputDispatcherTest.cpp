/*
 * Tests the TextInputDispatcher singleton with two recording delegates that share one journal.
 * Text and deletion go only to the attached delegate, and attaching needs prior registration.
 * Keyboard notifications reach every registered delegate in registration order, and a delegate
 * removed during a notification is skipped. TearDown removes both recorders, since the dispatcher
 * outlives each test and would otherwise keep pointers to destroyed members.
 */
#include "engine/base/TextInputDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/TextInputDelegateRecorder.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;
using testsupport::TextInputDelegateRecorder;

class TextInputDispatcherTest : public testing::Test {
protected:
    void TearDown() override {
        for (TextInputDelegate* delegate : {&first, &second})
            dispatcher->removeDelegate(delegate);
    }

    TextInputDispatcher* dispatcher = TextInputDispatcher::getInstance();
    Lines heard;
    TextInputDelegateRecorder first{&heard, "first"};
    TextInputDelegateRecorder second{&heard, "second"};
};

TEST_F(TextInputDispatcherTest, TextGoesToTheAttachedDelegateOnly) {
    dispatcher->addDelegate(&first);
    dispatcher->addDelegate(&second);
    dispatcher->insertText("lost", 4);
    dispatcher->deleteBackward();
    EXPECT_TRUE(heard.empty()) << "no delegate attached: no effect";

    ASSERT_TRUE(dispatcher->attachDelegate(&second));
    // Only the given number of bytes is taken, so abc with length 2 records ab; a zero length and
    // a null pointer record nothing.
    dispatcher->insertText("abc", 2);
    dispatcher->insertText("ignored", 0);
    dispatcher->insertText(nullptr, 3);
    dispatcher->deleteBackward();
    EXPECT_EQ(heard, (Lines{"second insert ab", "second delete"}));

    heard.clear();
    dispatcher->removeDelegate(&second);
    EXPECT_EQ(dispatcher->getAttachedDelegate(), nullptr) << "a removed delegate is detached too";
    dispatcher->insertText("x", 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TextInputDispatcherTest, OnlyARegisteredDelegateCanBeAttached) {
    // Attaching an unregistered delegate fails and leaves no delegate attached.
    EXPECT_FALSE(dispatcher->attachDelegate(&first));
    EXPECT_EQ(dispatcher->getAttachedDelegate(), nullptr);
    dispatcher->addDelegate(&first);
    EXPECT_TRUE(dispatcher->attachDelegate(&first));
    dispatcher->detachDelegate(&second);
    EXPECT_EQ(dispatcher->getAttachedDelegate(), &first) << "detaching another delegate changes nothing";
    dispatcher->detachDelegate(&first);
    EXPECT_EQ(dispatcher->getAttachedDelegate(), nullptr);
}

TEST_F(TextInputDispatcherTest, KeyboardNotificationsReachEveryDelegateInOrder) {
    dispatcher->addDelegate(&second);
    dispatcher->addDelegate(&first);
    // Adding a delegate twice must neither duplicate nor move it, so the order stays second then
    // first and each hears every notification once.
    dispatcher->addDelegate(&second);  // already there: keeps its place
    KeyboardNotificationInfo info;
    dispatcher->dispatchKeyboardWillShow(info);
    dispatcher->dispatchKeyboardDidShow(info);
    dispatcher->dispatchKeyboardWillHide(info);
    dispatcher->dispatchKeyboardDidHide(info);
    EXPECT_EQ(heard, (Lines{"second will show", "first will show", "second did show", "first did show",
                            "second will hide", "first will hide", "second did hide", "first did hide"}));
}

TEST_F(TextInputDispatcherTest, ADelegateRemovedDuringANotificationIsNotCalled) {
    class Remover final : public TextInputDelegate {
    public:
        explicit Remover(TextInputDelegate* victim) : _victim(victim) {}
        void insertText(const char*, std::size_t) override {}
        void deleteBackward() override {}
        void keyboardWillShow(KeyboardNotificationInfo&) override {
            TextInputDispatcher::getInstance()->removeDelegate(_victim);
        }
        void keyboardDidShow(KeyboardNotificationInfo&) override {}
        void keyboardWillHide(KeyboardNotificationInfo&) override {}
        void keyboardDidHide(KeyboardNotificationInfo&) override {}

    private:
        TextInputDelegate* _victim;
    };
    // Remover sits between first and second; its willShow removes second while the dispatcher is
    // still walking the list, and second must then not be called.
    Remover remover(&second);
    dispatcher->addDelegate(&first);
    dispatcher->addDelegate(&remover);
    dispatcher->addDelegate(&second);
    KeyboardNotificationInfo info;
    dispatcher->dispatchKeyboardWillShow(info);
    // Removed here because remover lives only in this test body, while TearDown clears just first
    // and second.
    dispatcher->removeDelegate(&remover);
    EXPECT_EQ(heard, Lines{"first will show"});
}

}  // namespace
}  // namespace engine
