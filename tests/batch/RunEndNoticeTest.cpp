/*
 * Checks the notice that tells of a finished run, first as text, then as a message on D-Bus. The
 * text cases call RunEndNotice directly. The bus tests start a private dbus-daemon once for the
 * suite, make it the session bus of this process, and let a fake service record what
 * NotifyRunEnded sends. The fake lives in the test's own thread, so its calls arrive only while
 * events are processed. The last test sends over a connection that never opened.
 */
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "batch/RunEndNotice.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "toolkit/DesktopNotification.h"

namespace {

using namespace std::chrono_literals;

struct NoticeCase {
    const char* name;
    TRunSummary run;
    std::optional<QString> body; // none: no notice
};

// GoogleTest finds this by argument lookup and shows the case's name in its messages instead of a
// dump of the bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class RunEndNoticeText : public testing::TestWithParam<NoticeCase> {};

TEST_P(RunEndNoticeText, TellsALongRunThatEndedUnwatched)
{
    const NoticeCase& c = GetParam();
    const std::optional<TRunEndNotice> notice = RunEndNotice(c.run);
    // Has to be an ASSERT: past it, a notice implies an expected body, so `*c.body` below is never
    // read from an empty optional.
    ASSERT_EQ(notice.has_value(), c.body.has_value());
    if (notice) {
        EXPECT_EQ(notice->summary, "Tavelune : traitement terminé");
        EXPECT_EQ(notice->body, *c.body);
    }
}

// A run is given as duration, watched or not, images, failures. The limit is exclusive: 10 s gives
// no notice, 10 s + 1 ms gives one, with the time cut down to "10 s". From an hour on the seconds
// are dropped: 3725 s is 1 h 2 min 5 s and reads "1 h 02 min".
INSTANTIATE_TEST_SUITE_P(
    Cases, RunEndNoticeText,
    testing::Values(
        NoticeCase{"Short", {5s, false, 12, 0}, std::nullopt},
        NoticeCase{"TenSecondsIsShort", {10s, false, 12, 0}, std::nullopt},
        NoticeCase{"Watched", {300s, true, 12, 0}, std::nullopt},
        NoticeCase{"JustLongerThanTenSeconds", {10s + 1ms, false, 3, 0}, "3 image(s) traitée(s) en 10 s, sans échec."},
        NoticeCase{
            "WithFailures", {125s, false, 40, 3}, "40 image(s) traitée(s) en 2 min 05 s ; 3 conversion(s) ont échoué."},
        NoticeCase{
            "Hours", {3725s, false, 9000, 1}, "9000 image(s) traitée(s) en 1 h 02 min ; 1 conversion(s) ont échoué."}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// Stands in for the desktop's notification service and records each call.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    std::vector<Call> calls;

public slots:
    // Qt derives the D-Bus signature from these parameter types, so changing one would keep the
    // caller's message from reaching the slot. The id returned is the count after the push, so the
    // first is 1 and none is 0.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        calls.push_back({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return uint(calls.size());
    }
};

// A session bus of the tests' own, with no services to start on demand;
// the program's session bus is this one.
class PrivateSessionBus : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new testing_support::TempFolder;
        const std::string config = *folder / "bus.conf";
        // Every message may be sent and received (the lone eavesdrop rule is
        // what lets replies through), every name owned.
        testing_support::WriteText(config,
                                   "<busconfig><type>session</type><listen>unix:dir=" + folder->path() +
                                       "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        daemon = new QProcess;
        daemon->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + QString::fromStdString(config), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        // The address may come in pieces, so this waits for a whole line. It gives up when 30 s
        // pass without output or the daemon ends; `address` is then empty and SetUp fails the
        // test.
        while (daemon->waitForReadyRead(30000) && !daemon->canReadLine()) {}
        address = QString::fromUtf8(daemon->readLine()).trimmed();
        // Has to happen before the first call of QDBusConnection::sessionBus() in this process,
        // because Qt opens that connection once and keeps it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    static void TearDownTestSuite()
    {
        // --nofork kept the daemon as our direct child, so this ends the bus itself. The folder
        // goes last, since it holds the bus's socket.
        daemon->kill();
        daemon->waitForFinished();
        delete daemon;
        delete folder;
    }

    void SetUp() override
    {
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon gave no address";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    // Once the bus has answered a call made after the notice, the notice
    // has been delivered, if it was to be.
    static void WaitForTheBus()
    {
        (void)QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.example.None"));
        QCoreApplication::processEvents();
    }

    static inline testing_support::TempFolder* folder = nullptr;
    static inline QProcess* daemon = nullptr;
    static inline QString address;
};

// The fake service on a connection of its own, for one test.
class RegisteredService {
public:
    explicit RegisteredService(const QString& address)
        : connection_(QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications")))
    {
        // The object comes before the name, so that whoever sees the name finds an object behind
        // it. `registered` is true only if both steps succeeded.
        registered = connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                                QDBusConnection::ExportAllSlots) &&
            connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~RegisteredService()
    {
        // Gives the name back, so that a later test in this process can count on a bus without a
        // notification service.
        connection_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    FakeNotifications service;
    bool registered = false;

private:
    QDBusConnection connection_;
};

TEST_F(PrivateSessionBus, ALongUnwatchedRunReachesTheNotificationService)
{
    RegisteredService fake(address);
    ASSERT_TRUE(fake.registered);
    const std::vector<FakeNotifications::Call>& calls = fake.service.calls;

    NotifyRunEnded({42s, false, 12, 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.empty(); }, 30000));
    // A copy, because `calls` refers to the live vector, and the next call recorded may move its
    // elements.
    const FakeNotifications::Call call = calls[0];
    EXPECT_EQ(call.appName, "Tavelune");
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, "tavelune");
    EXPECT_EQ(call.summary, "Tavelune : traitement terminé");
    EXPECT_EQ(call.body, "12 image(s) traitée(s) en 42 s ; 2 conversion(s) ont échoué.");
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), "tavelune");
    EXPECT_EQ(call.timeout, -1);

    // A short run, or one watched to its end, sends nothing: a notice sent
    // after them on the same connection arrives right after the first.
    NotifyRunEnded({3s, false, 12, 0});
    NotifyRunEnded({60s, true, 12, 0});
    tk::SendDesktopNotification({"Tavelune", "", "", "after", ""});
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() >= 2; }, 30000));
    // Had either of the two runs sent a notice, it would stand here with the Tavelune title, ahead
    // of "after".
    EXPECT_EQ(calls[1].summary, "after");
}

// Without a service the notice goes nowhere: the call returns at once,
// with no answer awaited and nothing reported.
TEST_F(PrivateSessionBus, NoNotificationServiceIsNoError)
{
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications")));
    NotifyRunEnded({42s, false, 1, 0});
    WaitForTheBus();
    EXPECT_TRUE(QDBusConnection::sessionBus().isConnected());
}

TEST(DesktopNotification, NoBusSendsNothing)
{
    // The connection is handed over explicitly, so this test needs neither the private bus nor the
    // environment variable.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
    EXPECT_FALSE(tk::SendDesktopNotification({"Tavelune", "tavelune", "tavelune", "s", "b"}, none));
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

} // namespace

#include "RunEndNoticeTest.moc"
