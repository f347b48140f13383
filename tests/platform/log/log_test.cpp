#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

TEST(Log, CaptureSeesLinesVerbatimAndFileSinkAppends) {
    Log::Capture capture;
    std::string path = ::testing::TempDir() + "log_test.log";
    std::remove(path.c_str());
    auto file = std::make_shared<Log::FileSink>(path);
    Log::AddSink(file);
    Log::Info("Сервер начал свою работу");
    Log::Error("{0} manager ready", "Players");
    Log::RemoveSink(file);
    file.reset();

    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Сервер начал свою работу", "Players manager ready"}));
    EXPECT_EQ(capture.Entries()[1].level, Log::Level::Error);
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "Сервер начал свою работу\nPlayers manager ready\n");
}
