/*
 * Reads the sample document from disk on first use and keeps both its text and the loaded holder
 * for the rest of the program.
 */
#pragma once
// The project's sample game-data document, read once per test program.

#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace SampleDocument {

inline std::string Text() {
    static const std::string text = [] {
        const char* root = std::getenv("GAME_SOURCE_DIR");
        std::ifstream in(std::string(root ? root : ".") + "/data/definitions.json", std::ios::binary);
        if (!in) throw std::runtime_error("data/definitions.json not found (GAME_SOURCE_DIR)");
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    return text;
}

// All callers share this one holder, so a test that changes records must copy it first. A failed
// load is kept as null and not tried again.
inline std::shared_ptr<Models::DefinitionsHolder> Holder() {
    static const std::shared_ptr<Models::DefinitionsHolder> holder = Managers::Definitions::Load(Text());
    return holder;
}

}  // namespace SampleDocument
