// The agent's persistent region, seen from outside: through a mapping of its own, and by the
// format alone.
#pragma once

#include "box/Box.h"
#include "mox/MappedFile.h"
#include "system/simulation/Scene.h"

namespace Simulation {

using Bytes = std::vector<U8>;

class Region {
 public:
  Region(const Scene& scene, const Fresco::Status& memory);

  /// One FAP's entries of a table's shadow; none before the first agent has started.
  std::span<const U8> shadow(U32 fap, Sim::Table table) const;

  Bytes save() const { return {file_.bytes().begin(), file_.bytes().end()}; }
  void restore(const Bytes& saved);

 private:
  U32 word(size_t offset) const;
  std::string_view shadowName(U32 fap, Sim::Table table) const;

  const Scene& scene_;
  const Mox::MappedFile file_;
};

}  // namespace Simulation
