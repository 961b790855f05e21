/*
 * Joins the simulated chips and the MAC-table agent to the database, and runs the real agent
 * against them. The constructor publishes the board's entities, so they are in place before
 * `startAgent` loads the library and creates the agent. `call` needs an agent that has been
 * started.
 */
#include "box/Box.h"

#include <dlfcn.h>

#include "mox/Operations.h"

namespace Sim {
namespace {

using Kelp::Interrupts::KelpInterruptData;
using Kelp::Interrupts::KelpInterruptStatus;

}  // namespace

void loadAgentLibrary() {
  Dl_info platform{};
  MOX_ASSERT(dladdr(reinterpret_cast<void*>(&Mox::newInstance), &platform));
  // The file that holds a known platform function gives the folder: "/x/libp.so" becomes
  // "/x/libKelpTopo.so". Without a slash, `rfind` returns `npos`, and adding 1 wraps to 0, so the
  // whole name is replaced.
  std::string path = platform.dli_fname;
  path.replace(path.rfind('/') + 1, path.npos, "libKelpTopo.so");
  // `RTLD_NOW` resolves the symbols here, so a missing function shows as this exception and not at
  // some later call.
  if (!dlopen(path.c_str(), RTLD_NOW)) throw Mox::Exception(dlerror());
}

class Box::MemoryErrors final : public Mox::Reactor<const KelpInterruptStatus, Mox::PtrInterface> {
 public:
  explicit MemoryErrors(Box& box) : Reactor(&box.database_.interruptStatus, nullptr), box_(box) {
    // Counts that are already in the status are taken as seen, so that only a later rise garbles a
    // table.
    for (const auto& [interrupt, count] : notifier()->interruptIterator()) seenIs(interrupt, count);
  }

  MOX_VALUES(seen, Seen, KelpInterruptData, U32);

 private:
  void onInterrupt(const KelpInterruptData& interrupt) override {
    const U32 count = notifier()->interrupt(interrupt);
    // A rise from 2 to 3, or from 2 to 5, garbles once. A fall garbles nothing but is still
    // recorded below, so that after a reset to 0 the next 1 counts as a rise.
    if (count > seen(interrupt)) {
      const auto fap = box_.database_.kelpStatus.fapId(interrupt.device);
      box_.board_.chips().garble(fap.value(), interrupt.id);
    }
    seenIs(interrupt, count);
  }

  Box& box_;
};

Box::Box(const std::string& folder, Database& database)
    : database_(database),
      board_(folder, database.kelpStatus),
      macTableAgent_(Mox::make<MacTableAgent>(&database.flushRequests, &database.flushReports)),
      memoryErrors_(Mox::make<MemoryErrors>(*this)) {
  Statehub::EntityManager& entities = *database.entities;
  entities.entityIs("fresco/status/" + Database::cellPath, board_.frescoStatus());
  entities.entityIs("fresco/audit/" + Database::cellPath, board_.frescoAudit());
  entities.entityIs(Database::cellPath + "/hardware/schanAccel/coprocessor/bcmaccel",
                    board_.coprocessorStatus());
}

Box::~Box() = default;

void Box::startAgent() {
  MOX_ASSERT(!agent_);
  loadAgentLibrary();
  const auto instance = Mox::newInstance("Hardware::KelpTopo::KelpTopoAgent", "KelpTopo");
  // Casting to a reference makes an instance of another type throw `std::bad_cast` instead of
  // giving null.
  agent_ = &dynamic_cast<AgentBase::CAgent&>(*instance);
  agent_->entityManagerIs(database_.entities);
  agent_->cellIdIs(Database::cellId);
  agent_->cellPathIs(Database::cellPath);
  // Comes last, because it asks for the mounts and so needs the database and the cell set above.
  agent_->doInit();
}

bool Box::idle() const {
  return Mox::activityManager().idle() && board_.ringEmpty() && macTableAgent_->unanswereds() == 0;
}

void Box::call(const Mox::Name& object, const Mox::Name& operation,
               const std::vector<std::string>& arguments) {
  MOX_ASSERT(agent_);
  Mox::Operations::call(*agent_, object, operation, arguments);
}

}  // namespace Sim
