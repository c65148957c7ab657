#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>

// The engine's rules, those its comments state, checked in every build but
// the released ones (VELORA_CONTRACTS, set by the build): a broken one is
// reported on standard error, naming the rule and the object that broke it,
// and the program aborts there, where a release would go on into a crash
// with no message or a quiet fault.
#ifndef VELORA_CONTRACTS
#define VELORA_CONTRACTS 0
#endif

namespace velora::platform {

inline constexpr bool kContractsChecked = VELORA_CONTRACTS != 0;

// "contract broken: RULE: OBJECT" on standard error, then abort.
[[noreturn]] void contractBroken(std::string_view rule, std::string_view object);

// A type's name as the code spells it, for a report.
std::string demangled(const std::type_info& type);

// In a checked build, reports `rule` broken by `object` unless `holds`; the
// object's name is asked for only then.
template <typename Name>
void expectRule(bool holds, std::string_view rule, Name&& object) {
    if constexpr (kContractsChecked) {
        if (!holds) {
            contractBroken(rule, std::string(object()));
        }
    }
}

// One widget field of a controller, and what the screen's data bound to it.
struct WidgetBinding {
    const char* field;
    const void* widget;
};

// A controller's widget fields are bound by its screen's data before it
// starts; a field left null is reported as "controller.field".
inline void expectBound(std::string_view controller,
                        std::initializer_list<WidgetBinding> bindings) {
    if constexpr (kContractsChecked) {
        for (const WidgetBinding& binding : bindings) {
            expectRule(binding.widget != nullptr,
                       "widgets are bound before their controller starts",
                       [&] { return std::string(controller) + "." + binding.field; });
        }
    }
}

}  // namespace velora::platform
