#pragma once
// The stand-in web back end in this process, on a free port, over the
// test's own database, and a client posting "data" bodies to it as the game
// does. For the stand-in's own tests, which link it.

#include "tests/support/database_fixture.h"
#include "tools/webapi/server.h"
#include "tools/webapi/store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class StandInRoutesFixture : public DatabaseFixture {
protected:
    // A folder of the test's own whose data/ the stand-in serves, with game
    // data that holds nothing; tests may add files before StartStandIn.
    void PrepareFolder(const std::string& prefix) {
        folder_ = std::filesystem::temp_directory_path() /
                  (prefix + "-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "data" / "images");
        std::ofstream(folder_ / "data" / "definitions.json") << R"({"Loading":false})";
        WriteSettingsFile((folder_ / "env").string());
    }

    // (Re)starts the stand-in; a payload limit of 0 keeps its default.
    void StartStandIn(std::size_t payloadMaxBytes = 0) {
        client_.reset();
        server_.reset();
        WebApi::Options options;
        options.port = 0;
        options.testSwitches = true;
        options.dataFolder = (folder_ / "data").string();
        options.databaseEnv = (folder_ / "env").string();
        if (payloadMaxBytes) options.payloadMaxBytes = payloadMaxBytes;
        options.helpCooldownSeconds = helpCooldownSeconds;
        server_ = std::make_unique<WebApi::Server>(options);
        ASSERT_TRUE(server_->HasDatabase());
        ASSERT_TRUE(server_->GetStore()->Connected());
        ASSERT_TRUE(server_->StartInBackground());
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    }

    void TearDown() override {
        client_.reset();
        server_.reset();
        std::filesystem::remove_all(folder_);
        DatabaseFixture::TearDown();
    }

    nlohmann::json Post(const std::string& path, const std::string& data) {
        auto r = client_->Post(path, httplib::Params{{"data", data}});
        if (!r) return nlohmann::json{{"transport", "failed"}};
        return nlohmann::json::parse(r->body, nullptr, false);
    }

    long long helpCooldownSeconds = 3600;
    std::filesystem::path folder_;
    std::unique_ptr<WebApi::Server> server_;
    std::unique_ptr<httplib::Client> client_;
};

// The same, with two classes in its definitions, an icon among its images and
// a file beside its data folder that it must never serve.
class StandInFilesFixture : public StandInRoutesFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("webapi-test");
        std::filesystem::create_directories(folder_ / "data" / "images" / "icons");
        std::ofstream(folder_ / "data" / "definitions.json")
            << R"({"Loading":false,"Classes":[{"ID":10,"Key":"Knight"},{"ID":11,"Key":"warlock"}]})";
        std::ofstream(folder_ / "data" / "images" / "icons" / "a.png") << "PNGDATA";
        std::ofstream(folder_ / "secret.txt") << "outside";
        StartStandIn(64 * 1024);
    }
};
