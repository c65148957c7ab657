#include "platform/contract.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace velora::platform {

void contractBroken(std::string_view rule, std::string_view object) {
    std::fprintf(stderr, "contract broken: %.*s: %.*s\n", static_cast<int>(rule.size()),
                 rule.data(), static_cast<int>(object.size()), object.data());
    std::fflush(stderr);
    std::abort();
}

std::string demangled(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace velora::platform
