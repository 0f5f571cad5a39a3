/*
 * Exercises the route and file helpers directly, without sockets: content types, path sanitising
 * into embedded keys and dist paths, the embedded file tree, routing by method and path, /config
 * token checks, the asset fallback with and without a dist folder, file reads under a byte budget
 * together with the symlink rules, and the order of WebSocket handshake checks. StateFixture gives
 * a fixed token and address so expected bodies can be exact.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "kalidraw/server/http_routes.h"
#include "support/temp_dir.h"

namespace varek {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so both channel pairs exist before state takes their
// subscribers.
struct StateFixture {
    std::pair<DrawConfigChannel::Writer, DrawConfigChannel::Subscriber> draw =
        DrawConfigChannel::make(default_draw_config());
    std::pair<FocusChannel::Writer, FocusChannel::Subscriber> focus = FocusChannel::make(0);
    ServerState state{draw.second, focus.second};

    StateFixture() {
        // The fixed token and address make the /config URLs predictable.
        state.token = "0123456789abcdef0123456789abcdef";
        state.address = {"127.0.0.1", 40123};
    }
};

// Parent directories are created first so that nested paths can be written, and binary mode writes
// the bytes unchanged.
void write_file(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

const unsigned char INDEX[] = {'<', 'p', '>'};
const unsigned char SCRIPT[] = {'j', 's'};
const unsigned char STYLE[] = {'c', 's', 's'};
const unsigned char NESTED[] = {'n'};

// Includes a nested asset and lists assets before index.html at the root.
const EmbeddedFile WITH_INDEX[] = {
    {"assets/app.js", SCRIPT}, {"assets/app.css", STYLE}, {"assets/sub/n.js", NESTED}, {"index.html", INDEX}};
// Has no index.html, so the built-in page and the 404 for routes can be checked.
const EmbeddedFile WITHOUT_INDEX[] = {{"assets/app.js", SCRIPT}};

TEST(KalidrawWebFiles, ContentTypeByExactExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    // Only an exact lowercase final extension counts. Uppercase, .htm, .tar.gz, a bare ".js" name,
    // no extension, and ".js" on a directory rather than on the file all give
    // application/octet-stream.
    const Case cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"assets/a.js", "text/javascript; charset=utf-8"},
        {"m.mjs", "text/javascript; charset=utf-8"},
        {"assets/index.css", "text/css; charset=utf-8"},
        {"x.json", "application/json; charset=utf-8"},
        {"p.png", "image/png"},
        {"p.jpg", "image/jpeg"},
        {"p.jpeg", "image/jpeg"},
        {"v.svg", "image/svg+xml"},
        {"w.webp", "image/webp"},
        {"m.wasm", "application/wasm"},
        {"INDEX.HTML", "application/octet-stream"},
        {"a.Js", "application/octet-stream"},
        {"a.htm", "application/octet-stream"},
        {"report.PDF", "application/octet-stream"},
        {"archive.tar.gz", "application/octet-stream"},
        {".js", "application/octet-stream"},
        {"Makefile", "application/octet-stream"},
        {"dir.js/file", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(KalidrawWebFiles, RelativePathsMapToKeysAndDistFiles) {
    struct Case {
        const char* relative;
        std::optional<std::string> key;
    };
    // An empty path maps to index.html. Backslashes become slashes, doubled slashes collapse, and
    // inner or trailing "." segments and a trailing slash are dropped. Any "..", a leading "."
    // segment, a leading backslash or a drive-letter prefix rejects the path. Percent escapes stay
    // undecoded, and "..." is an ordinary name.
    const Case cases[] = {
        {"", "index.html"},
        {"assets/x.js", "assets/x.js"},
        {"assets\\x.js", "assets/x.js"},
        {"assets//x.js", "assets/x.js"},
        {"a/./b", "a/b"},
        {"a/b/.", "a/b"},
        {"assets/", "assets"},
        {"assets/../index.html", std::nullopt},
        {"..", std::nullopt},
        {"./x", std::nullopt},
        {".", std::nullopt},
        {"\\x", std::nullopt},
        {"c:/x", std::nullopt},
        {"a/..\\b", std::nullopt},
        {"assets%2Fx.js", "assets%2Fx.js"},
        {"...", "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize_asset_key(c.relative), c.key) << c.relative;
        // dist_file_path accepts and rejects exactly what sanitize_asset_key does and joins the
        // key onto the dist root.
        const auto disk = dist_file_path("/dist", c.relative);
        EXPECT_EQ(disk.has_value(), c.key.has_value()) << c.relative;
        if (disk) {
            EXPECT_EQ(*disk, fs::path("/dist") / *c.key) << c.relative;
        }
    }
}

TEST(KalidrawWebFiles, EmbeddedLookupServesAssetsAndTheRootIndexOnly) {
    const EmbeddedEntry root = build_embedded_tree(WITH_INDEX);
    // Only top-level names sit under the root; nested files hang under assets.
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].path, "assets");
    EXPECT_EQ(root.children[1].path, "index.html");

    auto css = embedded_asset_response(root, "assets/app.css");
    ASSERT_TRUE(css);
    EXPECT_EQ(css->body, "css");
    EXPECT_EQ(css->content_type, "text/css; charset=utf-8");
    ASSERT_TRUE(embedded_asset_response(root, "assets/sub/n.js"));
    ASSERT_TRUE(embedded_asset_response(root, "index.html"));
    EXPECT_EQ(embedded_asset_response(root, "index.html")->body, "<p>");
    // Directories are never answered as files, and lookups are case-sensitive and need the full
    // path from the root.
    EXPECT_FALSE(embedded_asset_response(root, "assets"));
    EXPECT_FALSE(embedded_asset_response(root, "assets/sub"));
    EXPECT_FALSE(embedded_asset_response(root, "Assets/app.js"));
    EXPECT_FALSE(embedded_asset_response(root, "app.js"));
    // find_embedded_entry also reaches a nested leaf.
    EXPECT_TRUE(find_embedded_entry(root, "assets/sub/n.js"));
}

TEST(KalidrawRoutes, MethodsAndPathsMatchExactly) {
    struct Case {
        const char* method;
        const char* path;
        Route route;
    };
    // Paths must match exactly: a trailing slash or different case falls to Fallback. Any method
    // other than GET or HEAD, lowercase "get" included, is refused whatever the path.
    const Case cases[] = {
        {"GET", "/", Route::Index},
        {"HEAD", "/", Route::Index},
        {"GET", "/config", Route::Config},
        {"GET", "/config/", Route::Fallback},
        {"GET", "/Config", Route::Fallback},
        {"GET", "/ws", Route::WebSocket},
        {"GET", "/ws/", Route::Fallback},
        {"POST", "/config", Route::MethodNotAllowed},
        {"PUT", "/x", Route::MethodNotAllowed},
        {"get", "/", Route::MethodNotAllowed},
    };
    for (const Case& c : cases) EXPECT_EQ(route_for(c.method, c.path), c.route) << c.method << c.path;
    // split_target cuts at the '?': the path is what comes before it and the query what follows.
    EXPECT_EQ(split_target("/assets/x.js?v=2").path, "/assets/x.js");
    EXPECT_EQ(split_target("/config?token=a&b").query, "token=a&b");
}

TEST(KalidrawRoutes, ConfigAnswersOnlyTheExactToken) {
    StateFixture f;
    f.state.selected_channel = 5;
    f.state.mode = BridgeMode::Browser;
    const std::string token = f.state.token;

    // Query parameters other than token are ignored.
    const HttpAnswer ok = serve_bridge_config(f.state, "token=" + token + "&x=1&varek=2");
    EXPECT_EQ(ok.status, 200u);
    EXPECT_EQ(ok.content_type, "application/json");
    EXPECT_EQ(
        ok.body,
        R"({"protocol_version":1,"http_url":"http://127.0.0.1:40123","websocket_url":"ws://127.0.0.1:40123/ws?token=)" +
            token + R"(","selected_channel":5,"mode":"browser"})");
    // Parameter names are percent-decoded before matching, so "tok%65n" counts as token.
    EXPECT_EQ(serve_bridge_config(f.state, "tok%65n=" + token).status, 200u);

    std::string upper = token;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    // Empty, valueless, uppercased, one character short, one character extra, or a token under
    // another name: all give 401 with no body and no content type.
    for (const std::string& query : {std::string(), std::string("token="), "token=" + upper,
                                     "token=" + token.substr(1), "token=" + token + "0", "x=" + token}) {
        const HttpAnswer refused = serve_bridge_config(f.state, query);
        EXPECT_EQ(refused.status, 401u) << query;
        EXPECT_TRUE(refused.body.empty());
        EXPECT_FALSE(refused.content_type);
    }
    // A duplicate token is a 400 even when both values are right.
    const HttpAnswer twice = serve_bridge_config(f.state, "token=" + token + "&token=" + token);
    EXPECT_EQ(twice.status, 400u);
    EXPECT_EQ(twice.body, "Failed to deserialize query string: duplicate field `token`");
}

TEST(KalidrawRoutes, FallbackWithoutDistUsesTheEmbeddedTree) {
    StateFixture f;
    const EmbeddedEntry with_index = build_embedded_tree(WITH_INDEX);
    const EmbeddedEntry without_index = build_embedded_tree(WITHOUT_INDEX);
    struct Case {
        const char* path;
        unsigned status;
        const char* body;
    };
    // /assets and /assets/ are directories, so they fall back to the index, as extensionless
    // routes do, while /vite.svg gets 404. ".." and a leading "." give 400, %2F is not decoded so
    // that path misses, and doubled slashes and inner "./" collapse to the real asset.
    const Case cases[] = {
        {"/index.html", 200, "<p>"},
        {"/assets/app.js", 200, "js"},
        {"/assets", 200, "<p>"},
        {"/assets/", 200, "<p>"},
        {"/editor/settings", 200, "<p>"},
        {"/vite.svg", 404, ""},
        {"/assets/../index.html", 400, ""},
        {"/./x", 400, ""},
        {"/assets%2Fapp.js", 404, ""},
        {"/Assets/app.js", 404, ""},
        {"//assets//app.js", 200, "js"},
        {"/assets/./app.js", 200, "js"},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = serve_asset_fallback(f.state, c.path, with_index);
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_EQ(answer.body, c.body) << c.path;
        // Embedded answers carry their body in memory and never a file path.
        EXPECT_FALSE(answer.file) << c.path;
    }
    EXPECT_EQ(serve_index_page(f.state, with_index).body, "<p>");
    // Without an embedded index, a route gets 404, yet the index page itself falls back to the
    // built-in bridge page.
    EXPECT_EQ(serve_asset_fallback(f.state, "/some/route", without_index).status, 404u);
    const HttpAnswer builtin = serve_index_page(f.state, without_index);
    EXPECT_EQ(builtin.status, 200u);
    EXPECT_EQ(builtin.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(builtin.body, builtin_bridge_page());
    EXPECT_NE(builtin.body.find("<title>VAReK Kalidraw Bridge</title>"), std::string::npos);
}

TEST(KalidrawRoutes, DistDirectoryIsTriedFirst) {
    test::TempDir dir;
    StateFixture f;
    f.state.config.dist_path = dir.path();
    const EmbeddedEntry root = build_embedded_tree(WITH_INDEX);
    write_file(dir / "index.html", "dist index");
    write_file(dir / "assets" / "own.js", "own");

    // Dist hits come back as file paths to stream, not bodies.
    EXPECT_EQ(serve_index_page(f.state, root).file, dir / "index.html");
    EXPECT_EQ(serve_asset_fallback(f.state, "/assets/own.js", root).file, dir / "assets" / "own.js");
    EXPECT_EQ(serve_asset_fallback(f.state, "/route-without-extension", root).file, dir / "index.html");
    // A file missing from dist is still served from the embedded tree.
    EXPECT_EQ(serve_asset_fallback(f.state, "/assets/app.js", root).body, "js");  // falls through
    EXPECT_EQ(serve_asset_fallback(f.state, "/missing.js", root).status, 404u);
    // Path rejection happens before either source is tried.
    EXPECT_EQ(serve_asset_fallback(f.state, "/../etc/passwd", root).status, 400u);

    // A budget of 4 bytes: own.js is 3 bytes, so one copy fits and a second would need 6.
    auto budget = std::make_shared<BufferBudget>(4);
    const auto read = [&](const std::filesystem::path& path) {
        return file_answer(path, read_served_file(dir.path(), path, budget));
    };
    HttpAnswer own = read(dir / "assets" / "own.js");
    EXPECT_EQ(own.status, 200u);
    EXPECT_EQ(own.body, "own");
    EXPECT_EQ(own.content_type, "text/javascript; charset=utf-8");
    EXPECT_EQ(budget->used(), 3u) << "held while the answer lives";
    // A read that would go over the budget is answered with 503, not a partial body.
    EXPECT_EQ(read(dir / "assets" / "own.js").status, 503u) << "the budget cannot take a second copy";
    // The bytes are held for as long as the answer lives; replacing it gives them back.
    own = HttpAnswer{};
    EXPECT_EQ(budget->used(), 0u);
    // A directory and a missing path both give 404 without touching the budget.
    EXPECT_EQ(read(dir / "assets").status, 404u);
    EXPECT_EQ(read(dir / "nothing").status, 404u);
}

TEST(KalidrawRoutes, OnlyFilesResolvingInsideTheDistFolderAreRead) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    write_file(dir / "outside.txt", "secret");
    write_file(dir / "dist" / "index.html", "page");
    fs::create_directories(dir / "dist" / "assets");
    fs::create_symlink("../index.html", dir / "dist" / "assets" / "inside.html");
    fs::create_symlink(dir / "outside.txt", dir / "dist" / "absolute.txt");
    fs::create_symlink("../outside.txt", dir / "dist" / "relative.txt");
    fs::create_symlink("..", dir / "dist" / "up");
    fs::create_symlink(dir.path(), dir / "dist" / "root");
    ASSERT_EQ(::mkfifo((dir / "dist" / "pipe.js").c_str(), 0600), 0);
    auto budget = std::make_shared<BufferBudget>(1 << 20);
    const fs::path dist = dir / "dist";
    // A link that resolves to a file inside dist is followed.
    EXPECT_EQ(read_served_file(dist, dist / "assets" / "inside.html", budget).bytes, "page");
    // Links pointing outside, whether absolute, relative or through a linked directory, a FIFO
    // that is not a regular file, and a literal ".." all come back Missing with no bytes.
    for (const fs::path& path :
         {dist / "absolute.txt", dist / "relative.txt", dist / "up" / "outside.txt",
          dist / "root" / "outside.txt", dist / "pipe.js", dist / ".." / "outside.txt"}) {
        const ServedFile file = read_served_file(dist, path, budget);
        EXPECT_EQ(file.outcome, ServedFile::Outcome::Missing) << path;
        EXPECT_EQ(file.bytes, "") << path;
    }
    // A dist folder that is itself a link is followed: it is what the user named.
    fs::create_symlink("dist", dir / "linked-dist");
    EXPECT_EQ(read_served_file(dir / "linked-dist", dir / "linked-dist" / "index.html", budget).bytes,
              "page");
    // The successful reads above were temporaries and the refusals reserved nothing, so the budget
    // is empty again.
    EXPECT_EQ(budget->used(), 0u);
}

TEST(KalidrawRoutes, WebSocketHandshakeIsJudgedBeforeTheToken) {
    StateFixture f;
    const std::string good_query = "token=" + f.state.token;
    const std::string twice_query = good_query + "&" + good_query;
    // Field order: method, HTTP version as 11, Connection, Upgrade, Sec-WebSocket-Version, key,
    // query. Connection only has to list upgrade among its tokens, and the upgrade value is
    // matched without regard to case.
    WebSocketRequest good{"GET", 11, "keep-alive, Upgrade", "WebSocket", "13", "key", good_query};
    EXPECT_TRUE(std::holds_alternative<AdmitWebSocket>(judge_websocket_request(f.state, good)));

    struct Case {
        const char* name;
        WebSocketRequest request;
        unsigned status;
        std::string body;
    };
    // Copies the good request and changes one field, so each case fails for one reason.
    auto with = [&](auto change) {
        WebSocketRequest r = good;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"head", with([](auto& r) { r.method = "HEAD"; }), 405, "Request method must be `GET`"},
        {"no connection", with([](auto& r) { r.connection.reset(); }), 400,
         "Connection header did not include 'upgrade'"},
        {"connection keep-alive", with([](auto& r) { r.connection = "keep-alive"; }), 400,
         "Connection header did not include 'upgrade'"},
        {"upgrade h2c", with([](auto& r) { r.upgrade = "h2c"; }), 400,
         "`Upgrade` header did not include 'websocket'"},
        {"version 8", with([](auto& r) { r.websocket_version = "8"; }), 400,
         "`Sec-WebSocket-Version` header did not include '13'"},
        {"no key", with([](auto& r) { r.websocket_key.reset(); }), 400, "`Sec-WebSocket-Key` header missing"},
        {"http/1.0", with([](auto& r) { r.http_version = 10; }), 426,
         "WebSocket request couldn't be upgraded since no upgrade state was present"},
        {"no token, bad headers", with([](auto& r) {
             // A bad header and a missing token together give the header error, showing the
             // headers are judged first.
             r.query = "";
             r.connection.reset();
         }),
         400, "Connection header did not include 'upgrade'"},
        {"token twice", with([&](auto& r) { r.query = twice_query; }), 400,
         "Failed to deserialize query string: duplicate field `token`"},
        {"no token", with([](auto& r) { r.query = "other=1"; }), 401, ""},
        {"empty token", with([](auto& r) { r.query = "token="; }), 401, ""},
    };
    // Every case here is refused with an HttpAnswer rather than admitted.
    for (const Case& c : cases) {
        const auto verdict = judge_websocket_request(f.state, c.request);
        ASSERT_TRUE(std::holds_alternative<HttpAnswer>(verdict)) << c.name;
        EXPECT_EQ(std::get<HttpAnswer>(verdict).status, c.status) << c.name;
        EXPECT_EQ(std::get<HttpAnswer>(verdict).body, c.body) << c.name;
    }
}

}  // namespace
}  // namespace varek
