// The item shop: how it fits a design area (no screen needed), then pushed
// over level 1 as the bonus box pushes it, its buttons tapped through the
// platform layer: purchases against the gold, short gold and the tutorials,
// the cards' flip sides, closing by button and back key with the score
// strip, the slides, broken card layouts, and pictures of the open shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/scenes/gamegs/ItemShop.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Common.h"
#include "qk/SmartScene.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/scenes/TextFit.h"
#include "tests/Classes/scenes/gamegs/BonusScreen.h"

namespace engine {
namespace {

// Tests the pure fit functions against a 1024 by 768 design. A background 800 wide scales by
// 1024/800 = 1.28; one 1280 wide scales by 0.8.
TEST(ItemShopFit, TheBackgroundsWidthScalesTheShopAndNarrowCardsAreCentred) {
    const Size design(1024.0f, 768.0f);
    struct Case {
        float width;
        float scale;
    };
    // A background wider than the design area shrinks, or its side borders
    // would be cut by the screen's edges.
    for (const Case c : {Case{800.0f, 1.28f}, Case{1024.0f, 1.0f}, Case{1280.0f, 0.8f}}) {
        // The 20 is a y position added to the height: rest.y = (400 + 20) × 0.5 × scale, so 268.8
        // for the 800-wide case.
        const ItemShop::Fit fit = ItemShop::fit(Size(c.width, 400.0f), 20.0f, design);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.width;
        EXPECT_FLOAT_EQ(fit.rest.x, 512.0f) << c.width;
        EXPECT_FLOAT_EQ(fit.rest.y, 420.0f * 0.5f * c.scale)
            << "the height counts the y position; the bottom border rests on the screen's edge";
        // The shop itself is not scaled: its clip spans the screen, whatever
        // the scale, and reaches down to the screen's bottom edge.
        EXPECT_FLOAT_EQ(fit.frame.getMinX(), -512.0f) << c.width;
        EXPECT_FLOAT_EQ(fit.frame.getMaxX(), 512.0f) << c.width;
        // The clip's bottom is set to minus rest.y, which puts it on the screen's bottom edge.
        EXPECT_FLOAT_EQ(fit.frame.getMinY(), -fit.rest.y) << c.width;
        EXPECT_GT(fit.frame.getMaxY(), 0.0f) << c.width;
    }
    // Three cards of 300 take 900 of 1024 points. The 124 left over is split, so cards start 62 in
    // from the left edge, at −450.
    EXPECT_FLOAT_EQ(ItemShop::centredStartX(-512.0f, 3 * 300.0f, 1024.0f), -512.0f + 62.0f)
        << "three cards of 300 points";
    // Cards 1100 wide are wider than the area, so they start at the left edge and are not centred.
    EXPECT_FLOAT_EQ(ItemShop::centredStartX(-512.0f, 1100.0f, 1024.0f), -512.0f) << "wider cards scroll";
}

// Level 1 with the bonus box, where the shop is pushed as the bonus box pushes it.
class ItemShopTest : public testsupport::BonusScreen {
protected:
    static constexpr int kOpen = kAfterFlight;
    // 0.5 s of sliding at 60 frames a second, and a frame to spare.
    static constexpr int kSlideFrames = 31;
    // The shop is opened at kAfterFlight, and the tests act on it once it has slid fully in.
    static constexpr int kOpened = kOpen + kSlideFrames;

