/*
 * Checks that preferences written as text by MirrorText come back from ReadMirror with the same
 * values and types, and that a damaged text gives no values at all.
 */
#include "platform/web/save_mirror.h"

#include <gtest/gtest.h>

namespace {
using platform::PreferenceStore;

TEST(SaveMirror, EveryValueComesBackWithItsType) {
    const PreferenceStore::Values values{{"Money", std::string("1234.5")},
                                         {"Music", 0.0f},
                                         {"SFX", -80.0f},
                                         {"KitckensManagerIndex", 3},
                                         {"Odd", 0.1f},
                                         {"Quote", std::string("\"{}\n\u00e9")},
                                         {"Lowest", std::numeric_limits<int>::min()}};
    const auto back = platform::web::ReadMirror(platform::web::MirrorText(values));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, values);
    // An empty store is a valid copy: it comes back as an empty set of values, not as a failed
    // read.
    EXPECT_EQ(platform::web::ReadMirror(platform::web::MirrorText({})), PreferenceStore::Values{});
}

TEST(SaveMirror, ACopyThatIsNotWholeIsLeftUnused) {
    // Besides broken syntax, the list holds a bare value without its type key, a string key with a
    // number, a fraction and an oversized number for an int, a number too large for a float, two
    // types at once, an unknown type and text after the end.
    const char* broken[] = {"", "{", "[]", "{\"Money\":\"12\"}", "{\"Money\":{\"s\":12}}", "{\"A\":{\"i\":1.5}}",
                            "{\"A\":{\"i\":99999999999}}", "{\"A\":{\"f\":1e300}}", "{\"A\":{\"s\":\"x\",\"i\":1}}",
                            "{\"A\":{\"x\":1}}", "{\"Money\":{\"s\":\"1\"}} trailing"};
    for (const char* text : broken) EXPECT_FALSE(platform::web::ReadMirror(text).has_value()) << text;
}

}  // namespace
