// Requests to the MAC-table agent to flush learned addresses, and its reports. A request is done
// when a report with its key exists that isn't older.
#pragma once

#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Entity.h"

namespace Hardware::KelpMact {

/// None as the VLAN, or the empty interface, means all.
struct HostFlushKey {
  Bridging::VlanIdOrNone vlan;
  Fabra::IntfId intf;

  Mox::String8 stringValue() const { return Mox::join({"vlan ", vlan, ", intf ", intf}); }
  U32 hash() const { return Mox::scatter(intf.hash() + vlan.value()); }
  auto operator<=>(const HostFlushKey&) const = default;
};

struct HostFlushRecord {
  HostFlushKey key;
  Mox::Seconds time = 0;

  bool operator==(const HostFlushRecord&) const = default;
};
using HostFlushRequest = HostFlushRecord;
using HostFlushReport = HostFlushRecord;

class HostFlushRequestDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onFlushRequest(const HostFlushKey&) {}
  };

  using Entity::Entity;

  MOX_VALUES(flushRequest, FlushRequest, HostFlushKey, HostFlushRequest);
  void flushRequestIs(const HostFlushRequest& request) { flushRequestIs(request.key, request); }
};

class HostFlushReportDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onFlushReport(const HostFlushKey&) {}
  };

  using Entity::Entity;

  MOX_VALUES(flushReport, FlushReport, HostFlushKey, HostFlushReport);
  void flushReportIs(const HostFlushReport& report) { flushReportIs(report.key, report); }
};

}  // namespace Hardware::KelpMact
