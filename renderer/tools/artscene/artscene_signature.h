// What artscene knows of a callable: its parameter and result kinds, read
// from the function type in the slot signature header, and a way to call
// it with values held by kind.
#pragma once

#include "art_slot_signatures.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace artscene {

// Parameter kinds: 'i' 32-bit integer, 'f' float, 'p' address.
// Result kinds: 'v' none, 'i', 'f', 'p'.
struct CallValue {
    int64_t integer = 0;
    float real = 0;
    void* address = nullptr;
};

struct CallResult {
    char kind = 'v';
    int64_t integer = 0;
    float real = 0;
};

using Invoker = CallResult (*)(void* function, const std::vector<CallValue>& values);

struct Signature {
    std::string params;  // one kind a parameter
    char result = 'v';
    Invoker invoke = nullptr;
};

template <class T>
constexpr char kindOf() {
    if constexpr (std::is_void_v<T>) {
        return 'v';
    } else if constexpr (std::is_pointer_v<T>) {
        return 'p';
    } else if constexpr (std::is_floating_point_v<T>) {
        return 'f';
    } else {
        static_assert(std::is_integral_v<T>, "parameter kind");
        return 'i';
    }
}

template <class T>
T valueAs(const CallValue& v) {
    if constexpr (std::is_pointer_v<T>) {
        return static_cast<T>(v.address);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v.real);
    } else {
        return static_cast<T>(v.integer);
    }
}

template <class F>
struct SignatureOf;

template <class R, class... A>
struct SignatureOf<R(A...)> {
    template <size_t... I>
    static CallResult call(R (*f)(A...), const std::vector<CallValue>& v, std::index_sequence<I...>) {
        CallResult r;
        r.kind = kindOf<R>();
        if constexpr (std::is_void_v<R>) {
            f(valueAs<A>(v[I])...);
        } else if constexpr (std::is_pointer_v<R>) {
            r.integer = static_cast<int64_t>(reinterpret_cast<intptr_t>(f(valueAs<A>(v[I])...)));
        } else if constexpr (std::is_floating_point_v<R>) {
            r.real = static_cast<float>(f(valueAs<A>(v[I])...));
        } else {
            r.integer = static_cast<int64_t>(f(valueAs<A>(v[I])...));
        }
        return r;
    }
    static CallResult invoke(void* function, const std::vector<CallValue>& values) {
        return call(reinterpret_cast<R (*)(A...)>(function), values, std::index_sequence_for<A...>{});
    }
    static Signature make() { return {std::string{kindOf<A>()...}, kindOf<R>(), &invoke}; }
};

// The signatures of all slots, by slot number.
const std::array<Signature, art::kSlotCount>& slotSignatures();

// A dlmART* entry point by name, or null.
const Signature* dlmSignature(const std::string& name);

}  // namespace artscene
