/*
 * Plain records that PostForm answers are bound to, wrapped in types holding a data member and, in
 * some, an error text. The REFLECT lists supply the member names, and binding here is
 * case-sensitive, so renaming a member changes what is read from the answer. A new class also
 * needs its REFLECT_DEFINE line in persistence/reflected.cpp.
 */
#pragma once
// Answers of the plain form posts, read by exact member names.

#include "platform/reflect/reflect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Managers {

class AcceptResponse {
public:
    int data = 0;
    REFLECT(AcceptResponse, "Managers.AcceptResponse", FIELD(data))
};

class UnoHelp {
public:
    int id = 0;
    std::string tip;
    int character = 0;
    float left = 0;
    int nextTime = 0;
    REFLECT(UnoHelp, "Managers.UnoHelp", FIELD(id), FIELD(tip), FIELD(character), FIELD(left), FIELD(nextTime))
};

class HelpResponse {
public:
    std::vector<UnoHelp> data;
    REFLECT(HelpResponse, "Managers.HelpResponse", FIELD(data))
};

class HelpResponseSet {
public:
    // Starts null, unlike the vector in HelpResponse, so check it before use.
    std::shared_ptr<UnoHelp> data;
    REFLECT(HelpResponseSet, "Managers.HelpResponseSet", FIELD(data))
};

class LabData {
public:
    int id = 0;
    int character = 0;
    int level = 0;
    int value = 0;
    REFLECT(LabData, "Managers.LabData", FIELD(id), FIELD(character), FIELD(level), FIELD(value))
};

class LabResponse {
public:
    std::vector<LabData> data;
    // PostFormRoutine does not look at "error", so the callback has to test this text itself.
    std::string error;
    REFLECT(LabResponse, "Managers.LabResponse", FIELD(data), FIELD(error))
};

class LocResp {
public:
    int id = 0;
    int character = 0;
    int stage = 0;
    std::string progress;
    REFLECT(LocResp, "Managers.LocResp", FIELD(id), FIELD(character), FIELD(stage), FIELD(progress))
};

class LocResponse {
public:
    std::shared_ptr<LocResp> data;
    std::string error;
    REFLECT(LocResponse, "Managers.LocResponse", FIELD(data), FIELD(error))
};

// Nothing in the game sends it.
class LabRequest {
public:
    int character_id = 0;
    REFLECT(LabRequest, "Managers.LabRequest", FIELD(character_id))
};

}  // namespace Managers
