#include "platform/http/gzip.h"
#include "platform/http/http.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/webapi_stand_in.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class HttpTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id and test name keep runs that overlap from sharing a folder, which
        // TearDown deletes whole.
        folder_ = std::filesystem::temp_directory_path() /
                  ("http-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "images");
        std::ofstream(folder_ / "definitions.json") << R"({"Loading":false,"Text":"Привет"})";
        // Started after the folder is filled, so no request can meet a half-written file.
        server_ = std::make_unique<WebApiStandIn>(folder_.string());
        ASSERT_TRUE(server_->Running());
    }
    void TearDown() override {
        // The server goes before the folder it was given, and the engine goes last, the reverse of
        // SetUp.
        server_.reset();
        std::filesystem::remove_all(folder_);
        EngineFixture::TearDown();
    }

    // A slash is always put before the path, so a path that brings its own gives a double one.
    std::string Url(const std::string& path) const { return "http://" + server_->Address() + "/" + path; }

    // Frames until the response completes (real time passes meanwhile).
    static void Finish(const Http::ResponsePtr& response) {
        // The limit stops a lost transfer from hanging the run. Reaching it is not reported here,
        // so callers must check Done or Succeeded themselves.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!response->Done && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The list does not hold the call that asks for it, and the size checks of 1 rely on that.
    nlohmann::json Seen() const { return nlohmann::json::parse(server_->Control("requests"))["data"]; }

    std::filesystem::path folder_;
    std::unique_ptr<WebApiStandIn> server_;
};

TEST_F(HttpTest, GetDeliversStatusHeadersAndBody) {
    Http::Request request;
    request.Url = Url("definitions/all/");
    request.Headers = {{"ACCEPT-ENCODING", "gzip"}};
    auto response = Http::Client::Shared().Send(request);
    Finish(response);
    ASSERT_TRUE(response->Succeeded()) << response->Error;
    EXPECT_EQ(response->Status, 200);
    EXPECT_EQ(response->Body, R"({"Loading":false,"Text":"Привет"})");
    // Searched rather than compared, because a charset may follow the type.
    EXPECT_NE(response->Header("content-type").find("application/json"), std::string::npos);
    auto seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "GET");
    EXPECT_EQ(seen[0]["acceptEncoding"], "gzip");
}

TEST_F(HttpTest, FormPostIsUrlEncodedWithItsLength) {
    Http::Request request;
    request.Url = Url("/info/battleend/");  // the double slash travels as given
    // The value holds an ampersand, an equals sign, a space and a Cyrillic letter. Unencoded, the
    // ampersand alone would split the field in two. No method is set: the form by itself makes the
    // request a POST.
    request.Form = Http::Fields{{"data", R"({"id":1,"t":"a&b=c ж"})"}};
    auto response = Http::Client::Shared().Send(request);
    Finish(response);
    ASSERT_TRUE(response->Succeeded()) << response->Error;
    EXPECT_EQ(response->Body, R"({"error":"","data":"ok"})");
    auto seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "POST");
    EXPECT_EQ(seen[0]["path"], "//info/battleend/");
    EXPECT_EQ(seen[0]["contentType"], "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(seen[0]["form"]["data"], R"({"id":1,"t":"a&b=c ж"})");
}

TEST_F(HttpTest, GzipBodyArrivesRawOrDecodedAsAsked) {
    for (bool decode : {false, true}) {
        // The order covers one answer, so each round gives it again.
        server_->Control("gzip?count=1");
        Http::Request request;
        request.Url = Url("ratings/warm/");
        request.Headers = {{"ACCEPT-ENCODING", "gzip"}};
        request.DecodeContent = decode;
        auto response = Http::Client::Shared().Send(request);
        Finish(response);
        ASSERT_TRUE(response->Succeeded()) << response->Error;
        // The header stays even when the body was decoded, so BodyDecoded is what tells a caller
        // which form Body has.
        EXPECT_EQ(response->Header("Content-Encoding"), "gzip");
        EXPECT_EQ(response->BodyDecoded, decode);
        std::string text = decode ? response->Body : Http::Gunzip(response->Body).value_or("");
        EXPECT_EQ(text, R"({"error":"","data":true})") << "decode " << decode;
    }
}

TEST_F(HttpTest, FailuresAreReportedNotThrown) {
    server_->Control("fail?count=1&status=503");
    Http::Request request;
    request.Url = Url("ratings/warm/");
    auto failed = Http::Client::Shared().Send(request);
    Finish(failed);
    // Succeeded means that an answer arrived, whatever its status. Error is kept for transfers
    // that broke off, as in the two cases below.
    EXPECT_TRUE(failed->Succeeded());
    EXPECT_EQ(failed->Status, 503);

    // The ordinary answer to this path is 24 bytes, well over the cap. No partial body may be left
    // behind.
    request.MaxBodyBytes = 4;
    auto tooLarge = Http::Client::Shared().Send(request);
    Finish(tooLarge);
    EXPECT_TRUE(tooLarge->Done);
    EXPECT_FALSE(tooLarge->Error.empty());
    EXPECT_TRUE(tooLarge->Body.empty());

    Http::Request refused;
    // Nothing is expected to listen on this loopback port, so the connection itself fails.
    refused.Url = "http://127.0.0.1:1/";
    auto none = Http::Client::Shared().Send(refused);
    Finish(none);
    EXPECT_TRUE(none->Done);
    EXPECT_FALSE(none->Error.empty());
}

TEST_F(HttpTest, ATimeLimitUnderAMillisecondStillEndsTheTransfer) {
    // The answer is held, so only the limit can end the transfer.
    server_->Control("hold?count=1");
    Http::Request request;
    request.Url = Url("ratings/warm/");
    // 0.4 ms becomes 0 when cut to whole milliseconds, and many HTTP libraries take 0 as no limit
    // at all.
    request.TimeoutSeconds = 0.0004;
    auto response = Http::Client::Shared().Send(request);
    Finish(response);
    server_->Control("release");
    EXPECT_TRUE(response->Done);
    EXPECT_FALSE(response->Error.empty());
    EXPECT_EQ(Http::Client::Shared().InFlight(), 0u);
}

// The url is taken by value because the coroutine outlives the call that starts it. The two
// pointers must stay valid until it resumes, so the caller keeps running frames while its locals
// are alive.
Task AwaitOne(std::string url, int* status, std::uint64_t* frame) {
    Http::Request request;
    request.Url = std::move(url);
    auto pending = Http::Client::Shared().Send(request);
    Http::Response& response = co_await Http::Wait(pending);
    *status = static_cast<int>(response.Status);
    *frame = Engine::Instance().FrameCount();
}

TEST_F(HttpTest, RoutineResumesWhenTheAnswerArrives) {
    server_->Control("hold?count=1");
    int status = 0;
    std::uint64_t frame = 0;
    Routines::Shared().Start(AwaitOne(Url("ratings/warm/"), &status, &frame));
    // Twenty frames pass with the answer held back. The routine must still be suspended
    // afterwards, which shows as a status of 0 and one transfer in flight.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(status, 0);  // held by the server
    EXPECT_EQ(Http::Client::Shared().InFlight(), 1u);
    server_->Control("release");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (status == 0 && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(status, 200);
    // The routine could not resume during the twenty held frames, so the count it stored lies
    // beyond them.
    EXPECT_GT(frame, 20u);
    EXPECT_EQ(Http::Client::Shared().InFlight(), 0u);
}

}  // namespace
