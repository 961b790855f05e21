#include "region/AgentRegion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "completion/ShadowLayout.h"
#include "mox/EventLoop.h"
#include "types/Constants.h"
#include "writer/ShadowBlock.h"

namespace Sim {
namespace {

using Hardware::KelpTopo::Constants;
using Hardware::KelpTopo::ShadowBlock;
using Hardware::KelpTopo::ShadowLayout;
using Hardware::KelpTopo::ShadowSizes;

/// Maps the file's pages over the region again, so that what is written stays in this process.
void keepPrivate(FrescoLib::FrescoMemory& memory, const std::string& path) {
  const std::span<U8> bytes = memory.view(0, memory.size());
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) Mox::throwSystemException(path);
  const Mox::FileDescriptor closer(file);
  if (mmap(bytes.data(), bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, file, 0) ==
      MAP_FAILED) {
    Mox::throwSystemException(path);
  }
}

}  // namespace

/// The agent's checks as it starts: the main client's blocks at the start of the region, then the
/// writer's block behind them, which stamps its marks once they are all good.
extern "C" void kelpsimCheckAgentRegion(const std::string& path, U32 size,
                                        const Hardware::Kelp::Status& box) {
  const auto memory = Mox::make<FrescoLib::FrescoMemory>(agentRegionName);
  memory->doMap(path, size);
  keepPrivate(*memory, path);
  const auto constants = Mox::make<Constants>(Mox::Ptr<const Hardware::Kelp::Status>(&box));
  const ShadowLayout main{.base = 0, .sizes = ShadowSizes(*constants)};
  main.check(*memory);
  const auto hwShadow = Mox::make<SchanAccel::HwShadow>("vlanTablesShadow");
  ShadowBlock::layOut(*hwShadow, *constants, box, *memory, main.totalBytes());
}

// kelpsim finds it by its name, and calls it as this type.
static_assert(std::is_same_v<decltype(kelpsimCheckAgentRegion), CheckAgentRegion>);

}  // namespace Sim
