#include "ports/RealPorts.h"

#include <gtest/gtest.h>

namespace zentavio {
namespace {

// Only the refusal is tested: a test never touches the machine's ports.
TEST(RealPorts, OpeningWithoutPermissionSaysWhy)
{
    std::string error = "stale";
    std::unique_ptr<PortIo> ports = RealPorts::open(error);
    if (ports)
        GTEST_SKIP() << "this process may reach the ports; the refusal cannot be seen here";
    EXPECT_NE(error.find("0x300-0x307"), std::string::npos) << error;
    EXPECT_NE(error.find("root"), std::string::npos) << error;
}

} // namespace
} // namespace zentavio
