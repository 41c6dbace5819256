// The session-bus name that makes one program per data directory, on a bus of the test's own.
#include "platform/InstanceBus.h"
#include "tests/search/PrivateBus.h"
#include "tests/support/TestSupport.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <unistd.h>

namespace {

// Points this process's session bus at a private one for the test's lifetime.
class BusFixture : public ::testing::Test
{
protected:
    // Starts a private dbus-daemon in the test's directory and points the session-bus address at
    // it. An empty address means no daemon could start, and the test is skipped rather than
    // failed.
    void SetUp() override
    {
        m_bus = std::make_unique<PrivateBus>(m_dir.path(), EnvironmentWith({}), false);
        if (m_bus->address().empty())
            GTEST_SKIP() << "dbus-daemon cannot be started";
        setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().utf8_str(), 1);
    }
    // Clears the address so that no later test reaches this fixture's bus.
    void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    // Runs the main loop (where requests are served) until the call made on another thread
    // has its answer.
    static InstanceBus::SendResult sendWhileServing(InstanceBus& client, const InstanceRequest& request)
    {
        // Send blocks until the owner answers, and the owner serves on this thread's main loop.
        // Calling Send here would therefore wait on itself, so it runs on another thread.
        std::future<InstanceBus::SendResult> answer = std::async(std::launch::async, [&] {
            wxString error;
            return client.Send(request, &error);
        });
        // The loop polls without blocking for up to 20 seconds. After that, answer.get() waits for
        // Send to return on its own.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
               && std::chrono::steady_clock::now() < end)
            g_main_context_iteration(nullptr, FALSE);
        return answer.get();
    }

    // Declared before m_bus, so the bus is destroyed before its directory is removed.
    TempDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
};

TEST(InstanceBusName, OneNamePerDataDirectoryHoweverItIsWritten)
{
    TempDir tmp;
    ASSERT_TRUE(wxFileName::Mkdir(tmp.file("data")));
    ASSERT_TRUE(wxFileName::Mkdir(tmp.file("other")));
    // The link points at "data", so the name must follow the link to the real directory.
    ASSERT_EQ(symlink(tmp.file("data").fn_str(), tmp.file("link").fn_str()), 0);
    const wxString name = InstanceBus::BusName(tmp.file("data"));
    // The name must be a well-known name, not a unique ":"-style connection name, to be ownable.
    EXPECT_TRUE(g_dbus_is_name(name.utf8_str())) << name.utf8_string();
    EXPECT_FALSE(g_dbus_is_unique_name(name.utf8_str()));
    EXPECT_TRUE(name.StartsWith("io.github.kestrelmoor.Kestrelmoor."));
    // A trailing slash, a symlink and a ".." step all lead to the same directory, so all must give
    // the same name.
    EXPECT_EQ(InstanceBus::BusName(tmp.file("data/")), name);
    EXPECT_EQ(InstanceBus::BusName(tmp.file("link")), name);
    EXPECT_EQ(InstanceBus::BusName(tmp.file("other/../data")), name);
    EXPECT_NE(InstanceBus::BusName(tmp.file("other")), name);
    // A directory that does not exist yet (the very first start) has a name too.
    EXPECT_TRUE(g_dbus_is_name(InstanceBus::BusName(tmp.file("new dir ✓")).utf8_str()));
}

TEST_F(BusFixture, TheFirstOwnsTheNameAndLaterStartsHandTheirRequestToIt)
{
    const wxString data = m_dir.file("data");
    // Held through unique_ptr so that the test can destroy the first instance partway through.
    auto first = std::make_unique<InstanceBus>(data);
    ASSERT_TRUE(first->IsConnected());
    InstanceBus second(data);
    wxString error;
    // No one owns the name yet, so the send reports NoInstance rather than Failed.
    EXPECT_EQ(second.Send({{"--", "3"}, {}}, &error), InstanceBus::SendResult::NoInstance) << error.utf8_string();

    std::vector<InstanceRequest> received;
    ASSERT_EQ(first->Own([&](const InstanceRequest& r) { received.push_back(r); }, &error),
              InstanceBus::OwnResult::Owned)
        << error.utf8_string();
    // The name is already held, so the second gets Taken and its handler must never run.
    EXPECT_EQ(second.Own([](const InstanceRequest&) { ADD_FAILURE() << "the second got a request"; }, &error),
              InstanceBus::OwnResult::Taken);

    // A space and a non-ASCII character in the path, plus options, check that everything survives
    // the bus unchanged.
    const InstanceRequest request{{"--", "3", "/tmp/a b ✓.txt"}, {{"copy", "1"}, {"startup-id", "x_TIME42"}}};
    EXPECT_EQ(sendWhileServing(second, request), InstanceBus::SendResult::Delivered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].arguments, request.arguments);
    EXPECT_EQ(received[0].options, request.options);

    // Another data directory is another program.
    InstanceBus elsewhere(m_dir.file("elsewhere"));
    EXPECT_EQ(elsewhere.Send(request, &error), InstanceBus::SendResult::NoInstance);

    // The name goes with the program that held it.
    first.reset();
    // Destroying the first released the name, so a new instance finds no owner and can take it.
    InstanceBus third(data);
    EXPECT_EQ(third.Send(request, &error), InstanceBus::SendResult::NoInstance);
    EXPECT_EQ(third.Own([](const InstanceRequest&) {}, &error), InstanceBus::OwnResult::Owned);
}

TEST(InstanceBusWithoutBus, NothingIsConnectedAndNothingIsSent)
{
    // No bus listens at this address, so the constructor cannot connect, and Send and Own both
    // report Failed.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    InstanceBus bus("/tmp");
    EXPECT_FALSE(bus.IsConnected());
    wxString error;
    EXPECT_EQ(bus.Send({{}, {}}, &error), InstanceBus::SendResult::Failed);
    EXPECT_EQ(bus.Own([](const InstanceRequest&) {}, &error), InstanceBus::OwnResult::Failed);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
