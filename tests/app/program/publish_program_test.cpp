// The built program publishing to a Mosquitto broker of the test's own, as a user runs it:
// what arrives at a subscriber, set against the CSV log the same run writes. CTest names the
// program in $KV27500.
#include "publish/mqtt_url.h"
#include "tests/publish/broker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kv::test::Broker;
using kv::test::Subscriber;

bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    for (int i = 0; i < ms / 10; ++i) {
        if (done())
            return true;
        QThread::msleep(10);
    }
    return done();
}

// Readings, a silence of about a second and a half, readings with an overload among them;
// then the script ends and the meter falls silent for good.
constexpr const char* kScript = "240 136 01234\n"
                                "240 136 02000\n"
                                "silent\nsilent\nsilent\nsilent\nsilent\nsilent\nsilent\nsilent\n"
                                "silent\nsilent\nsilent\nsilent\nsilent\nsilent\nsilent\n"
                                "224 136 04700\n"
                                "160 152 5?000\n"
                                "240 136 00500\n";

// Every core of the machine busy while it lives: child shells that only spin.
class BusyCores {
public:
    BusyCores() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid > 0)
                children_.push_back(pid);
        }
    }
    ~BusyCores() {
        for (const pid_t pid : children_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<pid_t> children_;
};

class PublishingProgram : public ::testing::Test {
protected:
    PublishingProgram() {
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "KV_MQTT_PASSWORD"})
            env.remove(v);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANGUAGE", "en");
        env.insert("TZ", "Europe/Berlin");
        QDir(dir.path()).mkpath("tmp");
        env.insert("TMPDIR", dir.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        QFile script(dir.filePath("script.txt"));
        script.open(QIODevice::WriteOnly);
        script.write(kScript);
    }

    QString url(int port, const QString& prefix, const QString& user = {}) const {
        return "mqtt://" + (user.isEmpty() ? QString() : user + "@") +
               "127.0.0.1:" + QString::number(port) + "/" + prefix;
    }
    void start(QProcess& p, const QStringList& args) {
        p.setProcessEnvironment(env);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted());
    }
    // The exit status (-1 for a crash or a hang); stdout and stderr land in out and err.
    int finish(QProcess& p, bool terminate = false) {
        if (terminate)
            p.terminate();
        const bool done = p.waitForFinished(60000);
        p.kill();
        out = QString::fromLocal8Bit(p.readAllStandardOutput());
        err = QString::fromLocal8Bit(p.readAllStandardError());
        return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    int run(const QStringList& args) {
        QProcess p;
        start(p, args);
        return finish(p);
    }

    // The JSON each line of a CSV log must arrive as, field by field as the log has it.
    std::vector<std::string> expectedFromLog(const QString& path) const {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        std::vector<std::string> out;
        f.readLine(); // the header
        while (!f.atEnd()) {
            const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(',');
            if (c.size() != 7)
                continue;
            auto orNull = [](const QString& s) { return s.isEmpty() ? QString("null") : s; };
            out.push_back(
                QString(
                    R"({"time":"%1","value":%2,"unit":"%3","status":"%4","function":%5,"range":%6})")
                    .arg(c[0], orNull(c[2]), c[3], c[4], orNull(c[5]), orNull(c[6]))
                    .toStdString());
        }
        return out;
    }

    // The broker goes away for `downMs` and comes back while a run of `durationS` seconds
    // publishes, with every core kept busy from just before the outage to the run's end when
    // `busy`: every line of the log arrives, in order (QoS 1 may repeat one of the last few
    // from before the outage), and meanwhile the polls went on at the pace of a run that
    // publishes nothing.
    void restartBroker(int downMs, double durationS, bool busy) {
        Broker broker;
        Subscriber sub(broker.port(), "bench/restart/#", "sub-restart");
        ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
        const QString log = dir.filePath("restart.csv"), alone = dir.filePath("alone.csv");
        QProcess publishing, reference;
        const QString duration = QString::number(durationS);
        start(publishing, {"--no-window", "--simulate", "--log", log, "--duration", duration,
                           "--mqtt", url(broker.port(), "bench/restart")});
        start(reference, {"--no-window", "--simulate", "--log", alone, "--duration", duration});
        ASSERT_TRUE(waitFor([&] { return sub.live("bench/restart/reading").size() >= 5; }));
        QThread::msleep(1000);
        std::optional<BusyCores> load;
        if (busy)
            load.emplace();
        broker.stop();
        const qint64 downAt = QDateTime::currentMSecsSinceEpoch();
        QThread::msleep(static_cast<unsigned long>(downMs));
        const qint64 upAt = QDateTime::currentMSecsSinceEpoch();
        broker.start();
        EXPECT_EQ(finish(publishing), 0) << err.toStdString();
        load.reset();
        EXPECT_TRUE(err.contains(QRegularExpression("MQTT: 127.0.0.1 unreachable since "
                                                    "[0-9:]{8}, [0-9,]+ readings waiting\n")))
            << err.toStdString();
        // Loaded, the way back may only be found as the run ends, with no more to tell.
        if (!busy) {
            EXPECT_EQ(err.count("MQTT: publishing to 127.0.0.1 as bench/restart\n"), 2)
                << err.toStdString();
        }
        EXPECT_EQ(finish(reference), 0) << err.toStdString();

        const std::vector<std::string> expected = expectedFromLog(log);
        ASSERT_TRUE(waitFor([&] {
            const auto got = sub.live("bench/restart/reading");
            return !got.empty() && got.back() == expected.back();
        })) << sub.live("bench/restart/reading").size()
            << " of " << expected.size();
        std::map<std::string, int> index;
        for (std::size_t i = 0; i < expected.size(); ++i)
            index[expected[i]] = static_cast<int>(i);
        int next = 0, repeats = 0;
        for (const std::string& m : sub.live("bench/restart/reading")) {
            ASSERT_TRUE(index.count(m)) << "not in the log: " << m;
            const int i = index[m];
            if (i == next)
                ++next;
            else if (i < next && i >= next - 40)
                ++repeats;
            else
                FAIL() << "line " << i << " arrived after line " << next - 1;
        }
        EXPECT_EQ(next, static_cast<int>(expected.size()));
        EXPECT_LE(repeats, 40);

        // The same readings per second, over the whole run and while the broker was away.
        const std::vector<std::string> without = expectedFromLog(alone);
        EXPECT_GT(expected.size(), without.size() * 8 / 10)
            << expected.size() << " against " << without.size();
        int duringOutage = 0;
        for (const std::string& line : expected) {
            const qint64 t =
                QDateTime::fromString(QString::fromStdString(line.substr(9, 29)), Qt::ISODateWithMs)
                    .toMSecsSinceEpoch();
            duringOutage += t >= downAt && t < upAt;
        }
        const double perSecond = static_cast<double>(without.size()) / durationS;
        EXPECT_GT(duringOutage, perSecond * downMs / 1000.0 * 0.7)
            << duringOutage << " at " << perSecond << "/s";
    }

    const QString program = qEnvironmentVariable("KV27500");
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out, err;
};

