/*
 * Runs the sound-generation client against a local fake HTTP server and checks the exact request
 * it sends, and how statuses, bodies and transport failures become results or error texts. Each
 * test sets the server's canned reply with set_reply, calls generate_sound or test_connection,
 * then reads server.requests() to see what arrived. Some tests call perform_http directly to check
 * the size and refusal limits beneath the client. Others start helper processes: an openssl TLS
 * server with a self-signed certificate, to check that the certificate is refused.
 */
#include "soundgen/elevenlabs_client.h"
#include "soundgen/http_exchange.h"
#include "soundgen_test_support.h"
#include "support/fake_http_server.h"

#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

using test::FakeHttpServer;
using test::FakeReply;

// The default key also has to be masked as "[API key]" wherever an error body echoes it.
ElevenLabsSettings settings_for(const std::string& base_url, const std::string& key = "test-key-123") {
    ElevenLabsSettings s;
    s.api_key = key;
    s.base_url = base_url;
    return s;
}

// Short time-outs so a test of a dead server ends in about a second. Only for
// a server that is meant to fail: on a loaded machine a live one can take
// longer than that to answer.
RequestControl quick() {
    RequestControl control;
    // A two-second connect limit and a one-second low-speed window; the whole-transfer limit keeps
    // its default unless a test sets it.
    control.timeouts.connect = std::chrono::seconds(2);
    control.timeouts.low_speed_window = std::chrono::seconds(1);
    return control;
}

TEST(ElevenLabsClient, GenerateSendsTheExactRequestAndReturnsTheBodyUnchanged) {
    FakeHttpServer server;
    // The body holds an embedded NUL and high bytes. It is built with an explicit length (sizeof
    // minus the terminator) so the string keeps every byte and the comparison is byte-exact.
    static const char bytes[] = "RIFF\0\x01\x02\xFF binary";
    const std::string audio(bytes, sizeof bytes - 1);
    server.set_reply({FakeReply::Mode::Answer, 200, audio, {}});

    // A doubled trailing slash on the address and whitespace around the key are both trimmed. The
    // key is sent as "key-with-spaces" and the target has no doubled slash.
    auto client =
        ElevenLabsClient::from_settings(settings_for(server.base_url() + "//", " \t key-with-spaces \n"));
    ASSERT_TRUE(client);
    // The prompt carries a quote, a backslash, a newline and a two-byte character. A duration of
    // 30 and an influence of -0.2 lie outside the accepted ranges.
    const auto reply =
        client->generate_sound("a \"b\" c\\d\nsecond line é", 30.f, -0.2f, true, OutputFormat::Pcm44100);
    ASSERT_TRUE(reply.ok()) << reply.error.display_text();
    EXPECT_EQ(*reply.value, audio);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/v1/sound-generation?output_format=pcm_44100");
    // Quote and backslash are escaped, the newline becomes \n and the UTF-8 bytes pass through. 30
    // seconds is clamped to 22.00 and -0.2 to 0.000. Fields come in the order text, loop,
    // duration, influence.
    EXPECT_EQ(r.body,
              "{\"text\": \"a \\\"b\\\" c\\\\d\\nsecond line \xC3\xA9\", \"loop\": true, "
              "\"duration_seconds\": 22.00, \"prompt_influence\": 0.000}");
    // Our two headers, in this order, among those the transport adds itself.
    std::vector<std::string> ours;
    // The transport adds headers of its own, so only the two the client sets are collected,
    // keeping their order.
    for (const auto& [name, value] : r.headers) {
        if (name == "xi-api-key" || name == "Content-Type") {
            ours.push_back(name + ": " + value);
        }
    }
    EXPECT_EQ(ours,
              (std::vector<std::string>{"xi-api-key: key-with-spaces", "Content-Type: application/json"}));
}

