#pragma once
// Observable values: every set notifies, equal values included, so
// subscribers must tolerate repeats.

#include "platform/event/multicast.h"

#include <utility>

template <class T>
class ExtendedValue {
public:
    ExtendedValue() = default;
    explicit ExtendedValue(T initial) : value_(std::move(initial)) {}

    Multicast<const T&> OnChange;

    const T& Value() const { return value_; }
    void SetValue(T value) {
        value_ = std::move(value);
        OnChange.Invoke(value_);
    }
    ExtendedValue& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }
    operator const T&() const { return value_; }

private:
    T value_{};
};

// Raises the value about to be replaced, then the new one.
template <class T>
class ExtendedValueBef {
public:
    ExtendedValueBef() = default;
    explicit ExtendedValueBef(T initial) : value_(std::move(initial)) {}

    Multicast<const T&> OnChange;
    Multicast<const T&> OnChangeBef;

    const T& Value() const { return value_; }
    void SetValue(T value) {
        OnChangeBef.Invoke(value_);
        value_ = std::move(value);
        OnChange.Invoke(value_);
    }
    ExtendedValueBef& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }
    operator const T&() const { return value_; }

private:
    T value_{};
};