TEST_F(PublishingProgram, EveryReadingArrivesOnceInOrderAsTheLogHasItAndTheStateFollows) {
    Broker broker;
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "with the window" : "without a window");
        const QString prefix = window ? "bench/window" : "bench/headless";
        const QString log = dir.filePath(prefix.section('/', 1) + ".csv");
        Subscriber sub(broker.port(), prefix.toStdString() + "/#",
                       "sub-" + prefix.section('/', 1).toStdString());
        ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
        QStringList args = {"--simulate", dir.filePath("script.txt"), "--log", log,
                            "--mqtt",     url(broker.port(), prefix)};
        args << (window ? QStringList{"--autostart"} : QStringList{"--no-window"});
        QProcess p;
        start(p, args);
        const std::string state = prefix.toStdString() + "/state";
        // The script's end: the second silence.
        ASSERT_TRUE(waitFor([&] {
            const auto states = sub.live(state);
            return std::count(states.begin(), states.end(), "silent") == 2;
        })) << ::testing::PrintToString(sub.live(state));
        // The window ends on SIGTERM as killed by it; the logger as at its limits.
        ASSERT_EQ(finish(p, true), window ? 128 + SIGTERM : 0) << err.toStdString();
        ASSERT_TRUE(waitFor([&] { return sub.live(state).size() == 8; }));
        EXPECT_EQ(sub.live(state),
                  (std::vector<std::string>{"online", "silent", "online", "overload", "online",
                                            "silent", "stopped", "offline"}));

        const std::vector<std::string> expected = expectedFromLog(log);
        ASSERT_EQ(expected.size(), 7u); // four readings, an overload and two gaps
        EXPECT_EQ(sub.live(prefix.toStdString() + "/reading"), expected);
        // The fields come from the script, not only from the log.
        EXPECT_NE(expected[0].find(R"("value":1.234,"unit":"V-DC","status":"ok","function":240,)"
                                   R"("range":136})"),
                  std::string::npos)
            << expected[0];
        EXPECT_NE(expected[0].find("+01:00\""), std::string::npos) << expected[0];
        EXPECT_NE(expected[4].find(R"("value":null,"unit":"Hz","status":"overload")"),
                  std::string::npos)
            << expected[4];
        // What a dashboard that subscribes now is shown at once.
        Subscriber later(broker.port(), prefix.toStdString() + "/#",
                         "later-" + prefix.section('/', 1).toStdString());
        ASSERT_TRUE(waitFor([&] { return later.all().size() >= 2; }));
        std::map<std::string, std::string> retained;
        for (const kv::test::Message& m : later.all())
            if (m.retained)
                retained[m.topic] = m.payload;
        EXPECT_EQ(retained[state], "offline");
        EXPECT_EQ(retained[prefix.toStdString() + "/last"], expected.back());
        EXPECT_TRUE(err.contains("MQTT: publishing to 127.0.0.1 as " + prefix) || window)
            << err.toStdString();
    }
}