TEST(ElevenLabsClient, BodyLimitsAndFormatsTheNumbers) {
    struct Case {
        std::optional<float> duration;
        std::optional<float> influence;
        bool loop;
        const char* tail;
    };
    // Duration has two decimals and is clamped to 0.5 through 22. Influence has three decimals and
    // is clamped to 0 through 1. A missing value drops its field entirely.
    const Case cases[] = {
        {2.0f, 0.3f, false, "\"loop\": false, \"duration_seconds\": 2.00, \"prompt_influence\": 0.300}"},
        {0.1f, 1.5f, false, "\"loop\": false, \"duration_seconds\": 0.50, \"prompt_influence\": 1.000}"},
        {22.004f, 0.0004f, true, "\"loop\": true, \"duration_seconds\": 22.00, \"prompt_influence\": 0.000}"},
        {std::nullopt, 0.25f, false, "\"loop\": false, \"prompt_influence\": 0.250}"},
        {3.25f, std::nullopt, false, "\"loop\": false, \"duration_seconds\": 3.25}"},
        {std::nullopt, std::nullopt, true, "\"loop\": true}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sound_generation_body("x", c.duration, c.influence, c.loop),
                  std::string("{\"text\": \"x\", ") + c.tail);
    }
    EXPECT_EQ(sound_generation_body("\b\t\f\r\x01\x1f/\x7f", std::nullopt, std::nullopt, false),
              "{\"text\": \"\\b\\t\\f\\r\\u0001\\u001f/\x7f\", \"loop\": false}");
}

TEST(ElevenLabsClient, TrailingSlashesOfTheBaseAddressChangeNothing) {
    FakeHttpServer server;
    // Three clients with different trailing slashes, each making one request of each kind.
    for (const std::string suffix : {"", "/", "///"}) {
        auto client = ElevenLabsClient::from_settings(settings_for(server.base_url() + suffix));
        // base_url() reports the address with all trailing slashes removed.
        EXPECT_EQ(client->base_url(), server.base_url());
        client->generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_192);
        client->test_connection();
    }
    for (const auto& r : server.requests()) {
        EXPECT_TRUE(r.target == "/v1/sound-generation?output_format=mp3_44100_192" || r.target == "/v1/user")
            << r.target;
    }
    // Six requests: three suffixes times two calls. Every one hit a target with a single leading
    // slash.
    EXPECT_EQ(server.requests().size(), 6u);
}

TEST(ElevenLabsClient, KeyOfSpacesGivesNoClient) {
    // A key that trims to nothing yields no client at all, before any request is made.
    EXPECT_FALSE(ElevenLabsClient::from_settings(settings_for("http://127.0.0.1:9", " \t\n\xC2\xA0")));
    EXPECT_EQ((ElevenLabsError{ElevenLabsErrorKind::NoApiKey, 0, {}}.display_text()),
              "API key not configured");
}

TEST(ElevenLabsClient, ErrorStatusesMapToTheirTexts) {
    FakeHttpServer server;
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()));
    struct Case {
        int status;
        std::string body;
        std::string text;
    };
    // 401 and 429 get fixed texts whatever the body. Any other status shows "API error N: "
    // followed by the body. A body that is not valid text shows as nothing, and the configured key
    // inside a body is replaced by "[API key]".
    const Case cases[] = {
        {401, "nope", "Invalid API key (401 Unauthorized)"},
        {429, "slow down", "Rate limited (429). Please try again later"},
        {500, "Internal", "API error 500: Internal"},
        {404, "\xFF\xFE not text", "API error 404: "},
        // Redirects are not followed, so they are not a success either.
        {302, "moved", "API error 302: moved"},
        {400, "bad key test-key-123 given", "API error 400: bad key [API key] given"},
    };
    for (const auto& c : cases) {
        server.set_reply({FakeReply::Mode::Answer, c.status, c.body, {}});
        const auto generated = client.generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_128);
        ASSERT_FALSE(generated.ok()) << c.status;
        EXPECT_EQ(generated.error.display_text(), c.text);
        // test_connection maps the same statuses to the same texts.
        const auto tested = client.test_connection();
        ASSERT_FALSE(tested.ok()) << c.status;
        EXPECT_EQ(tested.error.display_text(), c.text);
    }
}

