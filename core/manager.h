#pragma once
// The contract of every manager: plain objects, one per class, created by
// class name, registered once and found by exact class.

#include "platform/reflect/reflect.h"

class IManager : public Reflect::Object {
public:
    virtual void Init() = 0;
    virtual void Uninit() = 0;
    virtual bool Ready() = 0;
};
