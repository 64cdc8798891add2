/*
 * Tests which config and cache folders are found under chosen values of HOME and the XDG
 * variables. The tests hold ScopedVariable objects, which change the process environment and put
 * it back on leaving the scope, so one test does not disturb the next. The parameterised test
 * gives both XDG variables the same value and compares both folders.
 */
#include "system/XdgFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Sets (or unsets) an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied, since the pointer from getenv may no longer hold after the
        // setenv below. If the variable was unset, old_ stays empty and the destructor unsets it
        // again, which keeps unset apart from set but empty.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the literals passed here do.
    const char* name_;
    std::optional<std::string> old_;
};

struct XdgCase {
    const char* name;
    std::optional<std::string> variable;
    std::string expectedConfig;
    std::string expectedCache;
};

void PrintTo(const XdgCase& c, std::ostream* os) { *os << c.name; }

class XdgFolders : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolders, FollowTheVariablesElseTheHomeFolder)
{
    const XdgCase& c = GetParam();
    ScopedVariable home("HOME", "/home/someone");
    ScopedVariable config("XDG_CONFIG_HOME", c.variable);
    ScopedVariable cache("XDG_CACHE_HOME", c.variable);
    EXPECT_EQ(sys::XdgConfigHome(), c.expectedConfig);
    EXPECT_EQ(sys::XdgCacheHome(), c.expectedCache);
}

// An empty or relative value counts as unset, and trailing slashes are cut: /srv/x// gives /srv/x.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgFolders,
    ::testing::Values(XdgCase{"Unset", std::nullopt, "/home/someone/.config", "/home/someone/.cache"},
                      XdgCase{"Empty", "", "/home/someone/.config", "/home/someone/.cache"},
                      XdgCase{"Relative", "rel/dir", "/home/someone/.config", "/home/someone/.cache"},
                      XdgCase{"Absolute", "/srv/x", "/srv/x", "/srv/x"},
                      XdgCase{"TrailingSlashes", "/srv/x//", "/srv/x", "/srv/x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XdgFoldersWithoutHome, FallBackToTheUserDatabase)
{
    ScopedVariable home("HOME", std::nullopt);
    ScopedVariable cache("XDG_CACHE_HOME", std::nullopt);
    const std::string folder = sys::XdgCacheHome();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    // Only the ending is compared, since the home folder depends on the account that runs the
    // test.
    EXPECT_EQ(folder.substr(folder.size() - 7), "/.cache");
}

} // namespace