// Two simulated meters and their product: each channel under PREFIX/CHANNEL, its JSON naming
// it, the derived channel's readings among them.
TEST_F(PublishingProgram, SeveralChannelsPublishEachUnderItsNameAndSayWhichTheyAre) {
    Broker broker;
    Subscriber sub(broker.port(), "lab/#", "sub-lab");
    ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
    for (const auto& [name, reply] :
         {std::pair{"u.txt", "240 128 50000\n"}, std::pair{"i.txt", "168 128 20000\n"}}) {
        QFile script(dir.filePath(name));
        script.open(QIODevice::WriteOnly);
        for (int i = 0; i < 40; ++i)
            script.write(reply);
    }
    ASSERT_EQ(run({"--no-window", "--meter", "U=sim:" + dir.filePath("u.txt"), "--meter",
                   "I=sim:" + dir.filePath("i.txt"), "--derive", "P=U*I", "--readings", "20",
                   "--mqtt", url(broker.port(), "lab")}),
              0)
        << err.toStdString();
    for (const std::string channel : {"U", "I", "P"}) {
        SCOPED_TRACE(channel);
        ASSERT_TRUE(waitFor([&] { return !sub.live("lab/" + channel + "/reading").empty(); }));
        const std::vector<std::string> readings = sub.live("lab/" + channel + "/reading");
        EXPECT_NE(readings.back().find(",\"channel\":\"" + channel + "\"}"), std::string::npos)
            << readings.back();
        ASSERT_TRUE(waitFor([&] { return !sub.live("lab/" + channel + "/state").empty(); }));
        EXPECT_EQ(sub.live("lab/" + channel + "/state").front(), "online");
    }
    EXPECT_TRUE(sub.live("lab/reading").empty()) << "no topic of one channel";
    EXPECT_NE(sub.live("lab/P/reading").back().find(R"("unit":"W")"), std::string::npos)
        << sub.live("lab/P/reading").back();
}

