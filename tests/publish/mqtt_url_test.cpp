#include "publish/mqtt_url.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(MqttUrl, ReadsEachPartAndTheDefaultPortOfItsScheme) {
    struct Case {
        const char* text;
        bool tls;
        const char* user;
        const char* host;
        int port;
        const char* prefix;
    };
    const Case cases[] = {
        {"mqtt://broker.lab/bench/kv1", false, "", "broker.lab", 1883, "bench/kv1"},
        {"mqtts://broker.lab/kv", true, "", "broker.lab", 8883, "kv"},
        {"mqtt://meter@10.0.0.5:1999/a/b/c", false, "meter", "10.0.0.5", 1999, "a/b/c"},
        {"mqtts://ann@[fe80::1]:8884/lab/kv", true, "ann", "fe80::1", 8884, "lab/kv"},
        {"mqtt://[::1]/x", false, "", "::1", 1883, "x"},
        {"mqtt://h/Prüfplatz 3", false, "", "h", 1883, "Prüfplatz 3"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto url = parseMqttUrl(c.text, error);
        ASSERT_TRUE(url) << c.text << ": " << error;
        EXPECT_EQ(url->tls, c.tls) << c.text;
        EXPECT_EQ(url->user, c.user) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->prefix, c.prefix) << c.text;
        EXPECT_TRUE(error.empty());
    }
}

TEST(MqttUrl, RefusesBadAddressesWithOneSentenceThatKeepsAPasswordSecret) {
    struct Case {
        const char* text;
        const char* error;
    };
    const char* malformed = "The MQTT address is malformed: write it as "
                            "mqtt://[USER@]HOST[:PORT]/TOPIC/PREFIX, or mqtts:// for TLS.";
    const Case cases[] = {
        {"broker/kv", malformed},
        {"mqtt:/broker/kv", malformed},
        {"mqtt:///kv", malformed},
        {"mqtt://bro ker/kv", malformed},
        {"mqtt://@broker/kv", malformed},
        {"mqtt://[::1/kv", malformed},
        {"mqtt://h/a\tb", malformed},
        {"http://broker/kv",
         "The MQTT address begins with http://, but only mqtt:// and mqtts:// are known."},
        {"mqtt://broker:0/kv", "The MQTT port 0 is not a number from 1 to 65535."},
        {"mqtt://broker:65536/kv", "The MQTT port 65536 is not a number from 1 to 65535."},
        {"mqtt://broker:/kv", "The MQTT port  is not a number from 1 to 65535."},
        {"mqtt://broker", "The MQTT address names no topic prefix after the host."},
        {"mqtt://broker/", "The MQTT address names no topic prefix after the host."},
        {"mqtt://broker/lab/+",
         "The MQTT topic prefix lab/+ holds + or #, which only subscribers may use."},
        {"mqtt://broker/#",
         "The MQTT topic prefix # holds + or #, which only subscribers may use."},
        {"mqtt://broker/lab//kv",
         "The MQTT topic prefix lab//kv has an empty level between its slashes."},
        {"mqtt://broker/lab/",
         "The MQTT topic prefix lab/ has an empty level between its slashes."},
        {"mqtt://ann:hunter2@broker/kv", "The MQTT address holds a password; give it in "
                                         "KV_MQTT_PASSWORD or a password file instead."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseMqttUrl(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
} // namespace kv
