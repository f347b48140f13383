#pragma once
// The private database server the benchmarks that store run against: the
// server of $GAME_DB_DIR (default build/release/mariadb), started with
// scripts/db from the working directory when it is not running.

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

inline std::string DbDir() {
    const char* dir = std::getenv("GAME_DB_DIR");
    return dir ? dir : "build/release/mariadb";
}

inline std::map<std::string, std::string> Env() {
    std::map<std::string, std::string> env;
    std::ifstream file(DbDir() + "/env");
    std::string line;
    while (std::getline(file, line))
        if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    return env;
}

struct Server {
    bool startedHere = false;
    std::map<std::string, std::string> env;
    Server() {
        if (std::system(("scripts/db status " + DbDir() + " 2>/dev/null").c_str()) != 0) {
            if (std::system(("scripts/db start " + DbDir()).c_str()) != 0)
                throw std::runtime_error("cannot start the private database (run from the repository root)");
            startedHere = true;
        }
        env = Env();
        std::system(("scripts/db reset " + DbDir()).c_str());
    }
    ~Server() {
        if (startedHere) std::system(("scripts/db stop " + DbDir()).c_str());
    }
};

inline Server& TheServer() {
    static Server server;
    return server;
}

}  // namespace