    static SmartScene* layered() { return dynamic_cast<SmartScene*>(game().getParent()); }
    // The shop on top of the level's stack; null when there is none.
    static ItemShop* shop() {
        GameGS* level = GameGS::getInstance();
        // Returns null when there is no level or nothing on the stack; any other top layer also
        // casts to null.
        if (!level || layered()->getStack().empty()) return nullptr;
        return dynamic_cast<ItemShop*>(layered()->getStack().back().ptr());
    }
    // After the launch, which grants a new player's gold, and with the
    // sounds heard so far forgotten.
    void open() {
        // A negative goldAtOpen keeps whatever gold the launch granted.
        if (goldAtOpen >= 0) ScoreCounter::shared()->set(ScoreCounter::kGold, goldAtOpen, true);
        // Cleared so that counts such as Shop_Open.m4a equal 1 cover only what happens from
        // opening on.
        audio.effects.clear();
        // Asserted before the push so a failed create stops the step instead of pushing null.
        const IntrusivePtr<ItemShop> made = ItemShop::create();
        ASSERT_TRUE(made);
        layered()->pushLayer(made.ptr(), true);
    }
    static Node* card(const std::string& item, const std::string& path = "") {
        Node* node = shop()->getItemByName(item);
        // An empty path returns the card itself; otherwise the node is looked up along the path
        // inside the card.
        return path.empty() ? node : getNodeByPath(node, path);
    }
    static std::string labelOf(Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        // A missing node, or one that is not a label, gives a readable value that fails any
        // comparison with a price or a name.
        return label ? label->getString() : "<no label>";
    }
    static bool hasStrip() {
        return Director::getInstance()->getRunningScene()->getChildByName("scorelayer") != nullptr;
    }
    static int gold() { return ScoreCounter::shared()->get(ScoreCounter::kGold); }

    // The gold the player has when the shop opens; -1 leaves it.
    int goldAtOpen = -1;
};

TEST_F(ItemShopTest, PurchasesTakeThePriceAddToTheStockAndFlyAway) {
    // Counts the itemshop_buy event so heard() can show one event for each purchase.
    countEvents({"itemshop_buy"});
    const int price = ItemShop::getItemCost("bonusitem_ice");
    ASSERT_GT(price, 1) << "the shipped price";
    // Two prices' worth, so two purchases bring the gold down by price each time, to exactly 0.
    // With a price of 30 that is 60, then 30, then 0.
    goldAtOpen = 2 * price;
    int ice = 0;
    ASSERT_TRUE(
        play(kOpened + 8,
             {{kOpen, [this] { open(); }},
              {kOpened,
               [&] {
                   // Stock number 2 holds the ice item, as in the card table further down.
                   ice = stock(2);
                   EXPECT_EQ(labelOf(card("bonusitem_ice", "conteiner/main/menu/buy/normal/cost")),
                             std::to_string(price));
                   EXPECT_EQ(labelOf(card("bonusitem_ice", "conteiner/name")), "Ice strike");
                   tap(card("bonusitem_ice", "conteiner/main/menu/buy"));
               }},
              {kOpened + 2,
               [&] {
                   EXPECT_EQ(gold(), price);
                   EXPECT_EQ(heard("itemshop_buy"), 1) << "once a purchase";
                   EXPECT_EQ(audio.effectsNamed("Buying.m4a"), 1);
                   // A purchase adds an itemfly node to the running scene.
                   EXPECT_NE(Director::getInstance()->getRunningScene()->getChildByName("itemfly"), nullptr);
                   tap(card("bonusitem_ice", "conteiner/main/menu/buy"));
               }},
              {kOpened + 4, [&] {
                   EXPECT_EQ(gold(), 0) << "gold equal to the price buys";
                   EXPECT_EQ(stock(2), ice + 2);
                   EXPECT_EQ(onDisk("bonusitem2"), std::to_string(ice + 2));
                   EXPECT_EQ(onDisk("scores_1"), "0") << "the gold is saved";
                   EXPECT_EQ(heard("itemshop_buy"), 2);
                   // After purchases the item macro still resolves to bonusitem_ice, while the
                   // position macro is gone and comes back as its bare name.
                   EXPECT_EQ(xmlLoader::apply_macros("##item##"), "bonusitem_ice") << "the macro stays";
                   EXPECT_EQ(xmlLoader::apply_macros("##position##"), "position") << "erased";
                   EXPECT_TRUE(shop()) << "buying does not close it";
               }}}));
}

TEST_F(ItemShopTest, ShortGoldAsksTheTutorialsAndIsNoPurchase) {
    // Runs once with no tutorial taking the short-gold event and once with a tutorial that takes
    // it.
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "a tutorial takes it" : "no tutorial takes it");
        countEvents(taken ? std::vector<std::string>{"itemshop_haventgold", "itemshop_buy"}
                          : std::vector<std::string>{"itemshop_buy"});
        const int price = ItemShop::getItemCost("bonusitem_laser");
        // One gold short of the price.
        goldAtOpen = price - 1;
        int laser = 0;
        // Two extra frames after the tap, then a full slide out, so a tutorial that takes the
        // event has time to close the shop.
        ASSERT_TRUE(play(kOpened + 2 + kSlideFrames + 2,
                         {{kOpen, [this] { open(); }},
                          {kOpened,
                           [&] {
                               laser = stock(1);
                               tap(card("bonusitem_laser", "conteiner/main/menu/buy"));
                           }},
                          {kOpened + 2 + kSlideFrames, [&] {
                               EXPECT_EQ(stock(1), laser);
                               EXPECT_EQ(gold(), price - 1);
                               EXPECT_EQ(heard("itemshop_buy"), 0) << "nothing was bought";
                               if (taken) {
                                   EXPECT_EQ(heard("itemshop_haventgold"), 1);
                               }
                               // The shop stays open only when no tutorial took the event.
                               EXPECT_EQ(shop() != nullptr, !taken)
                                   << "a tutorial that takes it closes the shop";
                           }}}));
    }
}

