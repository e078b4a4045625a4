// Descriptions of the action language built and run on a node: the class
// built, its duration and where the node ends; random ranges; frame-group
// animations over real image files; and every malformed description ending
// in its logged line and assertion.
#include "qk/loadxml/ActionLanguage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/2d/ActionAnimate.h"
#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Animation.h"
#include "engine/renderer/TextureCache.h"
#include "qk/loadxml/Macros.h"
#include "tests/engine/2d/ActionDriver.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

using namespace engine;
using engine::xmlLoader::load_action;
using testsupport::ActionDriver;

namespace {

// Everything an action of the language can change on a node, in one line.
std::string state(const Node* node) {
    // snprintf cuts the line at 256 bytes instead of writing past the buffer.
    char text[256];
    const Color3B& c = node->getColor();
    // %g drops trailing zeros, so 100.0 prints as 100 and 0.5 as 0.5, matching the expected
    // strings.
    std::snprintf(text, sizeof text, "pos %g,%g scale %g,%g rot %g skew %g,%g op %d rgb %d,%d,%d %s",
                  static_cast<double>(node->getPositionX()), static_cast<double>(node->getPositionY()),
                  static_cast<double>(node->getScaleX()), static_cast<double>(node->getScaleY()),
                  static_cast<double>(node->getRotation()), static_cast<double>(node->getSkewX()),
                  static_cast<double>(node->getSkewY()), node->getOpacity(), c.r, c.g, c.b,
                  node->isVisible() ? "shown" : "hidden");
    return text;
}

// The state every case resets the node to, and where actions that restore it, such as FadeIn,
// Blink or Show after Hide, end.
const char* const kStart = "pos 0,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown";

// Wraps inner in levels single-child Sequences: nested(2, "X") gives "Sequence[Sequence[X]]",
// whose duration stays that of X.
std::string nested(int levels, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "Sequence[";
    text += inner;
    // Closes every bracket the loop opened.
    text.append(static_cast<std::size_t>(levels), ']');
    return text;
}

class ActionLanguage : public ActionDriver {
protected:
    // Runs the action to its end (or for `frames` frames) and gives the
    // node's state then.
    std::string runToEnd(Action* action, int frames = 0) {
        node->runAction(action);
        // With frames at 0 it steps until filed(node) turns false, which the tests read as
        // finished, capped at 100 frames so an endless action cannot hang; otherwise it steps
        // exactly frames times.
        for (int i = 0; frames ? i < frames : filed(node) && i < 100; ++i)
            frame();
        return state(node);
    }
};

TEST_F(ActionLanguage, DescriptionsBuildTheirActionAndEndWhereTheySay) {
    // The macro is substituted wherever ##step## appears, so each use adds MoveBy's 7 along x.
    xmlLoader::set_macro("step", "MoveBy[0.5, 7, 0]");
    // Each case gives a description, the class built, its duration and the node's state at the
    // end. FadeTo[0.25,300.7] reads 300, whose low 8 bits are 300 - 256 = 44; TintBy's deltas take
    // 255,255,255 to 0,127,255; Repeat runs 3 x 0.25 s and moves 3 x 10.
    const struct {
        const char* name;
        std::string text;
        const std::type_info& type;
        float duration;
        const char* end;
    } cases[] = {
        {"several lines with indentation read as one",
         "Sequence[\n    DelayTime[0.5],\n\tMoveBy[0.5, 100, 0]\r\n]", typeid(Sequence), 1.0f,
         "pos 100,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"a nested Spawn is one argument: its comma stands deeper",
         "Sequence[DelayTime[0.25],Spawn[MoveTo[0.5,10,20],FadeTo[0.5,128]]]", typeid(Sequence), 0.75f,
         "pos 10,20 scale 1,1 rot 0 skew 0,0 op 128 rgb 255,255,255 shown"},
        {"three children in order", "Sequence[MoveBy[0.25,1,0],MoveBy[0.25,2,0],MoveBy[0.25,4,0]]",
         typeid(Sequence), 0.75f, "pos 7,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"a macro expands after the blanks go and keeps its own", "Sequence[##step##,##step##]",
         typeid(Sequence), 1.0f, "pos 14,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"FadeTo keeps the low 8 bits of an int", "FadeTo[0.25,300.7]", typeid(FadeTo), 0.25f,
         "pos 0,0 scale 1,1 rot 0 skew 0,0 op 44 rgb 255,255,255 shown"},
        {"FadeOut", "FadeOut[0.5]", typeid(FadeOut), 0.5f,
         "pos 0,0 scale 1,1 rot 0 skew 0,0 op 0 rgb 255,255,255 shown"},
        {"FadeIn", "FadeIn[0.5]", typeid(FadeIn), 0.5f, kStart},
        {"TintTo", "TintTo[0.5,255,0,16]", typeid(TintTo), 0.5f,
         "pos 0,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,0,16 shown"},
        {"TintBy takes signed deltas", "TintBy[0.5,-255,-128,0]", typeid(TintBy), 0.5f,
         "pos 0,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 0,127,255 shown"},
        {"ScaleTo", "ScaleTo[0.5,2,3]", typeid(ScaleTo), 0.5f,
         "pos 0,0 scale 2,3 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"ScaleBy", "ScaleBy[0.5,2,0.5]", typeid(ScaleBy), 0.5f,
         "pos 0,0 scale 2,0.5 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"SkewTo", "SkewTo[0.5,10,20]", typeid(SkewTo), 0.5f,
         "pos 0,0 scale 1,1 rot 0 skew 10,20 op 255 rgb 255,255,255 shown"},
        {"SkewBy", "SkewBy[0.5,5,-5]", typeid(SkewBy), 0.5f,
         "pos 0,0 scale 1,1 rot 0 skew 5,-5 op 255 rgb 255,255,255 shown"},
        {"RotateTo", "RotateTo[0.5,90]", typeid(RotateTo), 0.5f,
         "pos 0,0 scale 1,1 rot 90 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"RotateBy", "RotateBy[0.5,-45]", typeid(RotateBy), 0.5f,
         "pos 0,0 scale 1,1 rot -45 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"MoveTo", "MoveTo[0.5,30,40]", typeid(MoveTo), 0.5f,
         "pos 30,40 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"JumpBy lands where it moves", "JumpBy[1,100,0,20,2]", typeid(JumpBy), 1.0f,
         "pos 100,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"JumpTo", "JumpTo[0.5,10,10,5,1]", typeid(JumpTo), 0.5f,
         "pos 10,10 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"Blink restores the visibility", "Blink[1,4]", typeid(Blink), 1.0f, kStart},
        {"Repeat", "Repeat[MoveBy[0.25,10,0],3]", typeid(Repeat), 0.75f,
         "pos 30,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"Hide", "Hide[]", typeid(Hide), 0.0f,
         "pos 0,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 hidden"},
        {"Show after Hide", "Sequence[Hide[],DelayTime[0.25],Show[]]", typeid(Sequence), 0.25f, kStart},
        {"arguments beyond those read are ignored", "MoveBy[0.5,10,0,99,[x]]", typeid(MoveBy), 0.5f,
         "pos 10,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown"},
        {"text after the closing bracket is ignored", "DelayTime[0.5]junk,[", typeid(DelayTime), 0.5f,
         kStart},
        {"an empty argument reads as 0", "DelayTime[]", typeid(DelayTime), 0.0f, kStart},
        {"64 levels of nesting build", nested(64, "DelayTime[1]"), typeid(Sequence), 1.0f, kStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every property the state line prints is reset, so each case starts from kStart whatever
        // the previous one left behind.
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setSkewX(0);
        node->setSkewY(0);
        node->setOpacity(255);
        node->setColor(Color3B(255, 255, 255));
        node->setVisible(true);

        const IntrusivePtr<Action> action = load_action(c.text);
        ASSERT_TRUE(action);
        // The mangled name is streamed so a failure shows which class was built.
        EXPECT_EQ(typeid(*action.ptr()), c.type) << typeid(*action.ptr()).name();
        // Near: an interval of 0 lasts the engine's epsilon.
        EXPECT_NEAR(static_cast<FiniteTimeAction*>(action.ptr())->getDuration(), c.duration, 1e-6f);
        EXPECT_EQ(runToEnd(action.ptr()), c.end);
        // Confirms that runToEnd stopped because the action finished, not because it hit its
        // 100-frame cap.
        EXPECT_FALSE(filed(node)) << "done";
    }
    // Erased so the macro does not carry over into later tests.
    xmlLoader::erase_macro("step");
}

TEST_F(ActionLanguage, EveryEaseWrapsItsInnerActionAndEndsWhereItDoes) {
    // Every ease wraps the same half-second MoveTo, so each must end at 50,0 whatever its curve;
    // only the In, Out and InOut forms take a rate.
    const struct {
        const char* text;
        const std::type_info& type;
    } cases[] = {
        {"EaseIn[MoveTo[0.5,50,0],2]", typeid(EaseIn)},
        {"EaseOut[MoveTo[0.5,50,0],2]", typeid(EaseOut)},
        {"EaseInOut[MoveTo[0.5,50,0],2]", typeid(EaseInOut)},
        {"BounceIn[MoveTo[0.5,50,0]]", typeid(EaseBounceIn)},
        {"BounceOut[MoveTo[0.5,50,0]]", typeid(EaseBounceOut)},
        {"BounceInOut[MoveTo[0.5,50,0]]", typeid(EaseBounceInOut)},
        {"BackIn[MoveTo[0.5,50,0]]", typeid(EaseBackIn)},
        {"BackOut[MoveTo[0.5,50,0]]", typeid(EaseBackOut)},
        {"BackInOut[MoveTo[0.5,50,0]]", typeid(EaseBackInOut)},
        {"SineIn[MoveTo[0.5,50,0]]", typeid(EaseSineIn)},
        {"SineOut[MoveTo[0.5,50,0]]", typeid(EaseSineOut)},
        {"SineInOut[MoveTo[0.5,50,0]]", typeid(EaseSineInOut)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        node->setPosition(0, 0);
        const IntrusivePtr<Action> action = load_action(c.text);
        ASSERT_TRUE(action);
        EXPECT_EQ(typeid(*action.ptr()), c.type);
        // The inner action is checked as well as the wrapper, so a wrapper built around the wrong
        // action fails.
        EXPECT_EQ(typeid(*static_cast<ActionEase*>(action.ptr())->getInnerAction()), typeid(MoveTo));
        EXPECT_EQ(runToEnd(action.ptr()), "pos 50,0 scale 1,1 rot 0 skew 0,0 op 255 rgb 255,255,255 shown");
    }
}

TEST_F(ActionLanguage, RepeatForeverNeverEndsAndRemoveSelfLeavesTheParent) {
    const IntrusivePtr<Action> forever = load_action("RepeatForever[RotateBy[0.5,90]]");
    ASSERT_TRUE(forever);
    EXPECT_EQ(typeid(*forever.ptr()), typeid(RepeatForever));
    // Run for a fixed 5 frames because the action never finishes; the node stands at 180, two
    // whole turns of 90.
    EXPECT_EQ(runToEnd(forever.ptr(), 5), "pos 0,0 scale 1,1 rot 180 skew 0,0 op 255 rgb 255,255,255 shown");
    EXPECT_TRUE(filed(node)) << "still running";
    // Stops the endless rotation so it does not keep running through the second half.
    manager->removeAllActions();

    testsupport::ActionNode* child = makeNode();
    node->addChild(child);
    const IntrusivePtr<Action> remove = load_action("Sequence[DelayTime[0.25],RemoveSelf[]]");
    ASSERT_TRUE(remove);
    child->runAction(remove.ptr());
    // RemoveSelf runs after the delay and detaches the child from node, its parent.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(ActionLanguage, RangesDrawANewValueForEveryBuild) {
    // A fixed seed makes the 50 draws repeatable, so reseeding later must give the first draw
    // again.
    xmlLoader::seed_action_random(11);
    std::set<float> durations;
    std::set<int> opacities;
    float first = 0.0f;
    for (int i = 0; i < 50; ++i) {
        // A range a..b draws a fresh value in [a, b] at each load, not once per description.
        const IntrusivePtr<Action> delay = load_action("DelayTime[0.5..1.5]");
        const float duration = static_cast<FiniteTimeAction*>(delay.ptr())->getDuration();
        EXPECT_GE(duration, 0.5f);
        EXPECT_LE(duration, 1.5f);
        durations.insert(duration);
        if (i == 0) first = duration;

        node->setOpacity(255);
        // Zero duration, so runToEnd sees the drawn opacity at once.
        const IntrusivePtr<Action> fade = load_action("FadeTo[0,0..255]");
        runToEnd(fade.ptr());
        EXPECT_LE(node->getOpacity(), 254) << "255 only for a fraction of exactly 1";
        opacities.insert(node->getOpacity());
    }
    // 50 distinct durations show that each load draws anew; more than 30 distinct opacities show
    // the integer draw spreads over its range.
    EXPECT_EQ(durations.size(), 50u);
    EXPECT_GT(opacities.size(), 30u);

    xmlLoader::seed_action_random(11);
    const IntrusivePtr<Action> again = load_action("DelayTime[0.5..1.5]");
    EXPECT_EQ(static_cast<FiniteTimeAction*>(again.ptr())->getDuration(), first)
        << "the seed repeats the draws";
}

// Aborts with the loader's log line on stderr, where a death test reads.
void loadWithLogOnStderr(const std::string& text) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // Runs in the death test's child process, so the redirect just above leaves the test's own
    // output as it was.
    load_action(text);
}

// Each malformed text must log the engine's undefinited line with the failing keyword and its
// text, then fail the understood assertion in load_action.
TEST(ActionLanguageDeathTest, DescriptionsOutsideTheLanguageAreLoggedAndStop) {
    // A text given without its element names itself.
    const std::string stop =
        "Assertion failed: understood, function load_action, file .*qk/loadxml/ActionLanguage.cpp: "
        "\\(no file\\): \\(no element\\), attribute \"\\(none\\)\" = \"";
    // The logged keyword is the one that failed: Jump for an inner Jump[2], and [] where none
    // could be read, as with a bare Show. The echoed text has its blanks removed (MoveTo[1,2]); 65
    // levels fail at the innermost DelayTime, while 64 build.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"an unknown keyword", "Jump[1]",
         "engine: undefinited action type \\[Jump\\] \naction string: \nJump\\[1\\]\n"},
        {"keywords are case-sensitive", "sequence[DelayTime[1]]", "undefinited action type \\[sequence\\]"},
        {"Show without brackets has no keyword", "Show",
         "undefinited action type \\[\\] \naction string: \nShow\n"},
        {"a bracket never closed", "DelayTime[1", "undefinited action type \\[DelayTime\\]"},
        {"too few arguments", "MoveTo[1, 2]",
         "undefinited action type \\[MoveTo\\] \naction string: \nMoveTo\\[1,2\\]"},
        {"an unknown inner keyword is reported with its own text", "Sequence[DelayTime[1],Jump[2]]",
         "undefinited action type \\[Jump\\] \naction string: \nJump\\[2\\]\n"},
        {"an instant inside RepeatForever", "RepeatForever[Show[]]",
         "undefinited action type \\[RepeatForever\\]"},
        {"an instant inside an ease", "EaseIn[Hide[],2]", "undefinited action type \\[EaseIn\\]"},
        {"an empty Sequence", "Sequence[]", "undefinited action type \\[\\] \naction string: \n\n"},
        {"a frame pattern without a dot", "Animate[1,[indexes:run_,1:3]]",
         "undefinited action type \\[Animate\\]"},
        {"65 levels of nesting", nested(65, "DelayTime[1]"), "undefinited action type \\[DelayTime\\]"},
        {"10,000 nested Sequences", nested(10000, "DelayTime[1]"), "undefinited action type \\[Sequence\\]"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(loadWithLogOnStderr(c.text), c.expected + ".*" + stop) << c.name;

    // Ranges whose low end is above the high end, and frame lists with no pattern or fewer than
    // two index bounds, stop on their own assertions instead of the log path.
    EXPECT_DEATH(load_action("DelayTime[2..1]"), "l <= r, function readFloat.*\"2..1\"");
    EXPECT_DEATH(load_action("FadeTo[1,255..0]"), "l <= r, function readInt");
    EXPECT_DEATH(load_action("Animate[1,[run_01.png]]"), "0, function frameNames");
    EXPECT_DEATH(load_action("Animate[1,[indexes:run_.png]]"), "list.size\\(\\) >= 2, function frameNames");
}

// Frame groups over image files on disk and frames of a registered sheet.
class ActionLanguageAnimate : public testing_gl::GLContextTest {
protected:
    // Writes two one-colour images as fx/boom_09.png and fx/boom_10.png, and makes the scratch
    // directory the only search path, so frame names resolve to these files alone.
    void SetUp() override {
        GLContextTest::SetUp();
        colouredsheets::writeImage(dir, "fx/boom_09.png", Color4B(255, 0, 0, 255));
        colouredsheets::writeImage(dir, "fx/boom_10.png", Color4B(0, 255, 0, 255));
        FileUtils::getInstance()->setSearchPaths({dir.path()});
    }

    testsupport::TempDirectory dir;
};

TEST_F(ActionLanguageAnimate, AFrameGroupBuildsAnAnimationOverTheDuration) {
    // indexes 9:10 with the pattern boom_.png resolves to boom_09.png and boom_10.png, the same
    // two files the frames form lists outright.
    for (const char* text : {"Animate[1,[folder:fx/,indexes:boom_.png,9:10]]",
                             "Animate[1, [folder:fx/, frames:boom_09.png, boom_10.png]]"}) {
        SCOPED_TRACE(text);
        const IntrusivePtr<Action> action = load_action(text);
        ASSERT_TRUE(action);
        auto* animate = dynamic_cast<Animate*>(action.ptr());
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
        ASSERT_EQ(animate->getAnimation()->getFrames().size(), 2u);
        // The duration is split evenly: 1 s over 2 frames gives 0.5 s per frame.
        EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 0.5f);
    }
}

TEST_F(ActionLanguageAnimate, AMissingFrameBuildsNoActionEvenNested) {
    // 9:11 also asks for boom_11.png, which was never written; the second text buries a missing
    // file three levels deep, and the null result must still reach the top.
    for (const char* text : {"Animate[1,[folder:fx/,indexes:boom_.png,9:11]]",
                             "Sequence[DelayTime[1],RepeatForever[Animate[1,[frames:fx/none.png]]]]"}) {
        // The loader reports a missing frame on stdout instead of aborting, so the output is
        // captured and searched.
        testing::internal::CaptureStdout();
        const IntrusivePtr<Action> action = load_action(text);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(action) << text;
        EXPECT_NE(out.find("cannot create animation. Path [fx/"), std::string::npos) << out;
    }
}

}  // namespace
