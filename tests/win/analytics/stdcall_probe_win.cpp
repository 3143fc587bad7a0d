#include "win/analytics/stdcall_probe_win.h"

// uint32_t ProbeStdcall(const void* fn, const uint32_t* args, uint32_t count), cdecl: pushes the
// arguments right to left, calls, and answers how far the callee moved the stack pointer back up.
asm(R"(
  .text
  .globl _ProbeStdcall
_ProbeStdcall:
  push %ebp
  mov %esp, %ebp
  push %ebx
  push %esi
  push %edi
  mov 12(%ebp), %esi
  mov 16(%ebp), %edi
  mov %esp, %ebx
1:
  test %edi, %edi
  jz 2f
  dec %edi
  pushl (%esi,%edi,4)
  jmp 1b
2:
  call *8(%ebp)
  mov %esp, %eax
  sub %ebx, %eax
  mov 16(%ebp), %ecx
  shl $2, %ecx
  add %ecx, %eax
  mov %ebx, %esp
  pop %edi
  pop %esi
  pop %ebx
  pop %ebp
  ret
)");

extern "C" uint32_t ProbeStdcall(const void* function, const uint32_t* args, uint32_t count);

namespace kestrova::test {

uint32_t StackBytesRemoved(const void* function, const std::vector<uint32_t>& args) {
  return ProbeStdcall(function, args.data(), static_cast<uint32_t>(args.size()));
}

}  // namespace kestrova::test