TEST_F(ItemShopTest, TheInfoButtonTurnsTheCardAndATapOnTheCardBuys) {
    // Laser has no price here and dynamite one below 0: each costs 1.
    replaceAsset("ini/bonusitems.xml",
                 "<bonusitems><bonusitem_laser default=\"1\"/><bonusitem_ice cost=\"20\"/>"
                 "<bonusitem_dynamit cost=\"-5\"/></bonusitems>");
    // Five gold and a price of 1 leave 4 after one purchase made by tapping the card's back.
    goldAtOpen = 5;
    int laser = 0;
    ASSERT_TRUE(play(kOpened + 5,
                     {{kOpen, [this] { open(); }},
                      {kOpened,
                       [&] {
                           laser = stock(1);
                           // Laser has no cost attribute and dynamite has −5; both read as 1.
                           EXPECT_EQ(ItemShop::getItemCost("bonusitem_laser"), 1);
                           EXPECT_EQ(ItemShop::getItemCost("bonusitem_dynamit"), 1);
                           EXPECT_EQ(labelOf(card("bonusitem_laser", "conteiner/main/menu/buy/normal/cost")),
                                     "1");
                           // The info button turns the card and must not buy anything.
                           tap(card("bonusitem_laser", "conteiner/menu_info/info"));
                       }},
                      {kOpened + 2,
                       [&] {
                           EXPECT_FALSE(card("bonusitem_laser", "conteiner/main")->isVisible());
                           EXPECT_TRUE(card("bonusitem_laser", "conteiner/info")->isVisible());
                           EXPECT_EQ(stock(1), laser) << "turning buys nothing";
                           // The back, off every button.
                           tap(card("bonusitem_laser", "conteiner/info/text"));
                       }},
                      {kOpened + 4, [&] {
                           // The tap on the back bought exactly one laser.
                           EXPECT_EQ(stock(1), laser + 1);
                           EXPECT_EQ(gold(), 4);
                       }}}));
}

// Each button of the shop clicks as its layout asks, besides what it does.
TEST_F(ItemShopTest, EveryButtonClicks) {
    // Enough gold that the buy tap goes through.
    goldAtOpen = 1000;
    ASSERT_TRUE(play(kOpened + 7, {{kOpen, [this] { open(); }},
                                   {kOpened,
                                    [this] {
                                        // No click before any tap. Each of the four taps below
                                        // adds exactly one, whatever else the button does.
                                        EXPECT_EQ(audio.effectsNamed("Click.m4a"), 0);
                                        tap(card("bonusitem_ice", "conteiner/menu_info/info"));
                                    }},
                                   {kOpened + 2,
                                    [this] {
                                        EXPECT_EQ(audio.effectsNamed("Click.m4a"), 1) << "the turn button";
                                        tap(card("bonusitem_ice", "conteiner/info/text"));
                                    }},
                                   {kOpened + 4,
                                    [this] {
                                        EXPECT_EQ(audio.effectsNamed("Click.m4a"), 2) << "the card";
                                        tap(card("bonusitem_laser", "conteiner/main/menu/buy"));
                                    }},
                                   {kOpened + 5,
                                    [this] {
                                        EXPECT_EQ(audio.effectsNamed("Click.m4a"), 3) << "the buy button";
                                        // The close button sits in the shop's menu, not inside a
                                        // card.
                                        tap(shop()->getChildByName("menu")->getChildByName("close"));
                                    }},
                                   {kOpened + 7, [this] {
                                        EXPECT_EQ(audio.effectsNamed("Click.m4a"), 4) << "the close button";
                                    }}}));
}

