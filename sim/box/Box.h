// A simulated switch around the real agent: the chips and their accelerator, the MAC-table agent,
// and the runner. It reaches the agent only as the platform would: it loads the library, creates
// the agent by its type name, and talks to it through the state database and calls by name.
//
// The chips and the persistent region lie in the box's folder, and like the database they outlive
// the agent: `stopAgent` and `startAgent` are a restart on live chips.
#pragma once

#include "agentbase/CAgent.h"
#include "box/Database.h"
#include "box/MacTableAgent.h"
#include "chips/Board.h"

namespace Sim {

/// The agent's library lies beside the platform's, and stays loaded. Its trace facilities exist
/// from then on.
void loadAgentLibrary();

class Box {
 public:
  /// `database` must already describe the box (its slots and chips), and outlive this object.
  Box(const std::string& folder, Database& database);
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;
  ~Box();

  Database& database() const { return database_; }
  Board& board() { return board_; }
  MacTableAgent& macTableAgent() const { return *macTableAgent_; }

  /// Creates the agent and has it ask for its mounts; the rest happens as the loop runs.
  void startAgent();
  void stopAgent() { agent_ = nullptr; }
  AgentBase::CAgent* agent() const { return agent_.get(); }

  /// No clock is due, the ring is empty and every flush request is answered.
  bool idle() const;

  /// Calls an operation of one of the agent's machines by name.
  void call(const Mox::Name& object, const Mox::Name& operation,
            const std::vector<std::string>& arguments = {});

 private:
  class MemoryErrors;

  Database& database_;
  Board board_;
  const Mox::Ptr<MacTableAgent> macTableAgent_;
  /// Garbles the tables that an interrupt concerns, before the agent hears of it.
  const Mox::Ptr<MemoryErrors> memoryErrors_;
  Mox::Ptr<AgentBase::CAgent> agent_;
};

}  // namespace Sim
