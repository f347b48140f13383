#pragma once
// The envelope most web API answers bind to, and the one-number request.

#include "platform/reflect/reflect.h"

#include <string>

namespace Models {

template <class T>
class Responce {
public:
    std::string Error;
    T Data{};

    REFLECT(Responce, "Models.Responce`1", PROPERTY(Error), PROPERTY(Data))
};

template <class T>
REFLECT_DEFINE_TEMPLATE(Responce<T>)

class BaseRequest {
public:
    int ID = 0;

    BaseRequest() = default;
    explicit BaseRequest(int id) : ID(id) {}

    REFLECT(BaseRequest, "Models.BaseRequest", PROPERTY(ID))
};

}  // namespace Models