// A price that is negative or no whole number would make the item free or
// pay the player: it counts as missing (1 gold), and the line names it.
TEST_F(ItemShopTest, APriceThatIsNoWholeNumberCostsOneAndIsLogged) {
    struct Case {
        const char* cost;
        int price;
        bool logged;
    };
    // An absent attribute gives 1 without logging, and cost="0" stays 0 without logging. An empty
    // value, a fraction, or digits followed by text are all logged and cost 1.
    const Case cases[] = {
        {R"(cost="20")", 20, false},   {"", 1, false},
        {R"(cost="0")", 0, false},     {R"(cost="-5")", 1, true},
        {R"(cost="abc")", 1, true},    {R"(cost="")", 1, true},
        {R"(cost="nan")", 1, true},    {R"(cost="2.5")", 1, true},
        {R"(cost="20gold")", 1, true},
    };
    // Prices are read from the file, so the cases run in one frame without opening the shop; each
    // case replaces the file before its read.
    ASSERT_TRUE(play(2, {{1, [&] {
                              for (const Case& c : cases) {
                                  SCOPED_TRACE(c.cost);
                                  replaceAsset("ini/bonusitems.xml",
                                               std::string("<bonusitems><bonusitem_ice ") + c.cost +
                                                   "/></bonusitems>");
                                  // Output is captured per case, so each log check sees only its
                                  // own read.
                                  testing::internal::CaptureStdout();
                                  EXPECT_EQ(ItemShop::getItemCost("bonusitem_ice"), c.price);
                                  const std::string log = testing::internal::GetCapturedStdout();
                                  const std::string place =
                                      R"(ini/bonusitems.xml: /bonusitems/bonusitem_ice, attribute "cost" = )";
                                  // The log line names the file, the element path and the
                                  // attribute, followed by the value.
                                  EXPECT_EQ(log.find(place) != std::string::npos, c.logged) << log;
                              }
                          }}}));
}