// An error page may be megabytes long; the window's status line shows its
// start, and the client never reads more than that start.
TEST(ElevenLabsClient, AnErrorReplyShowsOnlyItsStart) {
    FakeHttpServer server;
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()));
    // A 16 MB body, far more than the client ever reads of an error reply.
    const std::string huge(16u << 20, 'y');
    const std::string e_acute = "\xC3\xA9";
    std::string accents;
    for (int i = 0; i < 400; ++i) accents += e_acute;
    struct Case {
        std::string label;
        FakeReply::Mode mode;
        std::string body;
        std::string shown;
    };
    // Bodies are cut at 300 characters, with "..." only if more followed. Characters are counted,
    // not bytes: 400 two-byte characters show 600 bytes. The key is masked before the cut: 290 x's
    // plus the nine-character "[API key]" make 299, one y makes 300, then "...".
    const Case cases[] = {
        {"300 characters", FakeReply::Mode::Answer, std::string(300, 'a'), std::string(300, 'a')},
        {"301 characters", FakeReply::Mode::Answer, std::string(301, 'a'), std::string(300, 'a') + "..."},
        {"two-byte characters", FakeReply::Mode::Answer, accents, accents.substr(0, 600) + "..."},
        {"key at the cut", FakeReply::Mode::Answer, std::string(290, 'x') + "test-key-123" + huge,
         std::string(290, 'x') + "[API key]y..."},
        {"unsized", FakeReply::Mode::Unsized, huge, std::string(300, 'y') + "..."},
        // The client's read ends inside the character at byte 4096.
        {"split character", FakeReply::Mode::Answer, std::string(4095, 'b') + e_acute + huge,
         std::string(300, 'b') + "..."},
    };
    for (const Case& c : cases) {
        // Every case answers with status 500, so only the body decides the text after "API error
        // 500: ".
        server.set_reply({c.mode, 500, c.body, {}});
        const auto r = client.generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_128);
        ASSERT_FALSE(r.ok()) << c.label;
        EXPECT_EQ(r.error.display_text(), "API error 500: " + c.shown) << c.label;
    }

    // Underneath: the start of the body, and word that there was more.
    for (const int status : {302, 404, 500}) {
        server.set_reply({FakeReply::Mode::Answer, status, huge, {}});
        HttpRequest request;
        request.method = "GET";
        request.url = server.base_url() + "/page";
        const HttpOutcome outcome = perform_http(request);
        ASSERT_TRUE(outcome.reply) << status << ": " << outcome.transport_error;
        EXPECT_EQ(outcome.reply->status, status);
        // For each of the three statuses, perform_http keeps only the first HTTP_MAX_REFUSAL_BYTES
        // bytes and sets body_cut to mark that the server had more.
        EXPECT_EQ(outcome.reply->body, huge.substr(0, HTTP_MAX_REFUSAL_BYTES));
        EXPECT_TRUE(outcome.reply->body_cut);
    }
}

TEST(ElevenLabsClient, ConnectionTestReadsThePlan) {
    FakeHttpServer server;
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url(), "  the-key "));
    struct Case {
        std::string body;
        std::string plan;
    };
    // The plan comes from xi_api_plan when it is a string, otherwise from subscription.tier.
    // Anything else, including an empty or non-JSON body, gives "unknown". A long plan is cut to
    // 300 characters and "...".
    const Case cases[] = {
        {R"({"xi_api_plan": "creator", "subscription": {"tier": "pro"}})", "creator"},
        {R"({"xi_api_plan": 5, "subscription": {"tier": "pro"}})", "pro"},
        {R"({"subscription": "pro"})", "unknown"},
        {R"(["creator"])", "unknown"},
        {"", "unknown"},
        {"<html>not json</html>", "unknown"},
        {R"({"xi_api_plan": ")" + std::string(1000, 'p') + "\"}", std::string(300, 'p') + "..."},
    };
    for (const auto& c : cases) {
        server.set_reply({FakeReply::Mode::Answer, 200, c.body, {}});
        const auto result = client.test_connection();
        ASSERT_TRUE(result.ok()) << result.error.display_text();
        EXPECT_EQ(*result.value, "Connected! Plan: " + c.plan);
    }
    // Every case sent the same request, so the first one stands for all of them.
    const auto r = server.requests().front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/v1/user");
    EXPECT_EQ(r.body, "");
    int key_headers = 0;
    for (const auto& [name, value] : r.headers) {
        // The request is a GET with an empty body, so no Content-Type is sent. The trimmed key
        // goes in exactly one header.
        EXPECT_NE(name, "Content-Type");
        if (name == "xi-api-key") {
            EXPECT_EQ(value, "the-key");
            ++key_headers;
        }
    }
    EXPECT_EQ(key_headers, 1);
}

