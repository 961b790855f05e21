/*
 * Pins down which interface names are accepted, how they are shortened and ordered, and what an id
 * tells about its kind and parent.
 */
#include "fabra/IntfId.h"
#include "support/Checks.h"

namespace Fabra {
namespace {

TEST(IntfId, KeepsItsNameAndSortsNaturally) {
  // A default id sorts before all the names below, so the first comparison holds too.
  IntfId previous;
  // The list is in ascending order: numbers compare by value, so 2 comes before 10, and
  // subinterfaces such as 1.4095 come before 1/1.
  for (const char* name :
       {"Ethernet1", "Ethernet1.2", "Ethernet1.4095", "Ethernet1/1", "Ethernet1/1/31",
        "Ethernet1/2/1.7", "Ethernet2", "Ethernet10", "Ethernet99/255/31.4095", "Ethernet100",
        "Ethernet9999.1", "Port-Channel1", "Port-Channel1.1", "Port-Channel9999.4095"}) {
    const IntfId id(name);
    EXPECT_EQ(id.stringValue(), name);
    EXPECT_EQ(IntfId(id.shortName()), id);
    EXPECT_LT(previous, id);
    previous = id;
  }
}

TEST(IntfId, TellsItsKind) {
  EXPECT_FALSE(IntfId(""));
  EXPECT_TRUE(IntfId("Po1").isPortChannel());
  EXPECT_FALSE(IntfId("Et9999").isPortChannel());
  EXPECT_FALSE(IntfId("Po1.5").isPortChannel());
  EXPECT_EQ(IntfId("Po1.5").parent().shortName(), "Po1");
}

TEST(IntfId, RefusesAnyOtherName) {
  // Many lie just past a limit, such as 256, 32 or 4096; 4294967297 is 2^32 + 1 and would pass as
  // 1 if the number wrapped at 32 bits.
  for (const char* name : {"Ethernet", "Ethernet0", "Ethernet01", "Ethernet-1", "ethernet1",
                           "Ethernet1 ", "Ethernet1/", "Ethernet1/256", "Ethernet1/1/32",
                           "Ethernet1/1/1/1", "Ethernet100/1", "Ethernet1.0", "Ethernet1.4096",
                           "Ethernet4294967297", "Port-Channel10000", "Port-Channel1/1", "Vlan1"}) {
    EXPECT_THROW(IntfId{name}, Mox::RangeException) << name;
  }
}

}  // namespace
}  // namespace Fabra