// The price is read for the card and again at every purchase: its slip is
// named once in the level, not at every read.
TEST_F(ItemShopTest, ABadPriceIsLoggedOnceAcrossItsReads) {
    // The card reads the price once and each purchase reads it again, yet only one log line may
    // appear.
    replaceAsset("ini/bonusitems.xml", R"(<bonusitems><bonusitem_ice cost="abc"/></bonusitems>)");
    goldAtOpen = 5;
    const auto buyIce = [this] { tap(card("bonusitem_ice", "conteiner/main/menu/buy")); };
    testing::internal::CaptureStdout();
    const bool played =
        play(kOpened + 4, {{kOpen, [this] { open(); }}, {kOpened, buyIce}, {kOpened + 2, buyIce}});
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(played);
    // Two purchases at 1 each bring 5 gold down to 3.
    EXPECT_EQ(gold(), 3) << "both purchases read the price, 1 for a slip";
    const std::string line = R"(ini/bonusitems.xml: /bonusitems/bonusitem_ice, attribute "cost" = "abc")";
    std::size_t lines = 0;
    // Searching again from one past each hit counts every occurrence of the line.
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(ItemShopTest, ItSlidesInAndOutAndTakesTheStripItBrought) {
    struct Case {
        bool stripThere;
        bool byKey;
    };
    // The no-strip case closes with the button; the strip-present case closes with the back key.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.stripThere ? "a strip already there, the back key" : "no strip, the close button");
        Vec2 rest;
        float height = 0.0f;
        ASSERT_TRUE(
            play(kOpened + kSlideFrames + 2,
                 {{kOpen,
                   [&] {
                       if (c.stripThere) {
                           Node* strip = Node::create();
                           // A bare node named scorelayer, added at z order 999, makes the shop
                           // find a strip already there.
                           Director::getInstance()->getRunningScene()->addChild(strip, 999, "scorelayer");
                       }
                       open();
                       rest = shop()->getRestPosition();
                       height = Director::getInstance()->getOpenGLView()->getDesignResolutionSize().height;
                       // The shop starts one design height below its resting place.
                       EXPECT_EQ(shop()->getPosition(), Vec2(rest.x, rest.y - height)) << "below the screen";
                       EXPECT_TRUE(hasStrip());
                       // The shop creates a strip only when none is there.
                       EXPECT_EQ(shop()->createdStrip(), !c.stripThere);
                       EXPECT_EQ(audio.effectsNamed("Shop_Open.m4a"), 1);
                   }},
                  {kOpen + 15, [&] { EXPECT_GT(shop()->getPositionY(), rest.y - height); }},
                  {kOpened,
                   [&] {
                       // It reaches its resting place exactly at frame kOpened.
                       EXPECT_EQ(shop()->getPosition(), rest) << "in after 0.5 s";
                       Node* close = shop()->getChildByName("menu")->getChildByName("close");
                       const Vec2 at = close->convertToWorldSpace(
                           Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2));
                       // The close button's centre, in the shop's own space, must fall inside the
                       // scissor rectangle, or the clip would hide the button.
                       EXPECT_TRUE(shop()->getScissorRect().containsPoint(shop()->convertToNodeSpace(at)))
                           << "the button lies over the strip";
                       if (c.byKey) {
                           backKey();
                       } else {
                           tap(close);
                       }
                   }},
                  {kOpened + 2,
                   [&] {
                       // The shop removes the strip only if it created it; a strip that was
                       // already there stays.
                       EXPECT_EQ(hasStrip(), c.stripThere) << "it takes only the strip it brought";
                       EXPECT_EQ(audio.effectsNamed("Shop_Close.m4a"), 1);
                       // Two frames after closing it is still sliding out. It is gone once a full
                       // slide has passed.
                       EXPECT_NE(shop(), nullptr) << "still sliding out";
                   }},
                  {kOpened + 2 + kSlideFrames, [&] {
                       EXPECT_EQ(shop(), nullptr) << "gone after 0.5 s";
                       EXPECT_TRUE(game().isRunning()) << "the level is back";
                   }}}));
    }
}

// Each card counts the player's stock of its item, and a purchase counts on.
TEST_F(ItemShopTest, EachCardCountsWhatThePlayerOwns) {
    // Gold for ten lasers, so the buy below goes through.
    goldAtOpen = 10 * ItemShop::getItemCost("bonusitem_laser");
    struct Card {
        const char* item;
        int stockNumber;
    };
    // Maps each card's item to the stock number its Owned label counts.
    const Card cards[] = {{"bonusitem_dynamit", 3}, {"bonusitem_ice", 2}, {"bonusitem_laser", 1}};
    auto owned = [](const char* item) { return labelOf(card(item, "conteiner/main/owned")); };
    ASSERT_TRUE(
        play(kOpened + 4, {{kOpen - 1, [&] { UserData::shared()->bonusitem_add(2, 4); }},
                           {kOpen, [this] { open(); }},
                           {kOpened,
                            [&] {
                                // Each label must read "Owned: N", with N taken from the stock at
                                // frame kOpened.
                                for (const Card& c : cards)
                                    EXPECT_EQ(owned(c.item), "Owned: " + std::to_string(stock(c.stockNumber)))
                                        << c.item;
                                tap(card("bonusitem_laser", "conteiner/main/menu/buy"));
                            }},
                           {kOpened + 3, [&] {
                                // After the purchase the laser label has counted on to the new
                                // stock.
                                EXPECT_EQ(owned("bonusitem_laser"), "Owned: " + std::to_string(stock(1)));
                                EXPECT_GT(stock(1), 0);
                            }}}));
}

