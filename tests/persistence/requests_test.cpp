#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/webapi_stand_in.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Log lines with the frame time they were written at.
class TimedLines : public Log::Sink {
public:
    void Write(Log::Level, std::string_view line) override {
        std::lock_guard lock(mutex);
        // The view may not outlive the call, so the text is copied along with the frame time.
        lines.emplace_back(Engine::Instance().Time(), std::string(line));
    }
    // Returns copies taken under the lock, so a caller can go through them while more lines are
    // being logged.
    std::vector<std::pair<double, std::string>> Matching(std::string_view part) {
        std::lock_guard lock(mutex);
        std::vector<std::pair<double, std::string>> out;
        for (auto& l : lines)
            if (l.second.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    std::mutex mutex;
    std::vector<std::pair<double, std::string>> lines;
};

class RequestsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("requests-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "images");
        std::ofstream(folder_ / "definitions.json") << R"({"Loading":false})";
        server_ = std::make_unique<WebApiStandIn>(folder_.string());
        ASSERT_TRUE(server_->Running());
        root_ = std::make_unique<AppController>();
        // The address is set before the manager is created, so it is in place however early the
        // manager reads it.
        root_->Config.ApiAddress = server_->Address();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
        // A borrowed pointer: the container owns the manager, and UnregisterAll in TearDown ends
        // its life.
        requests_ = App::Manager<Managers::Requests>();
        ASSERT_NE(requests_, nullptr);
        lines_ = std::make_shared<TimedLines>();
        Log::AddSink(lines_);
    }
    void TearDown() override {
        Log::RemoveSink(lines_);
        // Routines and transfers stop before the manager is unregistered, so no pending request
        // can resume into a destroyed object.
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        ManagersContainer::UnregisterAll();
        root_.reset();
        server_.reset();
        std::filesystem::remove_all(folder_);
        EngineFixture::TearDown();
    }

    // Enough frames for any answer in flight to arrive.
    static void Settle(int frames = 150) { RunUntil([] { return false; }, frames); }

    // Gives the recorded requests as a JSON array. Its size is the number of tries that reached
    // the server, retries included.
    nlohmann::json Seen() const { return nlohmann::json::parse(server_->Control("requests"))["data"]; }
    // The address has no slash at its end, so one is added here. A path that brings its own gets
    // two.
    std::string Url(const std::string& path) const { return "http://" + server_->Address() + "/" + path; }

    std::filesystem::path folder_;
    std::unique_ptr<WebApiStandIn> server_;
    std::unique_ptr<AppController> root_;
    Managers::Requests* requests_ = nullptr;
    std::shared_ptr<TimedLines> lines_;
};

TEST_F(RequestsTest, NullRecordIsGetAndRecordIsOneDataField) {
    std::vector<std::string> answers;
    std::function<void(std::string)> keep = [&](std::string text) { answers.push_back(std::move(text)); };
    App::Request<std::string>("ratings/warm/", nullptr, keep);
    Models::BaseRequest five(5);
    App::Request<std::string>("info/battleend/", &five, keep);
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));

    auto seen = Seen();
    ASSERT_EQ(seen.size(), 2u);
    // Both requests are in flight together, so their order is not relied on; the method tells them
    // apart.
    for (auto& s : seen) {
        EXPECT_EQ(s["acceptEncoding"], "gzip");
        if (s["method"] == "GET") {
            EXPECT_EQ(s["path"], "/ratings/warm/");
            EXPECT_EQ(s["body"], "");
        } else {
            EXPECT_EQ(s["path"], "/info/battleend/");
            // The record travels as JSON text inside a single form field named "data", not as a
            // JSON body.
            EXPECT_EQ(s["form"], nlohmann::json({{"data", R"({"id":5})"}}));
        }
    }
    EXPECT_FALSE(lines_->Matching("---- http://" + server_->Address() + "/").empty());
    // The text form is the whole answer object, its empty "error" included.
    for (auto& a : answers) EXPECT_EQ(nlohmann::json::parse(a).count("error"), 1u) << a;
}

