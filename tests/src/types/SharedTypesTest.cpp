/*
 * Checks small shared types on their own, without an agent or chips: the limits of a box, the test
 * for a newer port map, the requests kept for a VLAN, and the pool of LAG ids. The limits flow
 * from a filled Status through Constants into ShadowSizes. The pool tests depend on order, since
 * allocations and releases decide which id comes next.
 */
#include "support/Checks.h"
#include "types/LagMapId.h"
#include "types/PortMapVersion.h"
#include "types/ShadowSizes.h"
#include "types/Xact.h"

namespace Hardware::KelpTopo {
namespace {

using Kelp::FapType;

Mox::Ptr<Constants> constantsOf(bool fixed, FapType oldest, U16 slots) {
  const auto status = Mox::make<Kelp::Status>();
  status->fixedSystemIs(fixed);
  status->oldestFapInSystemIs(oldest);
  status->maxFapsInSystemIs(slots);
  return Mox::make<Constants>(status);
}

TEST(Constants, FollowFromTheBox) {
  const auto limits = [](const Mox::Ptr<Constants>& c) {
    return std::tuple(c->frontPanelPortsPerSystem(), c->lagPortsPerSystem(),
                      c->allocateAradStpIngressTableShadow(),
                      c->allocateJerichoStpIngressTableShadow());
  };
  // A fixed Arad box counts 32 ports a slot, 2 * 32 = 64; the other two count 128, so 3 * 128 =
  // 384. Ten Jericho slots give 1280 ports, but LAG ports stop at 1152.
  EXPECT_EQ(limits(constantsOf(true, FapType::arad, 2)), std::tuple(64U, 64U, true, false));
  EXPECT_EQ(limits(constantsOf(true, FapType::jericho, 10)), std::tuple(1280U, 1152U, false, true));
  EXPECT_EQ(limits(constantsOf(false, FapType::petra, 3)), std::tuple(384U, 384U, true, true));
  EXPECT_STOPS(limits(constantsOf(true, FapType::petra, 1)),
               "only runs on Arad and Jericho based fixed systems.");

  const ShadowSizes sizes(*constantsOf(true, FapType::jericho, 2));
  EXPECT_EQ(sizes.topoShadowSize(), 524312U);
  EXPECT_EQ(sizes.lagMapIdShadowSize(), 1040U);
}

TEST(PortMapVersion, IsDueOnlyIfNewerThanTheHandledOne) {
  Kelp::Status status;
  status.portMapValidIs(true);
  // Version 0 against 0 handled is not newer, so a valid map alone makes nothing due.
  EXPECT_FALSE(duePortMapVersion(status, 0));
  status.portMapVersionNumberIs(5);
  EXPECT_EQ(duePortMapVersion(status, 4), 5U);
  EXPECT_FALSE(duePortMapVersion(status, 5));
  EXPECT_FALSE(duePortMapVersion(status, 6));
}

TEST(XactConfig, IsPostedAgainOnlyWithTheVerySameVectors) {
  const auto requests = Mox::make<XactConfigApp>(AppId::appSubIntfSm);
  const Bridging::VlanId vlan(10);
  const auto ports = BitVector::BitVectorIs(32);
  const auto request = requests->xactConfigIs(vlan, ports, ports, nullptr, nullptr, false);
  EXPECT_EQ(request->cmdRingEnqueueVersion(), ~U64{0});
  EXPECT_EQ(requests->xactConfigIs(vlan, ports, ports, nullptr, nullptr, false), request);
  // The clone has equal bits but is another object: an existing request is matched by the identity
  // of its vectors, not by their contents.
  EXPECT_RAISES(requests->xactConfigIs(vlan, ports, ports->clone(), nullptr, nullptr, true),
                Mox::NameInUseException,
                testing::HasSubstr("attribute _portEgressBitVector has a different value of "));
}

TEST(LagMapIdPool, ReusesAReleasedIdLastAndNamesItByItsLastHolderUntilThen) {
  LagMapIdPool pool;
  for (int id = 0; id < 3; ++id) pool.freeLagMapIdEnq(LagMapId(id));
  const Fabra::IntfId first("Po1");
  // Ids leave from the front and return to the back: once 0 has gone to Po1 and come back, the
  // order is 1, 2, 0.
  pool.release(pool.allocate(first), /*owed=*/false);
  EXPECT_TRUE(pool.lagIntfIdToMappedId(first).isNull());
  EXPECT_EQ(pool.allocate(Fabra::IntfId("Po2")), LagMapId(1));
  EXPECT_EQ(pool.allocate(Fabra::IntfId("Po3")), LagMapId(2));
  // Release ends the lookup from interface to id, but the id goes on naming Po1 until Po4 takes
  // it.
  EXPECT_EQ(pool.lagOf(LagMapId(0)), first);
  const Fabra::IntfId fourth("Po4");
  EXPECT_EQ(pool.allocate(fourth), LagMapId(0));
  EXPECT_EQ(pool.lagOf(LagMapId(0)), fourth);
  EXPECT_TRUE(pool.allocate(Fabra::IntfId("Po5")).isNull());
  EXPECT_RAISES(LagMapId(1153), Mox::RangeException,
                "LagMapId::value < LagMapId::min or > LagMapId::null not allowed");
}

TEST(LagMapIdPool, HandsOutAnIdUnderWhichAFlushIsOwedOnlyOnceItHasSettled) {
  LagMapIdPool pool;
  for (int id = 0; id < 2; ++id) pool.freeLagMapIdEnq(LagMapId(id));
  const Fabra::IntfId first("Po1");
  pool.release(pool.allocate(first), /*owed=*/true);
  // An id with a flush owed counts as free but not as ready, so allocation gives out 1 and then
  // null although 0 is free.
  EXPECT_EQ(pool.freeLagMapIds(), 2U);
  EXPECT_EQ(pool.readyLagMapIds(), 1U);

  EXPECT_EQ(pool.allocate(Fabra::IntfId("Po2")), LagMapId(1));
  EXPECT_TRUE(pool.allocate(Fabra::IntfId("Po3")).isNull());
  EXPECT_EQ(pool.lagOf(LagMapId(0)), first);

  EXPECT_TRUE(pool.doMarkSettled(LagMapId(0)));
  EXPECT_FALSE(pool.doMarkSettled(LagMapId(0)));
  EXPECT_EQ(pool.allocate(Fabra::IntfId("Po3")), LagMapId(0));
  EXPECT_EQ(pool.readyLagMapIds(), 0U);

  // The one that it names may have it back at once.
  pool.release(LagMapId(0), /*owed=*/true);
  pool.release(LagMapId(1), /*owed=*/true);
  // Po2 skips both the wait and the order: 0 was released earlier, but it names Po3, while 1 still
  // names Po2. Taking 1 back ends its settling, so one of the two remains.
  EXPECT_EQ(pool.allocate(Fabra::IntfId("Po2")), LagMapId(1));
  EXPECT_EQ(pool.settlings(), 1U);
}

}  // namespace
}  // namespace Hardware::KelpTopo