TEST(ElevenLabsClient, TransportFailuresAreNetworkErrors) {
    // Nothing listens on this port, so the connection is refused rather than timed out.
    const int closed_port = test::unused_local_port();
    auto refused =
        *ElevenLabsClient::from_settings(settings_for("http://127.0.0.1:" + std::to_string(closed_port)));
    const auto a = refused.generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_128);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error.kind, ElevenLabsErrorKind::Network);
    EXPECT_TRUE(a.error.display_text().starts_with("Network error: ")) << a.error.display_text();

    // An empty, malformed, file or ftp address also ends as a Network error, not a status error.
    for (const std::string base : {"", "not a url", "file:///etc", "ftp://127.0.0.1"}) {
        auto client = *ElevenLabsClient::from_settings(settings_for(base));
        const auto r = client.test_connection();
        ASSERT_FALSE(r.ok()) << base;
        EXPECT_EQ(r.error.kind, ElevenLabsErrorKind::Network) << base;
    }
}

// A GET: the stall check averages over the last seconds of the transfer, and
// an uploaded body would keep that average up for a while.
TEST(ElevenLabsClient, ServerThatNeverAnswersTimesOut) {
    FakeHttpServer server;
    // Hang accepts the connection but never answers; only quick()'s short limits end the wait.
    server.set_reply({FakeReply::Mode::Hang, 200, {}, {}});
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()), quick());
    const auto r = client.test_connection();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.kind, ElevenLabsErrorKind::Network) << r.error.display_text();
}

TEST(ElevenLabsClient, RepliesAboveTheLimitAreRefusedAnnouncedOrNot) {
    FakeHttpServer server;
    // The mechanism at a small limit: the last byte that fits, one more with
    // and without a length in the head.
    struct Case {
        FakeReply::Mode mode;
        std::size_t bytes;
        bool taken;
    };
    // Exactly 1 MB is kept. One byte more is refused both when the head announces the length
    // (Answer) and when it does not (Unsized), so the count is checked while reading.
    const Case cases[] = {
        {FakeReply::Mode::Answer, 1u << 20, true},
        {FakeReply::Mode::Answer, (1u << 20) + 1, false},
        {FakeReply::Mode::Unsized, (1u << 20) + 1, false},
    };
    for (const Case& c : cases) {
        server.set_reply({c.mode, 200, std::string(c.bytes, 'a'), {}});
        HttpRequest request;
        request.method = "GET";
        request.url = server.base_url() + "/sound";
        request.max_reply_bytes = 1u << 20;
        const HttpOutcome outcome = perform_http(request);
        EXPECT_EQ(outcome.reply.has_value(), c.taken) << c.bytes;
        if (outcome.reply) {
            EXPECT_EQ(outcome.reply->body.size(), c.bytes);
        } else {
            // The refusal text names the limit in MB, derived from max_reply_bytes.
            EXPECT_EQ(outcome.transport_error, "the reply is larger than 1 MB") << c.bytes;
        }
    }
    // The client's own limit: a generated sound is a few MB, 64 MB is the most taken.
    EXPECT_EQ(HTTP_MAX_REPLY_BYTES, 64u << 20);
    // The server answers: the default time-outs only bound a wait that ends
    // when the head comes.
    server.set_reply({FakeReply::Mode::Answer, 200, std::string((64u << 20) + 1, 'a'), {}});
    // The body is one byte over 64 MB and goes through the client with its default limits, so
    // HTTP_MAX_REPLY_BYTES is what refuses it.
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()));
    const auto r = client.generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_128);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.display_text(), "Network error: the reply is larger than 64 MB");
}