TEST_F(RequestsTest, PathWithLeadingSlashKeepsBothSlashes) {
    bool called = false;
    Models::BaseRequest one(1);
    App::Request<std::string>("/info/battleend/", &one, [&](std::string) { called = true; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_FALSE(lines_->Matching("try " + Url("/info/battleend/")).empty());
    // The base address ends in a slash and the path starts with one. Neither is trimmed, so the
    // server sees "//info/battleend/".
    EXPECT_EQ(Seen()[0]["path"], "//info/battleend/");
}

TEST_F(RequestsTest, GzipAnswerIsDecodedOnce) {
    server_->Control("gzip?count=1");
    std::optional<Models::Responce<bool>> answer;
    App::Request<Models::Responce<bool>>("ratings/warm/", [&](Models::Responce<bool> r) { answer = r; });
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    // A second unpacking of text that is already plain would fail, so a filled record shows that
    // it was unpacked exactly once.
    EXPECT_TRUE(answer->Data);
    EXPECT_EQ(answer->Error, "");
}

TEST_F(RequestsTest, ErrorMemberDecidesWhetherTheCallbackRuns) {
    struct Case {
        const char* kind;
        bool reachesCallback;
        const char* errorSeen;
    };
    // A null or empty "error" lets the answer through, while a text, false or 0 stops it. The
    // "capital" kind passes that check, yet its text still arrives in Error, because binding
    // ignores case.
    const Case cases[] = {{"string", false, ""}, {"false", false, ""},        {"0", false, ""},
                          {"null", true, ""},    {"empty", true, ""},         {"capital", true, "switched error"}};
    for (const auto& c : cases) {
        server_->Control(std::string("error?count=1&kind=") + c.kind);
        bool called = false;
        std::string error = "unset";
        App::Request<Models::Responce<bool>>("ratings/warm/", [&](Models::Responce<bool> r) {
            called = true;
            error = r.Error;
        });
        // The result is ignored on purpose: for refused kinds the wait is expected to run out. The
        // extra frames after it give a retry time to show.
        RunUntil([&] { return called; }, 150);
        Settle(20);
        EXPECT_EQ(called, c.reachesCallback) << c.kind;
        if (c.reachesCallback) {
            EXPECT_EQ(error, c.errorSeen) << c.kind;
        }
    }
    // Refused answers are logged and never retried.
    EXPECT_FALSE(lines_->Matching("switched error").empty());
    EXPECT_TRUE(lines_->Matching("Ошибка запроса").empty());
    // Six kinds, six requests: a refused answer is final and is not asked for again.
    EXPECT_EQ(Seen().size(), std::size(cases));
}

TEST_F(RequestsTest, NonJsonAnswerIsLoggedAndDropped) {
    server_->Control("nonjson?count=1");
    bool called = false;
    App::Request<std::string>("ratings/warm/", [&](std::string) { called = true; });
    Settle(100);
    EXPECT_FALSE(called);
    EXPECT_FALSE(lines_->Matching("is not a JSON object").empty());
    // An answer that arrived but isn't a JSON object is not treated as a failed exchange, so the
    // server sees no second try.
    EXPECT_EQ(Seen().size(), 1u);
}

TEST_F(RequestsTest, FiveTriesOneSecondApartThenParkedUntilReconnet) {
    // Five failures use up the first tries; two more fail after the signal.
    server_->Control("fail?count=7&status=503");
    bool called = false;
    App::Request<std::string>("ratings/warm/", [&](std::string) { called = true; });
    const std::string url = Url("ratings/warm/");
    // The call is parked once its first round of tries is spent, so the parked count marks the end
    // of that round.
    ASSERT_TRUE(RunUntil([&] { return Managers::Requests::ParkedCount() == 1; }));
    auto failures = lines_->Matching("Ошибка запроса");
    ASSERT_EQ(failures.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The count is logged before it is lowered, so the lines run from 5 down to 1.
        EXPECT_EQ(failures[i].second, fmt::format("Ошибка запроса ( {0} ) попыток {1}", url, 5 - i));
        if (i > 0) {
            // The wait, plus the frames the next exchange takes.
            double gap = failures[i].first - failures[i - 1].first;
            EXPECT_GE(gap, 1.0);
            EXPECT_LT(gap, 1.5);
        }
    }
    Settle(100);
    EXPECT_FALSE(called);
    EXPECT_EQ(Seen().size(), 5u);

    // The signal gives the parked call a round of ten: it logs 10 and 9 for the two faults left,
    // and the eighth request overall succeeds. The manager then clears the flag itself.
    requests_->Reconnet = true;
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_FALSE(requests_->Reconnet);
    failures = lines_->Matching("Ошибка запроса");
    ASSERT_EQ(failures.size(), 7u);
    EXPECT_EQ(failures[5].second, fmt::format("Ошибка запроса ( {0} ) попыток {1}", url, 10));
    EXPECT_EQ(failures[6].second, fmt::format("Ошибка запроса ( {0} ) попыток {1}", url, 9));
    EXPECT_EQ(Managers::Requests::ParkedCount(), 0u);
}

TEST_F(RequestsTest, ErrorStatusAndEmptyBodyAreRetried) {
    for (const char* failure : {"fail?count=1&status=500", "fail?count=1&status=503", "empty?count=1"}) {
        // Clears the faults and the record, so each case counts from zero: one failed try and one
        // good one make two requests.
        server_->Control("reset");
        server_->Control(failure);
        lines_->lines.clear();
        bool called = false;
        App::Request<std::string>("ratings/warm/", [&](std::string) { called = true; });
        ASSERT_TRUE(RunUntil([&] { return called; })) << failure;
        EXPECT_EQ(lines_->Matching("Ошибка запроса").size(), 1u) << failure;
        EXPECT_EQ(Seen().size(), 2u) << failure;
    }
}

TEST_F(RequestsTest, ARefusedRequestIsNotRetriedAndItsFailureIsTold) {
    for (const char* status : {"400", "404", "413"}) {
        server_->Control("reset");
        // Five faults are queued though one is used, so a wrong retry would fail again and show up
        // as an extra request. Statuses 500 and 503 are retried; these three are not.
        server_->Control(std::string("fail?count=5&status=") + status);
        lines_->lines.clear();
        bool called = false;
        std::optional<std::string> failed;
        // The typed null means no record, so this is a GET. The fourth argument receives the
        // reason when the call is given up.
        App::Request<std::string>(
            "ratings/warm/", static_cast<const Models::BaseRequest*>(nullptr), [&](std::string) { called = true; },
            [&](const std::string& reason) { failed = reason; });
        ASSERT_TRUE(RunUntil([&] { return failed.has_value(); })) << status;
        EXPECT_EQ(*failed, std::string("HTTP status ") + status);
        EXPECT_FALSE(called);
        EXPECT_TRUE(lines_->Matching("Ошибка запроса").empty()) << status;
        EXPECT_EQ(Seen().size(), 1u) << status;
    }
    // An "error" answer is told with its text.
    server_->Control("reset");
    server_->Control("error?kind=string");
    std::optional<std::string> failed;
    App::Request<std::string>(
        "ratings/warm/", static_cast<const Models::BaseRequest*>(nullptr), [](std::string) {},
        [&](const std::string& reason) { failed = reason; });
    ASSERT_TRUE(RunUntil([&] { return failed.has_value(); }));
    EXPECT_FALSE(failed->empty());
}

TEST_F(RequestsTest, AParkedCallFailsAfterItsBound) {
    requests_->ParkedSeconds = 3.0;
    // Far more faults than tries, so no answer can come and the time limit alone can end the call.
    server_->Control("fail?count=1000");
    std::optional<std::string> failed;
    double parkedAt = 0;
    App::Request<std::string>(
        "ratings/warm/", static_cast<const Models::BaseRequest*>(nullptr), [](std::string) {},
        [&](const std::string& reason) { failed = reason; });
    ASSERT_TRUE(RunUntil([&] { return Managers::Requests::ParkedCount() == 1; }));
    parkedAt = Engine::Instance().Time();
    ASSERT_TRUE(RunUntil([&] { return failed.has_value(); }));
    // The start time is read after the call was seen parked, which may be slightly late, so 2.9 is
    // accepted for a limit of 3.0.
    EXPECT_GE(Engine::Instance().Time() - parkedAt, 2.9);
    EXPECT_EQ(*failed, "no answer from the web back end");
    EXPECT_EQ(Managers::Requests::ParkedCount(), 0u);
    // All five requests date from before parking; a parked call sends nothing while it waits.
    EXPECT_EQ(Seen().size(), 5u);
}

TEST_F(RequestsTest, ParkedCallsAreBounded) {
    requests_->MaxParked = 2;
    server_->Control("fail?count=1000");
    // The callback is an empty function, which is harmless here because every answer is a failure.
    for (int i = 0; i < 3; ++i) App::Request<std::string>("ratings/warm/", std::function<void(std::string)>());
    ASSERT_TRUE(RunUntil([&] { return !lines_->Matching("dropped while waiting").empty(); }));
    // Gives the dropped call's routine a moment to finish, so that just the two parked ones are
    // counted.
    Settle(2);
    EXPECT_EQ(Managers::Requests::ParkedCount(), 2u);
    EXPECT_EQ(Routines::Shared().Count(), 2u);
}

struct FormAnswer {
    std::string data;
    // The starting value "unset" would survive if binding passed the member by, so the check can
    // tell that from an empty error.
    std::string error = "unset";
    REFLECT(FormAnswer, "Tests.FormAnswer", FIELD(data), FIELD(error))
};
REFLECT_DEFINE(FormAnswer)

TEST_F(RequestsTest, DirectFormPostBindsExactNamesOnly) {
    using Answer = FormAnswer;
    std::optional<Answer> answer;
    // The fields go out as they are, without the "data" wrapping that App::Request uses for a
    // record.
    requests_->PostForm<Answer>("info/battleend/", {{"character_id", "7"}}, [&](Answer a) { answer = a; });
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    // Without a "data" field the stand-in refuses; the plain field travelled.
    EXPECT_EQ(answer->error, "bad request: data");
    EXPECT_EQ(Seen()[0]["form"], nlohmann::json({{"character_id", "7"}}));
}

TEST_F(RequestsTest, HashIsLowerHexMd5OfTextAndSalt) {
    EXPECT_EQ(requests_->GetHash("test"), "41a7c89349236f0e10390d155ba0d78d");
    EXPECT_TRUE(requests_->CheckHash("test", "41a7c89349236f0e10390d155ba0d78d"));
    // The same digits in upper case are refused, so hashes are compared as exact text and callers
    // must supply lower case.
    EXPECT_FALSE(requests_->CheckHash("test", "41A7C89349236F0E10390D155BA0D78D"));
}

}  // namespace
