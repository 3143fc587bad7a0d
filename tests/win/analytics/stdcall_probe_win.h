#pragma once
// Calls a stdcall function through its address with the given 32-bit argument slots and reports how
// many bytes of arguments the callee removed from the stack (the stack pointer is restored either way).

#include <cstdint>
#include <vector>

namespace kestrova::test {

uint32_t StackBytesRemoved(const void* function, const std::vector<uint32_t>& args);

}  // namespace kestrova::test