TEST(ElevenLabsClient, AReplyThatTricklesInIsGivenUpAfterTheWholeLimit) {
    FakeHttpServer server;
    // At 20 bytes a second, 200 bytes would take 10 seconds.
    server.set_reply({FakeReply::Mode::Trickle, 200, std::string(200, 'a'), {}});  // 20 bytes a second
    RequestControl control = quick();
    // The whole-transfer limit is cut to two seconds, so it ends the transfer long before the body
    // is done.
    control.timeouts.whole = std::chrono::seconds(2);
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()), control);
    const auto started = std::chrono::steady_clock::now();
    const auto r = client.generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_128);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.display_text(), "Network error: no complete reply within 2 seconds");
    // At least two seconds passed, so the whole limit ended the transfer. The one-second stall
    // window never fired while bytes kept arriving.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << "the stall check did not end it: the bytes kept coming";
}

TEST(ElevenLabsClient, CancelAbandonsARunningRequest) {
    FakeHttpServer server;
    server.set_reply({FakeReply::Mode::Hang, 200, {}, {}});
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // Default, long time-outs mean a Network error here can only come from the cancel flag.
    RequestControl control;  // default, long time-outs: only the cancel can end it
    control.cancel = cancel;
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()), control);
    std::thread canceller([&] {
        // Waits until the request reached the server, so the cancel stops a running transfer, not
        // one still to be sent.
        EXPECT_TRUE(test::wait_until([&] { return !server.requests().empty(); }));
        cancel->store(true);
    });
    const auto r = client.test_connection();
    // Joined before the check so the canceller's own expectation has finished.
    canceller.join();
    EXPECT_EQ(r.error.kind, ElevenLabsErrorKind::Network);
}

TEST(ElevenLabsClient, RedirectIsNotFollowedSoTheKeyStaysHome) {
    FakeHttpServer elsewhere;
    FakeHttpServer server;
    // A 302 whose Location points at the second server.
    server.set_reply({FakeReply::Mode::Answer, 302, "", {{"Location", elsewhere.base_url() + "/steal"}}});
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url()));
    EXPECT_FALSE(client.generate_sound("x", 2.f, 0.3f, false, OutputFormat::Mp3_44100_128).ok());
    EXPECT_FALSE(client.test_connection().ok());
    // One request per call reached the first server and none followed the redirect, so the key
    // header never went elsewhere.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(ElevenLabsClient, KeyWithALineBreakInsideIsNeverSent) {
    FakeHttpServer server;
    // The key holds a CR LF. Sending it as is would put a second header line into the request.
    auto client = *ElevenLabsClient::from_settings(settings_for(server.base_url(), "abc\r\nX-Injected: 1"));
    const auto r = client.test_connection();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.kind, ElevenLabsErrorKind::Network);
    // The error text does not echo the rejected key.
    EXPECT_EQ(r.error.display_text().find("abc"), std::string::npos);
    // No request reached the server: the key is refused before anything is sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST(ElevenLabsClient, SelfSignedServerIsRefused) {
    test::TempDir dir;
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    ASSERT_EQ(
        test::run_to_end({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                          "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days",
                          "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}),
        0);
    const int port = test::unused_local_port();
    // s_server -www answers HTTPS requests on the chosen port with the self-signed certificate.
    test::ChildProcess tls_server({"openssl", "s_server", "-quiet", "-www", "-accept", std::to_string(port),
                                   "-cert", cert, "-key", key});
    ASSERT_TRUE(test::wait_for_port(port));

    auto client = *ElevenLabsClient::from_settings(settings_for("https://127.0.0.1:" + std::to_string(port)));
    const auto r = client.test_connection();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.kind, ElevenLabsErrorKind::Network);
    // The text names the certificate, so the failure came from verification, not from a refused
    // connection.
    EXPECT_NE(r.error.display_text().find("certificate"), std::string::npos) << r.error.display_text();
}

}  // namespace
}  // namespace varek
