#pragma once
// The steps a durable replace takes with the new file and its folder, as the
// system-call table sees them, in order: "file synced", "named" (a rename,
// an exchange or a link) and "folder synced".
#include <string>
#include <vector>

#include "platform/posix/system_calls.h"

namespace quillet::testing {

// `base` with fsync, renameat2 and linkat recording their steps.
posix::SystemCalls RecordingDurability(const posix::SystemCalls &base);

// The steps recorded, each kind once however often it came in a row (an
// exchange may follow a link to a temporary name).
std::vector<std::string> DurabilitySteps();
void ForgetDurabilitySteps();

}  // namespace quillet::testing
