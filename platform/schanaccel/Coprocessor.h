// The coprocessors: the hardware that carries cmdlets from a ring to the chips.
#pragma once

#include <map>

#include "mox/Entity.h"
#include "schanaccel/Cmdlet.h"
#include "schanaccel/Fapmask.h"

namespace SchanAccel {

/// The seam between the accelerator library and a coprocessor, real or simulated.
class Device : public Mox::PtrInterface {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onAccepting() {}
  };

  /// While false the device takes no cmdlet, and the ring stands still.
  MOX_ATTRIBUTE(accepting, Accepting, bool, true);
  /// Kept by the attached ring's machine: some batch that was enqueued hasn't completed.
  MOX_FIELD(workOutstanding, bool);

  /// Raises a `Mox::Exception` if the chip rejects the cmdlet.
  virtual void execute(const SchanCmdletBuf& cmdlet) = 0;
};

struct Coprocessor {
  U32 id = 0;
  /// The FAPs that it reaches. No others are sent anything.
  Fapmask fapmask;
  /// Those of them whose type it knows, by the type's name.
  std::map<Mox::String8, Fapmask> fapsOfType;
  Mox::Ptr<Device> device;

  bool valid() const { return static_cast<bool>(device); }
  bool operator==(const Coprocessor&) const = default;
};

class CoprocessorStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onCoprocessor(const Mox::String8&) {}
  };

  using Entity::Entity;

  MOX_ORDERED_VALUES(coprocessor, Coprocessor, Mox::String8, Coprocessor);
};

}  // namespace SchanAccel