// --note: the note's line opens the log, under a header that names its column, and the same
// note goes to the broker, its text escaped as JSON wants.
TEST_F(PublishingProgram, ANoteFromTheCommandLineReachesTheLogAndTheBroker) {
    Broker broker;
    Subscriber sub(broker.port(), "bench/#", "sub-note");
    ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
    const QString log = dir.filePath("noted.csv");
    const QString note = "load 2 A, \"cell 7\"\nfresh";
    ASSERT_EQ(run({"--no-window", "--simulate", "--readings", "5", "--log", log, "--note", note,
                   "--mqtt", url(broker.port(), "bench")}),
              0)
        << err.toStdString();
    ASSERT_TRUE(waitFor([&] { return !sub.live("bench/note").empty(); }));
    const std::string message = sub.live("bench/note").front();
    EXPECT_NE(message.find(R"("note":"load 2 A, \"cell 7\"\u000afresh")"), std::string::npos)
        << message;
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("time,elapsed_s,value,unit,status,function,range,note\n"))
        << text.toStdString();
    const QString firstRow = text.section('\n', 1, 2);
    EXPECT_TRUE(firstRow.endsWith(",note,,,\"load 2 A, \"\"cell 7\"\"\nfresh\""))
        << firstRow.toStdString();
    // The note's time, as the log writes it, is the message's.
    EXPECT_NE(message.find("\"time\":\"" + firstRow.section(',', 0, 0).toStdString() + "\""),
              std::string::npos)
        << message;
    EXPECT_EQ(text.count(",ok,"), 5);
}

TEST_F(PublishingProgram, AKilledProgramLeavesOffline) {
    Broker broker;
    Subscriber sub(broker.port(), "bench/killed/#");
    ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
    QProcess p;
    start(p, {"--no-window", "--simulate", "--mqtt", url(broker.port(), "bench/killed")});
    ASSERT_TRUE(waitFor([&] { return sub.live("bench/killed/reading").size() >= 3; }));
    p.kill();
    finish(p);
    ASSERT_TRUE(waitFor([&] {
        const auto states = sub.live("bench/killed/state");
        return !states.empty() && states.back() == "offline";
    })) << ::testing::PrintToString(sub.live("bench/killed/state"));
    EXPECT_EQ(sub.live("bench/killed/state").front(), "online");
}

TEST_F(PublishingProgram, ABrokerRestartLosesNothingAndHoldsUpNoPoll) {
    restartBroker(3000, 7, false);
}

// On a busy machine the broker takes longer to come back. Away for four seconds, it returns
// just after an attempt to reach it; the run ends a few seconds later, and what waited must
// not be left behind.
TEST_F(PublishingProgram, ABrokerRestartOnABusyMachineLosesNothingEither) {
    restartBroker(4000, 8.5, true);
}

TEST_F(PublishingProgram, TheRightPasswordPublishesAWrongOneIsRefusedAndNeitherIsShown) {
    kv::test::Folder folder;
    const std::string passwords = folder / "passwords";
    ASSERT_EQ(std::system(("mosquitto_passwd -c -b " + passwords + " meter Rt7-pass-word").c_str()),
              0);
    Broker broker("password_file " + passwords + "\n");
    Subscriber sub(broker.port(), "bench/#", "sub-pw", "meter", "Rt7-pass-word");
    ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));

    env.insert("KV_MQTT_PASSWORD", "Rt7-pass-word");
    EXPECT_EQ(run({"--no-window", "--simulate", "--duration", "1.5", "--mqtt",
                   url(broker.port(), "bench/right", "meter")}),
              0);
    EXPECT_TRUE(waitFor([&] { return sub.live("bench/right/reading").size() >= 5; }));
    EXPECT_TRUE(err.contains("MQTT: publishing to 127.0.0.1 as bench/right\n"))
        << err.toStdString();
    EXPECT_FALSE((out + err).contains("Rt7")) << err.toStdString();

    // The file's first line counts, and a file wins over the environment.
    QFile wrong(dir.filePath("wrong-password"));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("Wr0ng-secret\nRt7-pass-word\n");
    wrong.close();
    EXPECT_EQ(
        run({"--no-window", "--simulate", "--duration", "1.5", "--mqtt",
             url(broker.port(), "bench/wrong", "meter"), "--mqtt-password-file", wrong.fileName()}),
        0);
    EXPECT_TRUE(err.contains("kv27500: MQTT: the broker refused the connection: not authorised\n"))
        << err.toStdString();
    EXPECT_TRUE(sub.live("bench/wrong/reading").empty());
    EXPECT_FALSE((out + err).contains("Wr0ng") || (out + err).contains("Rt7")) << err.toStdString();
}

