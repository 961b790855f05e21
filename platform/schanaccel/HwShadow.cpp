/*
 * Keeps the shadows in a vector that is searched by name; adding looks the name up first, so names
 * stay unique.
 */
#include "schanaccel/HwShadow.h"

namespace SchanAccel {

void HwShadow::tableIs(Mox::Ptr<HwTableBase> added) {
  if (table(added->name())) Mox::throwNameInUseException(added->name());
  tables_.push_back(std::move(added));
}

HwTableBase* HwShadow::table(std::string_view name) const {
  for (const auto& candidate : tables_) {
    if (candidate->name() == name) return candidate.get();
  }
  return nullptr;
}

}  // namespace SchanAccel
