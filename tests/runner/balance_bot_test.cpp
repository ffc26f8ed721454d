/*
 * Lets BalanceBot play a headless game to the golden pizza offer and then checks the milestones it
 * noted: their order, their times and the money at the end.
 */
#include "runner/balance_bot.h"

#include <gtest/gtest.h>

#include "runner/headless_runner.h"

using namespace pizzeria;

// The balance curve: a greedy player reaches the golden pizza offer within two game days, through every floor.
TEST(BalanceBotTest, ReachesTheGoldenPizzaOfferThroughEveryMilestone) {
    HeadlessRunner::Options o;
    // Game time passes in steps of a tenth of a second; with a limit of 172,800 seconds that is at
    // most about 1.7 million frames.
    o.frameLength = 0.1f;
    HeadlessRunner runner(o);
    BalanceBot bot(runner);
    BalanceBot::Options bo;
    bo.maxGameSeconds = 48 * 3600;
    ASSERT_TRUE(bot.Play(bo));
    std::vector<std::string> order;
    double last = 0;
    for (const auto& m : bot.milestones()) {
        order.push_back(m.what);
        // Equal times are allowed, since two milestones may be reached in the same frame.
        EXPECT_GE(m.gameSeconds, last) << m.what;
        last = m.gameSeconds;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first manager hired", "offline earnings unlocked", "floor 1 bought",
                                               "floor 2 bought", "floor 3 bought", "floor 4 bought", "floor 5 bought",
                                               "floor 6 bought", "golden pizza offered"}));
    EXPECT_GE(bot.milestones().back().money, 5e10);
    EXPECT_NE(bot.ReportTable().find("| golden pizza offered |"), std::string::npos);
}