// Open, the shop lies on the screen at both screen shapes: the strip with its
// borders and the close button, and the title at the same place of the
// background's ribbon.
TEST_F(ItemShopTest, TheOpenShopLiesOnTheScreenAtBothShapes) {
    std::vector<float> titleDepths;
    for (const Size size : {Size(1136.0f, 640.0f), Size(1024.0f, 768.0f)}) {
        SCOPED_TRACE(size.width);
        // Sets the window size before play, so each run uses that screen shape.
        GLViewImpl::setDefaultFrameSize(static_cast<int>(size.width), static_cast<int>(size.height));
        ASSERT_TRUE(play(
            kOpened + 2,
            {{kOpen, [this] { open(); }},
             {kOpened, [&] {
                  const Rect screen(0.0f, 0.0f, size.width, size.height);
                  for (Node* part : {shop()->getChildByName("bg"), getNodeByPath(shop(), "menu/close")}) {
                      ASSERT_NE(part, nullptr);
                      const Rect box = testsupport::onScreen(*part);
                      // Half a point of slack absorbs rounding when the boxes are mapped to screen
                      // coordinates.
                      EXPECT_GE(box.getMinX(), screen.getMinX() - 0.5f) << part->getName();
                      EXPECT_LE(box.getMaxX(), screen.getMaxX() + 0.5f) << part->getName();
                      EXPECT_GE(box.getMinY(), screen.getMinY() - 0.5f) << part->getName();
                      EXPECT_LE(box.getMaxY(), screen.getMaxY() + 0.5f) << part->getName();
                  }
                  const Rect bg = testsupport::onScreen(*shop()->getChildByName("bg"));
                  const Rect title = testsupport::onScreen(*shop()->getChildByName("title"));
                  // Measures from the background's top to the title's centre as a fraction of the
                  // background's height. For a background 400 tall with the title centre 40 below
                  // its top, that is 0.1.
                  titleDepths.push_back((bg.getMaxY() - (title.getMinY() + title.getMaxY()) / 2) /
                                        bg.size.height);
              }}}));
    }
    ASSERT_EQ(titleDepths.size(), 2u);
    // The two shapes may differ by at most 0.005 of the background's height.
    EXPECT_NEAR(titleDepths[0], titleDepths[1], 0.005f) << "the title moves with the ribbon it is written on";
}

TEST_F(ItemShopTest, ACardLayoutWhoseRootIsNoMenuItemStops) {
    // A card root of type node ends the run with this message once the shop is opened at frame 2.
    replaceAsset("ini/itemshop/item.xml", "<item type=\"node\"/>");
    EXPECT_DEATH(play(3, {{2, [this] { open(); }}}), "a card's root must be a menu item");
}

TEST_F(ItemShopTest, PicturesOfTheShopWithACardTurned) {
    struct Case {
        const char* golden;
        // A background this picture's width in place of the shipped one.
        const char* background;
    };
    // The second picture replaces the background with dialog.png, so it shows the cards at that
    // width.
    for (const Case c :
         {Case{"itemshop_open", nullptr}, Case{"itemshop_wide_cards", "images/ui/dialog.png"}}) {
        SCOPED_TRACE(c.golden);
        if (c.background)
            replaceAsset("ini/itemshop/itemshop.xml", std::string("<itemshop><children><node type=\"sprite\" "
                                                                  "name=\"bg\" image=\"") +
                                                          c.background + "\"/></children></itemshop>");
        ASSERT_TRUE(
            play(kOpened + 3, {{kOpen, [this] { open(); }},
                               {kOpened, [&] { tap(card("bonusitem_ice", "conteiner/menu_info/info")); }}}));
        // Compares the last frame, taken after the ice card has turned, with the named golden
        // picture.
        EXPECT_TRUE(lastFrameMatches(c.golden));
    }
}

}  // namespace
}  // namespace engine
