// Invariant checks: report the condition, the module and the line, then stop.
// Never used to react to user input or file contents; those are validated and refused.
#pragma once

[[noreturn]] void Zel_assertion_failed(const char* condition, const char* module, int line);

// Each source file defines ZEL_MODULE (its module name) before using ZEL_ASSERT.
#define ZEL_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : Zel_assertion_failed(#condition, ZEL_MODULE, __LINE__))
