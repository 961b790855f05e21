#pragma once

namespace Sim {

/// Asks the kernel to back this process's heap with huge pages. A full switch has thousands of
/// tables of a page or more, and without them spends a third of its start in page faults. It is
/// only a hint: where it isn't taken, nothing changes.
void preferHugePages();

}  // namespace Sim
