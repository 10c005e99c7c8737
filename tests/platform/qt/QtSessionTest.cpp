/*
 * Puts a pair of windows through endSession() for each mix of answers, then checks its result, the
 * values each window recorded and whether the windows still exist.
 */
#include <gtest/gtest.h>

#include "DemoWindow.h"
#include "TestResources.h"
#include "platform/user/Host.h"
#include "platform/qt/Session.h"

namespace zentavio::platform {
namespace {

TEST(QtSessionTest, SessionEndsOnlyWhenEveryWindowAgrees)
{
    struct Case {
        bool firstAgrees;
        bool secondAgrees;
        bool ends;
        // Expected contents of endSessions: 1 when the session ends, 0 when it does not, empty for
        // a window that was never reached.
        std::vector<std::uintptr_t> firstGets;
        std::vector<std::uintptr_t> secondGets;
    };
    // In the second row the first window agrees yet still records 0, because the second one
    // refuses.
    const Case cases[] = {
        {true, true, true, {1}, {1}},
        {true, false, false, {0}, {0}},
        // A window that refuses spares the others the question.
        {false, true, false, {0}, {}},
    };
    ScopedTestResources resources;
    for (const Case& c : cases) {
        DemoWindow first;
        DemoWindow second;
        ASSERT_TRUE(first.create());
        ASSERT_TRUE(second.create());
        first.allowClose = c.firstAgrees;
        second.allowClose = c.secondAgrees;
        EXPECT_EQ(endSession({&first, &second}), c.ends);
        EXPECT_EQ(first.endSessions, c.firstGets);
        EXPECT_EQ(second.endSessions, c.secondGets);
        // Windows are destroyed when the session ends, and only then.
        EXPECT_EQ(first.created(), !c.ends);
        EXPECT_EQ(second.created(), !c.ends);
        // After the case that ends the session, both windows are already gone when destroy() is
        // called here.
        first.destroy();
        second.destroy();
        takeMessages(first);
        host().processEvents(0);
    }
}

} // namespace
} // namespace zentavio::platform
