// The stand-in's server: against hostile clients (the real program on a port
// of its own, driven over raw sockets), and in this process for its files,
// its switches and its request list.

#include "tests/support/stand_in_routes_fixture.h"
#include "tests/support/webapi_stand_in.h"
#include "tools/webapi/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using WebApiTest = StandInFilesFixture;

// Opens a TCP connection to a port on this machine. The caller owns the descriptor and has to
// close it; -1 means that nobody accepted.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    // A read gives up after ten seconds, so a server that stays silent cannot block the test for
    // good.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// send may take just a part of the bytes, so the rest is offered again until all have gone. False
// means the connection is gone, which some tests below wait for.
bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
        // and end the whole test program.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until the peer closes, or until an error or the receive timeout. A request should
// therefore ask for "Connection: close"; otherwise the read goes on until the peer gives the
// connection up or the timeout strikes.
std::string ReadAll(int fd) {
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    return answer;
}

// One request over a connection of its own; the whole answer.
std::string Exchange(int port, const std::string& request) {
    int fd = Connect(port);
    // A failed connect or send gives an empty text, which no check for a status line accepts.
    if (fd < 0) return "";
    std::string answer = SendAll(fd, request) ? ReadAll(fd) : "";
    close(fd);
    return answer;
}

// Builds the raw text of a form request. The length is counted in bytes, as the header needs. In
// the fixture tests further down, the fixture's own Post hides this one.
std::string Post(const std::string& path, const std::string& form) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " + std::to_string(form.size()) + "\r\nConnection: close\r\n\r\n" + form;
}

