#pragma once
// Fault points for tests that prove a roll-back or a recovery: the steps of an
// operation that change files (a folder moved by a database clear or restore,
// the steps of a CSV import) pass one point each.
//
// The environment variable QV700_TEST_POINT chooses what happens at the N-th
// point the process passes (counted afresh whenever its text changes):
//   "fail:N"  the point answers 0, and its step fails as a full disk would
//             make it fail;
//   "stop:N"  the process stops itself (SIGSTOP) there, so that a test can
//             kill it at exactly that step; once continued it goes on;
//   "exit:N"  the process ends there at once with status 137 (as a shell
//             reports a killed program), with no clean-up of any kind: no
//             destructor, no exit handler, no flush;
//   "fail:NAME"  every pass of the point named NAME fails (for example the
//             change gateway's "program file change"); "stop:NAME" and
//             "exit:NAME" stop or end the process there.
// Unset or malformed, every point answers 1. No program of the suite sets it.

#include "rdl/Export.h"

// 1 to go on with the step, 0 to fail it. `where` names the step.
QV700RDL_API int AecrbsTestPoint(const char* where);
// A point that the numbered forms do not count, acted on by name only: the
// steps that every change passes (the history's), which would otherwise
// shift the numbers of every job's own steps.
QV700RDL_API int AecrbsTestPointNamed(const char* where);
