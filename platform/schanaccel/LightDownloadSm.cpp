/*
 * Turns the presence of a coprocessor into downloads: the reactor passes its name on, its FAPs are
 * split by type, and for each type the commands of every shadowed table go to the command ring,
 * followed by one version increment.
 */
#include "schanaccel/LightDownloadSm.h"

#include "mox/Reactor.h"

namespace SchanAccel {

class LightDownloadSm::MoxCoprocessorAttached final
    : public Mox::Reactor<const CoprocessorStatus, LightDownloadSm> {
  using Reactor::Reactor;
  void handleInitialized() override {
    for (const auto& name : notifier()->coprocessorKeys()) owner().handleCoprocessor(name);
  }
  void onCoprocessor(const Mox::String8& name) override { owner().handleCoprocessor(name); }
};

LightDownloadSm::LightDownloadSm(Inputs inputs) : inputs_(std::move(inputs)) {
  MOX_ASSERT(hwShadow() && cmdRingConfig());
  coprocessorAttachedIs(inputs_.coprocessorAttached);
}

void LightDownloadSm::handleCoprocessor(const Mox::String8& coprocessorName) {
  const Coprocessor coprocessor = coprocessorAttached()->coprocessor(coprocessorName);
  if (!coprocessor.valid()) return;

  // FAPs are struck from `others` once their type is served, so none is loaded twice. With a mask
  // of {0, 1, 2} and a type that lists {1}, FAP 1 is loaded under that type, then 0 and 2 under
  // `fapType()`.
  Fapmask others = coprocessor.fapmask;
  for (const auto& [type, faps] : coprocessor.fapsOfType) {
    download(type, faps & others);
    for (const FapId fap : faps) others.fapIdIs(fap, false);
  }
  download(fapType(), others);
}

void LightDownloadSm::download(const Mox::String8& type, Fapmask faps) {
  if (faps.count() == 0) return;
  for (const auto& table : hwShadow()->tableIterator()) {
    cmdRingConfig()->doCmdBatchEnq(table->download(type, faps));
  }
  cmdRingConfig()->enqueueVersionInc(1);
}

}  // namespace SchanAccel