// Gives the resident memory of a process from Linux's /proc, or -1 when the line is not found. The
// first six characters, "VmRSS:", are cut off; stol skips the blanks and stops before the unit.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(WebApiStandIn, WithoutTheTestFlagThereIsNoControlPath) {
    // The last argument leaves the test flag out, so the control paths should not exist.
    WebApiStandIn plain("", "", false);
    ASSERT_TRUE(plain.Running());
    // The fail and delay requests would change later answers if they were obeyed, which the plain
    // request after the loop would show.
    for (const char* what : {"requests", "fail?count=5", "delay?ms=5000", "reset"}) {
        std::string answer = Exchange(plain.Port(), std::string("GET /__control/") + what +
                                                        " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // Searching backwards from position 0 can match just at the start, so this asks whether
        // the answer begins with that status.
        EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << what << ": " << answer.substr(0, 80);
    }
    // The switches were not armed: the back end answers as usual.
    std::string answer = Exchange(plain.Port(), "GET /definitions/all/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 80);
    EXPECT_EQ(plain.Control("requests"), "");
}

TEST(WebApiStandIn, SlowClientsLoseTheirConnectionNotAWorker) {
    WebApiStandIn standIn;
    ASSERT_TRUE(standIn.Running());
    // More slow clients than the eight workers, each stuck in its headers.
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        int fd = Connect(standIn.Port());
        ASSERT_GE(fd, 0);
        // Half of the clients stop inside the method's name, the others after a complete header
        // line but before the blank line that ends the headers.
        ASSERT_TRUE(SendAll(fd, i % 2 ? "POST /character/login/ HTTP/1.1\r\nHost: x\r\n" : "GE"));
        slow.push_back(fd);
    }
    // Lets the server take up the slow connections first; otherwise the timed request might be
    // served before they hold anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    std::string answer = Exchange(standIn.Port(), Post("/definitions/all/", ""));
    const auto took = Clock::now() - start;
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 80);
    EXPECT_LT(took, std::chrono::seconds(1));
    // The header deadline closes each slow connection.
    for (int fd : slow) {
        char byte;
        EXPECT_LE(recv(fd, &byte, 1, 0), 0);
        close(fd);
    }
    // A body that trickles in loses its connection at the body deadline.
    int trickle = Connect(standIn.Port());
    ASSERT_TRUE(SendAll(trickle, "POST /character/login/ HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                 "application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n\r\ndata="));
    const auto trickleStart = Clock::now();
    bool cut = false;
    while (Clock::now() - trickleStart < std::chrono::seconds(15)) {
        // The first send after the server has closed can still succeed and merely draw a reset, so
        // the loop goes on until a send fails.
        if (!SendAll(trickle, "a")) {
            cut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(cut);
    close(trickle);
}

// A game server starting many battles opens hundreds of connections at
// once; a short listen queue drops their handshakes, which the peers only
// retry after a second and more (tens of seconds after a few drops).
TEST(WebApiStandIn, ABurstOfConnectsIsAcceptedWithoutRetries) {
    WebApiStandIn standIn;
    ASSERT_TRUE(standIn.Running());
    constexpr int Burst = 300;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(standIn.Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> pending;
    for (int i = 0; i < Burst; ++i) {
        // A non-blocking connect returns at once with EINPROGRESS, so the 300 handshakes run at
        // the same time instead of one after the other.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        const int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ASSERT_TRUE(rc == 0 || errno == EINPROGRESS);
        pending.push_back(pollfd{fd, POLLOUT, 0});
    }
    // Well inside the first handshake retry.
    int connected = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(700);
    std::vector<bool> done(pending.size(), false);
    while (connected < Burst && Clock::now() < until) {
        poll(pending.data(), pending.size(), 50);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            // The events of an earlier success or failure may be reported again, so done keeps a
            // socket from being counted twice.
            if (done[i] || !(pending[i].revents & (POLLOUT | POLLERR | POLLHUP))) continue;
            int error = 0;
            socklen_t length = sizeof error;
            // Being writable does not yet mean connected: a failed handshake wakes poll too.
            // SO_ERROR tells them apart, with 0 for a connection that stands.
            getsockopt(pending[i].fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0) ++connected;
            done[i] = true;
            // A connected socket stays writable and would make poll return at once on every round,
            // turning the wait into a busy loop.
            pending[i].events = 0;
        }
    }
    // Closed after the wait and not as they connect, so the server has to hold the whole burst at
    // once.
    for (auto& p : pending) close(p.fd);
    EXPECT_EQ(connected, Burst);
    // And the stand-in still answers.
    EXPECT_EQ(Exchange(standIn.Port(), Post("/definitions/all/", "")).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(WebApiStandIn, AHugeChunkedBodyIsRefusedWithinTheLimit) {
    constexpr std::size_t Limit = 1 << 20;
    WebApiStandIn standIn("", "", true, {"--payload-max", std::to_string(Limit)});
    ASSERT_TRUE(standIn.Running());
    const long before = ResidentKiB(standIn.Pid());
    // ResidentKiB gives -1 when it finds nothing, which would make the growth computed below
    // meaningless.
    ASSERT_GT(before, 0);
    int fd = Connect(standIn.Port());
    ASSERT_TRUE(SendAll(fd, "POST /character/login/ HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n"));
    // Chunk sizes are written in hexadecimal: 10000 is 0x10000, or 65536 bytes, so 16 chunks reach
    // the limit of 1 MiB. No closing chunk of size 0 is sent, so the body has no end of its own.
    const std::string chunk = "10000\r\n" + std::string(0x10000, '[') + "\r\n";
    std::uint64_t sent = 0;
    while (sent < (2ull << 30) && SendAll(fd, chunk)) sent += 0x10000;
    // The connection went long before 2 GiB: after the limit and what the
    // socket buffers hold.
    EXPECT_LT(sent, 64ull << 20);
    close(fd);
    const long after = ResidentKiB(standIn.Pid());
    // Allows 16 MiB of growth, far less than a server collecting the whole body would need.
    EXPECT_LT(after - before, 16 * 1024) << before << " KiB, then " << after << " KiB";
    // A GET announcing a body is refused before any of it is read.
    std::string get = Exchange(standIn.Port(), "GET /definitions/all/ HTTP/1.1\r\nHost: x\r\n"
                                               "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(get.rfind("HTTP/1.1 400", 0), 0u) << get.substr(0, 80);
    // The same GET without a body is served, so the refusal came from the announced body and the
    // server outlived both requests.
    std::string fine = Exchange(standIn.Port(), "GET /definitions/all/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(fine.rfind("HTTP/1.1 200", 0), 0u);
}

// The stand-in in this process, for what its answers and its request list say.
class WebApiRequestList : public StandInRoutesFixture {
protected:
    // Starts the server in this process with a folder of its own, and stops early when the
    // database could not be set up.
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("webapi-list");
        StartStandIn();
    }
    std::string Requests() { return client_->Get("/__control/requests")->body; }
};

TEST_F(WebApiRequestList, KeepsNoSecretOrPassword) {
    const std::string secret(64, 's');
    const std::string signIn = nlohmann::json{{"nickname", "Keeper"}, {"facebookRefer", ""}, {"secret", secret}}.dump();
    // Sent twice because the first call makes the account and the second finds it; the secret must
    // not be listed on either way.
    ASSERT_EQ(Post("/character/login/", signIn)["error"], "");
    ASSERT_EQ(Post("/character/login/", signIn)["error"], "");
    Post("/user/get/", R"({"username":"Keeper","password":"pa55-word-x"})");
    Post("/characters/set_token/", R"({"accountID":1,"token":"push-token-x"})");
    const std::string list = Requests();
    // Shows that the calls were recorded at all; with an empty list the checks below would pass
    // without proving anything.
    EXPECT_NE(list.find("Keeper"), std::string::npos);
    // Searches the list as plain text, so a secret would be found under whatever member it was
    // kept.
    for (const std::string& hidden : {secret, std::string("pa55-word-x"), std::string("push-token-x")})
        EXPECT_EQ(list.find(hidden), std::string::npos) << hidden;
}

TEST_F(WebApiRequestList, DeeplyNestedDataIsRefusedBeforeParsing) {
    struct Case {
        std::string data;
        bool refused;
    };
    // 65 arrays within an object make 66 levels and are refused; four make five levels and pass.
    // The 500 brackets in the third case are characters of a string and open no level.
    const Case cases[] = {
        {std::string(200000, '[') + std::string(200000, ']'), true},
        {"{\"a\":" + std::string(65, '[') + std::string(65, ']') + "}", true},
        {"{\"nickname\":\"" + std::string(500, '[') + "\",\"facebookRefer\":\"\"}", false},
        {R"({"nickname":"Deep","facebookRefer":"","x":[[[[1]]]]})", false},
    };
    for (const auto& c : cases) {
        const auto start = Clock::now();
        auto answer = Post("/character/login/", c.data);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        ASSERT_TRUE(answer.is_object()) << c.data.substr(0, 40) << " " << answer.dump().substr(0, 200);
        // Looks for this one error, so an accepted depth may still be answered with another, such
        // as the nickname of 500 characters being too long.
        EXPECT_EQ(answer["error"] == "data nests too deep", c.refused) << answer.dump().substr(0, 200);
    }
    // Object, array, object: three levels fit a limit of 3, and the brackets inside the string do
    // not count.
    EXPECT_TRUE(WebApi::NestingWithin(R"({"a":"[[[[[[","b":[1,{"c":2}]})", 3));
    // Object, array, object, array: the empty innermost array is the fourth level and goes over
    // the limit.
    EXPECT_FALSE(WebApi::NestingWithin(R"({"a":[{"b":[]}]})", 3));
}

TEST_F(WebApiTest, ImagesNeverLeaveTheirFolder) {
    auto ok = client_->Get("/icons/a.png");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "PNGDATA");
    EXPECT_EQ(ok->get_header_value("Content-Type"), "image/png");
    // The link lies inside the images folder but leads out of it, so checking the requested path
    // for ".." is not enough; where the file really lies has to count.
    std::filesystem::create_symlink(folder_ / "secret.txt", folder_ / "data" / "images" / "link.txt");
    // Two plain climbs, one with its dots percent-encoded, the link, a folder instead of a file,
    // and a name that is no image. They share the answer 404, so it does not tell which of them
    // exist.
    for (const char* path : {"/../secret.txt", "/icons/../../secret.txt", "/%2e%2e/secret.txt", "/link.txt",
                             "/icons", "/definitions.json"}) {
        auto r = client_->Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << path;
    }
}

TEST_F(WebApiTest, SwitchesShapeTheNextAnswers) {
    auto control = [&](const std::string& what) { return client_->Get("/__control/" + what); };
    // Arms the next two answers; the third request shows that the switch has run out, which the
    // steps after it rely on.
    ASSERT_TRUE(control("fail?count=2&status=500"));
    EXPECT_EQ(client_->Get("/ratings/warm/")->status, 500);
    EXPECT_EQ(client_->Get("/ratings/warm/")->status, 500);
    EXPECT_EQ(client_->Get("/ratings/warm/")->status, 200);

    control("gzip?count=1");
    // The client asks for an uncompressed answer and gets gzip all the same, since the switch
    // overrides what the client accepts.
    auto packed = client_->Get("/ratings/warm/", httplib::Headers{{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");

    control("nonjson?count=1");
    // With exceptions turned off, parse gives a discarded value for text that is not JSON instead
    // of throwing.
    EXPECT_TRUE(nlohmann::json::parse(client_->Get("/ratings/warm/")->body, nullptr, false).is_discarded());

    // Three shapes of the member: false, the number 0, and a text under a capitalised name.
    // Wrapping the values in json gives the tuples one type, as the braced list needs.
    for (auto [kind, member, value] : {std::tuple{"false", "error", nlohmann::json(false)},
                                       std::tuple{"0", "error", nlohmann::json(0)},
                                       std::tuple{"capital", "Error", nlohmann::json("switched error")}}) {
        control(std::string("error?kind=") + kind);
        auto body = nlohmann::json::parse(client_->Get("/ratings/warm/")->body);
        EXPECT_EQ(body[member], value) << kind;
    }
    // A kind it does not know is named as such in the answer's body.
    EXPECT_EQ(control("error?kind=bogus")->body.find("unknown kind") != std::string::npos, true);
}

}  // namespace
