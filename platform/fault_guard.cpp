// The compiler has no __try, so the frame that owns the exception handler is written by hand. Being
// a frame on the stack, it concerns one thread only and lets the frames inside it decide first.

#include "platform/fault_guard.h"

#include <windows.h>

#include <malloc.h>

#include <cfenv>

// Returns 0 when body(context) returned, else the code of the exception that ended it.
extern "C" DWORD __cdecl KzCallInGuardFrame(void (*body)(void*), void* context);

#ifdef _WIN64

extern "C" const char KzGuardFrameExit[];

extern "C" EXCEPTION_DISPOSITION KzGuardFrameHandler(EXCEPTION_RECORD* record, void* frame,
                                                     CONTEXT*, void*) {
  constexpr DWORD kUnwinding = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;
  if (!(record->ExceptionFlags & kUnwinding)) {
    // Restores the callee-saved registers and continues at the exit, with the code as the result.
    RtlUnwind(frame, const_cast<char*>(KzGuardFrameExit), record,
              ULongToPtr(record->ExceptionCode));
  }
  return ExceptionContinueSearch;
}

asm(R"(
    .text
    .globl KzCallInGuardFrame, KzGuardFrameExit
    .seh_proc KzCallInGuardFrame
KzCallInGuardFrame:
    subq $40, %rsp                  # the callee's home area, and alignment
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler KzGuardFrameHandler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    call *%rax
    xorl %eax, %eax
KzGuardFrameExit:
    cld                             # the body may have been copying backwards
    addq $40, %rsp
    ret
    .seh_endproc
)");

#else

asm(R"(
    .text
    .globl _KzCallInGuardFrame
_KzCallInGuardFrame:
    pushl %ebp                      # unwinding restores no register
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $.Lguard_handler          # a record at the head of the thread's handler chain
    pushl %fs:0
    movl %esp, %fs:0
    pushl 32(%esp)                  # context
    call *32(%esp)                  # body
    addl $4, %esp
    xorl %eax, %eax
.Lguard_exit:                       # esp points at the record
    popl %fs:0
    addl $4, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

.Lguard_handler:                    # (exception, record, context, dispatcher)
    movl 4(%esp), %eax
    testl $6, 4(%eax)               # EXCEPTION_UNWINDING or EXCEPTION_EXIT_UNWIND
    jz .Lguard_catch
    movl $1, %eax                   # ExceptionContinueSearch
    ret
.Lguard_catch:
    cld                             # the body may have been copying backwards
    movl 8(%esp), %ecx
    pushl %ecx
    pushl (%eax)                    # the exception's code
    pushl $0
    pushl %eax
    pushl $.Lguard_unwound
    pushl %ecx
    call _RtlUnwind@16              # lets the handlers inside the body clean up
.Lguard_unwound:
    popl %eax
    popl %esp
    jmp .Lguard_exit
)");

#endif

bool CallCatchingFaults(void (*body)(void* context), void* context) {
  std::fenv_t floatingPoint;
  std::fegetenv(&floatingPoint);
  const DWORD code = KzCallInGuardFrame(body, context);
  if (code == 0) return true;

  // A codec that faults may leave the MMX registers in use, or a rounding mode of its own.
  std::fesetenv(&floatingPoint);
  // Without a new guard page the next overflow would end the process.
  if (code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
  return false;
}