// mqtts:// trusts the system's store, or the certificate authorities SSL_CERT_FILE names.
TEST_F(PublishingProgram, TlsTrustsTheCertificateAuthorityTheEnvironmentNamesAndNoOther) {
    kv::test::Folder f;
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string quiet = " 2>/dev/null >/dev/null";
    ASSERT_EQ(std::system(("openssl req -x509" + key + " -days 2 -subj /CN=kv-ca -keyout " +
                           (f / "ca.key") + " -out " + (f / "ca.crt") + quiet)
                              .c_str()),
              0);
    std::ofstream(f / "san.ext") << "subjectAltName=IP:127.0.0.1\n";
    ASSERT_EQ(std::system(("openssl req" + key + " -subj /CN=broker -keyout " + (f / "b.key") +
                           " -out " + (f / "b.csr") + quiet + " && openssl x509 -req -in " +
                           (f / "b.csr") + " -CA " + (f / "ca.crt") + " -CAkey " + (f / "ca.key") +
                           " -CAcreateserial -days 2 -extfile " + (f / "san.ext") + " -out " +
                           (f / "b.crt") + quiet)
                              .c_str()),
              0);
    const int tlsPort = kv::test::freePort();
    Broker broker("listener " + std::to_string(tlsPort) + " 127.0.0.1\ncertfile " + (f / "b.crt") +
                  "\nkeyfile " + (f / "b.key") + "\n");
    ASSERT_TRUE(waitFor([&] { return kv::test::accepts(tlsPort); }));
    Subscriber sub(broker.port(), "bench/tls/#");
    ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
    const QString address = "mqtts://127.0.0.1:" + QString::number(tlsPort) + "/bench/tls";

    // Trusted, and again after the broker has been away: the library's TLS context of the
    // first connection serves the next, and a handshake begun as the broker went is made anew.
    env.insert("SSL_CERT_FILE", QString::fromStdString(f / "ca.crt"));
    const QString log = dir.filePath("tls.csv");
    QProcess p;
    start(p, {"--no-window", "--simulate", "--log", log, "--duration", "16", "--mqtt", address});
    ASSERT_TRUE(waitFor([&] { return sub.live("bench/tls/reading").size() >= 5; }));
    broker.stop();
    QThread::msleep(2000);
    broker.start();
    EXPECT_EQ(finish(p), 0) << err.toStdString();
    EXPECT_EQ(err.count("MQTT: publishing to 127.0.0.1 as bench/tls\n"), 2) << err.toStdString();
    const std::vector<std::string> expected = expectedFromLog(log);
    EXPECT_TRUE(waitFor([&] {
        const auto got = sub.live("bench/tls/reading");
        return !got.empty() && got.back() == expected.back();
    })) << sub.live("bench/tls/reading").size()
        << " of " << expected.size();

    env.insert("SSL_CERT_FILE", "/dev/null");
    const std::size_t before = sub.live("bench/tls/reading").size();
    EXPECT_EQ(run({"--no-window", "--simulate", "--duration", "1.5", "--mqtt", address}), 0);
    EXPECT_TRUE(err.contains("MQTT: no secure connection to 127.0.0.1: its certificate was "
                             "refused"))
        << err.toStdString();
    EXPECT_EQ(sub.live("bench/tls/reading").size(), before);
}

// A run that ends while no broker answers tells in its summary how many readings never left;
// one whose broker took them all does not.
TEST_F(PublishingProgram, TheSummaryCountsTheReadingsThatNeverReachedTheBroker) {
    const int away = kv::test::freePort();
    const QString log = dir.filePath("away.csv");
    ASSERT_EQ(run({"--no-window", "--simulate", "--log", log, "--duration", "2", "--mqtt",
                   url(away, "bench/away")}),
              0)
        << err.toStdString();
    const QString summary = err.trimmed().split('\n').last();
    const auto rows = static_cast<int>(expectedFromLog(log).size());
    EXPECT_GE(rows, 10);
    EXPECT_TRUE(summary.startsWith(QString::number(rows) + " readings, ")) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(", " + QString::number(rows) + " readings never published"))
        << summary.toStdString();

    Broker broker;
    ASSERT_EQ(run({"--no-window", "--simulate", "--duration", "2", "--mqtt",
                   url(broker.port(), "bench/there")}),
              0)
        << err.toStdString();
    EXPECT_FALSE(err.contains("never published")) << err.toStdString();
    EXPECT_TRUE(err.trimmed().split('\n').last().endsWith(" overloads")) << err.toStdString();
}

