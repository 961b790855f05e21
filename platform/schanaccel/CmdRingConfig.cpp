#include "schanaccel/CmdRingConfig.h"

#include <algorithm>

namespace SchanAccel {

void CmdRingConfigStatusPairs::statusIs(const Mox::Ptr<CmdRingConfig>& config,
                                        Mox::Ptr<CmdRingStatus> status) {
  const auto pair = std::ranges::find(pairs_, config, &Pair::config);
  if (pair == pairs_.end()) Mox::throwRangeException(name() + " has no such configuration");
  pair->status = std::move(status);
}

}  // namespace SchanAccel
