#include "soundgen/secret_service_store.h"
#include "soundgen/elevenlabs_settings.h"
#include "soundgen_test_support.h"
#include "support/temp_dir.h"
#include "util/whole_file.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

using test::ScopedEnv;

// A session bus of the test's own, with no service behind it (in particular
// no Secret Service, and none that could be started on demand).
constexpr const char* BUS_CONFIG =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Where a bus (and a service) answers, the test waits for the answer itself:
// the store's own limits are for a user waiting on a dead store, and a
// machine busy with builds can take longer than those to start a bus and
// reply.
constexpr std::chrono::milliseconds PATIENT_LIMIT = std::chrono::seconds(120);

void be_patient(SecretServiceStore& store) {
    store.read_limit = PATIENT_LIMIT;
    store.write_limit = PATIENT_LIMIT;
}

void expect_clean_failure(SecretServiceStore& store) {
    const auto read = store.read();
    EXPECT_FALSE(read.secret);
    ASSERT_TRUE(read.error);
    EXPECT_TRUE(read.error->store_unavailable) << read.error->text;
    for (const char* secret : {"a-key", ""}) {
        const auto failure = store.write(secret);
        ASSERT_TRUE(failure) << secret;
        EXPECT_TRUE(failure->store_unavailable) << failure->text;
        EXPECT_FALSE(failure->text.empty());
    }
}

TEST(SecretServiceStore, WithoutASessionBusEveryCallFailsAtOnce) {
    test::TempDir runtime;  // no "bus" socket in it
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv runtime_dir("XDG_RUNTIME_DIR", runtime.path().string());
    SecretServiceStore store;
    expect_clean_failure(store);

    // Settings with a key save everything but the key, and say why the key
    // was not kept.
    ScopedEnv appdata("APPDATA", runtime.path().string());
    const auto file = runtime / "varek" / "elevenlabs_settings.json";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_FALSE(write_whole_file(file, "before"));
    ElevenLabsSettings s;
    s.api_key = "sk_secret";
    s.base_url = "http://127.0.0.1:9";
    const SettingsSaveResult result = s.save(store);
    EXPECT_EQ(result.error, std::nullopt);
    ASSERT_TRUE(result.key_not_kept);
    EXPECT_NE(result.key_not_kept->find("D-Bus"), std::string::npos) << *result.key_not_kept;
    EXPECT_EQ(test::read_file(file).find("sk_secret"), std::string::npos);
    ElevenLabsSettings without_key = s;
    without_key.api_key.clear();
    EXPECT_EQ(ElevenLabsSettings::load(store), without_key) << "an unreadable store is no entry";
}

TEST(SecretServiceStore, BusWithoutSecretServiceFailsCleanlyAndItsEndDoesNotKillUs) {
    test::TempDir dir;
    const auto config = dir / "bus.conf";
    ASSERT_FALSE(write_whole_file(config, BUS_CONFIG));
    std::string address;
    {
        test::ChildProcess bus(
            {"dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + config.string()},
            /*capture_stdout=*/true);
        address = bus.first_line();
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
        ScopedEnv bus_address("DBUS_SESSION_BUS_ADDRESS", address);
        SecretServiceStore store;
        be_patient(store);
        expect_clean_failure(store);
    }
    // The bus is gone; the process is still here and calls still end.
    ScopedEnv bus_address("DBUS_SESSION_BUS_ADDRESS", address);
    SecretServiceStore store;
    store.read_limit = std::chrono::milliseconds(500);
    store.write_limit = std::chrono::milliseconds(500);
    EXPECT_TRUE(store.read().error);
    EXPECT_TRUE(store.write("a-key"));
}

// A private bus with the fake Secret Service of tests/soundgen on it, made
// the session bus of this process while the object lives.
struct PrivateKeyring {
    test::TempDir dir;
    std::optional<test::ChildProcess> bus;
    std::optional<ScopedEnv> address;
    std::optional<test::ChildProcess> service;

    PrivateKeyring() {
        const auto config = dir / "bus.conf";
        EXPECT_FALSE(write_whole_file(config, BUS_CONFIG));
        bus.emplace(std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address=1",
                                             "--config-file=" + config.string()},
                    /*capture_stdout=*/true);
        const std::string bus_address = bus->first_line();
        EXPECT_FALSE(bus_address.empty()) << "dbus-daemon did not start";
        address.emplace("DBUS_SESSION_BUS_ADDRESS", bus_address);
        service.emplace(std::vector<std::string>{"/usr/bin/python3",
                                                 VAREK_SOURCE_DIR "/tests/soundgen/fake_secret_service.py"},
                        /*capture_stdout=*/true);
        EXPECT_EQ(service->first_line(), "ready");
    }
    ~PrivateKeyring() {
        service.reset();
        address.reset();
        bus.reset();
    }
};

TEST(SecretServiceStore, KeepsReplacesAndRemovesTheKeyInARealSecretService) {
    PrivateKeyring keyring;
    SecretServiceStore store;
    be_patient(store);
    auto read = store.read();
    EXPECT_FALSE(read.error);
    EXPECT_FALSE(read.secret);
    for (const char* key : {"sk_first", "sk_second"}) {
        EXPECT_FALSE(store.write(key));
        read = store.read();
        EXPECT_FALSE(read.error) << read.error->text;
        EXPECT_EQ(read.secret, key);
    }

    // Through the settings: the file holds an empty key, the store the real one.
    ScopedEnv appdata("APPDATA", keyring.dir.path().string());
    ElevenLabsSettings s;
    s.api_key = "sk_settings";
    ASSERT_TRUE(s.save(store).saved());
    EXPECT_EQ(test::read_file(keyring.dir / "varek" / "elevenlabs_settings.json").find("sk_settings"),
              std::string::npos);
    EXPECT_EQ(ElevenLabsSettings::load(store), s);

    s.api_key.clear();
    ASSERT_TRUE(s.save(store).saved());
    read = store.read();
    EXPECT_FALSE(read.error);
    EXPECT_FALSE(read.secret);
}

}  // namespace
}  // namespace varek
