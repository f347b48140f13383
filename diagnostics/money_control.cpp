#include "diagnostics/money_control.h"

#include "core/messages/message.h"

#include <cstdint>

namespace {

void IntFields(const Reflect::ClassInfo& cls, const void* object, std::string& out) {
    for (const auto& field : cls.fields) {
        if (field.access != Reflect::Access::Public || field.constant || field.Type().kind != Reflect::Kind::Int32)
            continue;
        out += '|';
        out += field.name;
        out += ':';
        out += std::to_string(*static_cast<const std::int32_t*>(field.Get(object)));
    }
    if (const auto* base = cls.Base()) IntFields(*base, cls.toBase(const_cast<void*>(object)), out);
}

}  // namespace

void MoneyControl::UpdateMessage(const std::string& com, const ICommand& mess) {
    if (com.find("Pong") != std::string::npos || com.find("Ping") != std::string::npos) return;
    firstCommand = com;
    firstPars.clear();
    const auto& cls = mess.GetClass();
    if (const void* self = cls.fromObject(const_cast<ICommand*>(&mess))) IntFields(cls, self, firstPars);
}
