#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/frame_pacer.h"

using platform::FrameBeat;

namespace {
constexpr double kRefresh = 1.0 / 60;

// A second of a self-paced window's loop in made-up time, in the order the desktop loop takes its steps:
// a frame starts, takes `drawing(i)` seconds to draw, waits for its beat and is shown (or shows nothing);
// then the next one starts, or waits for its start, which an event (a report every `reportEvery` seconds,
// none when 0) ends early. The times frames were shown at.
template <class Drawing, class Shows>
std::vector<double> Paced(Drawing drawing, Shows shows, double reportEvery, double seconds = 1) {
    FrameBeat beat(kRefresh);
    std::vector<double> shown;
    double t = 0;
    for (int i = 0; t < seconds; ++i) {
        t += drawing(i);
        const double at = beat.ShowAt(t);
        t = at;
        const bool something = shows(i);
        if (something) shown.push_back(at);
        beat.Shown(at, something, false);
        const double start = beat.NextStart();
        if (start <= t) continue;
        const double report = reportEvery > 0 ? (std::floor(t / reportEvery) + 1) * reportEvery : start;
        if (report < start) {
            beat.Woken();
            t = report;
        } else {
            t = start;
        }
    }
    return shown;
}

double Shortest(const std::vector<double>& times) {
    double shortest = 1e9;
    for (size_t i = 1; i < times.size(); ++i) shortest = std::min(shortest, times[i] - times[i - 1]);
    return shortest;
}
double Longest(const std::vector<double>& times) {
    double longest = 0;
    for (size_t i = 1; i < times.size(); ++i) longest = std::max(longest, times[i] - times[i - 1]);
    return longest;
}
}  // namespace

// Frames that each show something come a refresh apart, evenly, however long each took to draw within a
// refresh and however often the mouse reports; one that takes longer than a refresh is shown when it is
// done, and the beat goes on from there.
TEST(FrameBeat, FramesThatShowSomethingComeEvenlyOnceARefreshWhateverTheMouseDoes) {
    struct Case {
        const char* what;
        double reportEvery;
        double cheap, dear;  // seconds to draw the even frames and the odd ones
    };
    for (const Case& c : {Case{"no mouse, frames of 1 ms", 0, 0.001, 0.001}, Case{"125 Hz mouse, 2 and 12 ms", 1.0 / 125, 0.002, 0.012},
                          Case{"1000 Hz mouse, 1 and 16 ms", 1.0 / 1000, 0.001, 0.016}, Case{"1000 Hz mouse, 0 ms", 1.0 / 1000, 0, 0}}) {
        SCOPED_TRACE(c.what);
        const std::vector<double> shown = Paced([&](int i) { return i % 2 ? c.dear : c.cheap; }, [](int) { return true; }, c.reportEvery);
        EXPECT_NEAR(double(shown.size()), 60, 1);
        EXPECT_NEAR(Shortest(shown), kRefresh, 1e-9);
        EXPECT_NEAR(Longest(shown), kRefresh, 1e-9);
    }
    const std::vector<double> late = Paced([](int i) { return i == 10 ? 0.040 : 0.002; }, [](int) { return true; }, 1.0 / 125);
    EXPECT_NEAR(Longest(late), 0.040, 1e-9);  // started as the one before it was shown, shown once drawn
    EXPECT_NEAR(Shortest(late), kRefresh, 1e-9);
}

// While frames change nothing they come further and further apart; a report of the mouse then brings the
// next frame at once, but never sooner than a refresh after the last one shown.
TEST(FrameBeat, QuietFramesSlowDownAndAReportBringsTheNextAtOnceButNotBeforeItsBeat) {
    const std::vector<double> quiet = Paced([](int) { return 0.001; }, [](int i) { return i == 0 || i == 40; }, 0, 6);
    ASSERT_EQ(quiet.size(), 2u);
    EXPECT_GT(quiet[1] - quiet[0], 40 * kRefresh);  // the quiet frames in between waited longer and longer

    // Frames that show something every second one, a report every 5 ms in between.
    const std::vector<double> reported = Paced([](int) { return 0.001; }, [](int i) { return i % 2 == 0; }, 0.005);
    EXPECT_GE(Shortest(reported), 2 * kRefresh - 1e-9);
    EXPECT_LE(Longest(reported), 2 * kRefresh + 0.005 + 1e-9);
}