// The longest prefix the address may have: its topics still arrive.
TEST_F(PublishingProgram, APrefixAsLongAsMqttAllowsArrives) {
    Broker broker;
    const QString prefix = "bench/" + QString(kv::MqttUrl::kLongestPrefix - 6, 'x');
    Subscriber sub(broker.port(), prefix.toStdString() + "/#", "sub-long");
    ASSERT_TRUE(waitFor([&] { return sub.subscribed(); }));
    ASSERT_EQ(
        run({"--no-window", "--simulate", "--duration", "2", "--mqtt", url(broker.port(), prefix)}),
        0)
        << err.left(200).toStdString();
    EXPECT_TRUE(waitFor([&] { return sub.live(prefix.toStdString() + "/reading").size() >= 5; }));
    EXPECT_TRUE(waitFor([&] { return sub.live(prefix.toStdString() + "/state").size() >= 2; }));
}

TEST_F(PublishingProgram, EachBadAddressOrPasswordFileGetsItsOneLineAndStatus2) {
    // A topic holds at most 65535 bytes of UTF-8; "/reading" takes eight of them.
    const QString tooLong = QString(32764, QChar(0xe4)); // 65528 bytes in 32764 characters
    const QStringList running = {"--no-window", "--simulate", "--duration", "1", "--mqtt"};
    const std::vector<std::pair<QStringList, QString>> cases = {
        {running + QStringList{"mqtt://127.0.0.1/$SYS/kv"}, "prefix $SYS/kv begins with $"},
        {running + QStringList{"mqtt://127.0.0.1/$bench"}, "prefix $bench begins with $"},
        {running + QStringList{"mqtt://127.0.0.1/" + tooLong},
         "prefix is 65528 bytes long, but MQTT allows at most 65527 here"},
        {{"--mqtt", "broker/readings"}, "The MQTT address is malformed"},
        {{"--mqtt", "http://broker/readings"}, "begins with http://"},
        {{"--mqtt", "mqtt://broker"}, "names no topic prefix"},
        {{"--mqtt", "mqtt://broker/"}, "names no topic prefix"},
        {{"--mqtt", "mqtt://broker/bench/+/kv"}, "bench/+/kv holds + or #"},
        {{"--mqtt", "mqtt://broker/bench/#"}, "bench/# holds + or #"},
        {{"--mqtt", "mqtt://meter:Secret99@broker/bench"}, "holds a password"},
        {{"--mqtt"}, "--mqtt needs an address"},
        {{"--mqtt-password-file", "/etc/hostname"}, "only used with --mqtt"},
        {{"--mqtt", "mqtt://broker/bench", "--mqtt-password-file", "/nonexistent/pw"},
         "Cannot read the MQTT password file /nonexistent/pw"},
        {{"--no-window", "--simulate", "--mqtt", "mqtt://broker/bench", "--mqtt-password-file",
          dir.path()},
         "Cannot read the MQTT password file"},
        // Room for the prefix of one channel, not for PREFIX/Volts/reading of several.
        {{"--no-window", "--meter", "Volts=sim", "--meter", "I=sim", "--mqtt",
          "mqtt://127.0.0.1/" + QString(kv::MqttUrl::kLongestPrefix - 3, 'x')},
         "prefix is 65524 bytes long, but MQTT allows at most 65521 here"},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(run(args), 2);
        EXPECT_TRUE(err.startsWith("kv27500: ") && err.contains(line)) << err.toStdString();
        EXPECT_EQ(err.count('\n'), 2) << err.toStdString(); // and where help is
        EXPECT_FALSE(err.contains("Secret99"));
        EXPECT_EQ(out, "");
    }
}

} // namespace
