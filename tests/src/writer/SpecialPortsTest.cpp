/*
 * Tests what becomes of a port that is tagged for a reason of its own, as a mirror destination, a
 * virtual cable or a recirculation port, while clients ask for VLAN memberships. A role adds the
 * port to the egress tag table, and its withdrawal removes only tags that nobody else wants. A
 * tagged member with a mirror or cable role is also held out of the ingress and egress member
 * tables. When such a conflict comes or goes, a completion for VLAN none asks the main client to
 * post again, and membership follows from that new request.
 */
#include "src/writer/Writer.h"

namespace Hardware::KelpTopo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr SpId port = 5;

/// One of the three reasons for which `port` is tagged in VLAN 10 whatever the clients ask.
struct EveryRole : Writer, testing::WithParamInterface<std::string> {
  void role(const std::string& name, bool add) {
    if (name == "mirror") mirror(port, add);
    if (name == "vCable") vCable(port, 10, add);
    // No call removes a single recirculation port, so withdrawal raises the port map's version
    // with an empty list.
    if (name == "recirc") recircPorts(add ? Ports{port} : Ports{});
  }
  void role(bool add) { role(GetParam(), add); }
};
INSTANTIATE_TEST_SUITE_P(Writer, EveryRole, testing::Values("mirror", "vCable", "recirc"));

TEST_P(EveryRole, TagsItsPortUntilItIsWithdrawn) {
  role(true);
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port));
  post(10, {.members = {1, port}, .tagged = {1}});
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(1, port));
  // A cable tags VLAN 10 alone, while the other two roles tag VLANs 1 to 4094, so the client's
  // VLAN 10 adds no entry to theirs.
  EXPECT_EQ(chips().entries(0, Table::epniTx).size(), GetParam() == "vCable" ? 1U : 4094U);

  role(false);
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(1));
  EXPECT_EQ(chips().entries(0, Table::epniTx).size(), 1U);
  EXPECT_THAT(chips().entries(1, Table::epniTx), IsEmpty());
}

TEST_P(EveryRole, LeavesTheTagThatAClientWants) {
  post(10, {.members = {port}, .tagged = {port}}, subIntfApp);
  role(true);
  role(false);
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port));
  // A mirror or recirculation role reached VLAN 11 too, and has to take its tag from there while
  // it leaves the client's in VLAN 10.
  EXPECT_THAT(onChip(Table::epniTx, 11), IsEmpty());
}

TEST_P(EveryRole, LeavesTheTagThatAnotherRoleWants) {
  for (const std::string other : {"mirror", "vCable", "recirc"}) {
    if (other == GetParam()) continue;
    role(true);
    role(other, true);
    role(false);
    EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port)) << other;
    role(other, false);
    EXPECT_THAT(onChip(Table::epniTx, 10), IsEmpty()) << other;
  }
}

TEST_P(EveryRole, WithdrawnDuringTheReplayLeavesATrunkThatIsYetToBeReplayed) {
  post(10, {.members = {port}, .tagged = {port}});
  role(true);
  start();
  role(true);
  // The new writer has not been given the client's request yet, so the tag on the chip may belong
  // to a client still to be replayed and must survive. After the replay, tags that nobody claimed,
  // such as a mirror's in VLAN 11, have to be gone.
  role(false);
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port));

  post(10, {.members = {port}, .tagged = {port}});
  replayDone();
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port));
  EXPECT_THAT(onChip(Table::epniTx, 11), IsEmpty());
}

TEST_F(Writer, LeavesOutTheTaggedMembersWithARoleAloneAndSaysWhichInTheCompletion) {
  mirror(port, true);
  vCable(6, 10, true);
  vCable(7, 20, true);
  settle();
  // Port 7 is a virtual cable of another VLAN, and port 1 an untagged member.
  post(10, {.members = {1, port, 6, 7, 130}, .tagged = {port, 6, 7}});
  post(20, {.members = {1, port}});
  settle();
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1, 7));
  EXPECT_THAT(onChip(Table::egqVsi, 10), ElementsAre(1, 7));
  // Port 130 is port 2 of the second FAP, as each FAP has 128 ids, and no role was given to a port
  // there.
  EXPECT_THAT(onChip(Table::ihpVlan, 10, 1), ElementsAre(2));
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port, 6, 7));
  EXPECT_THAT(onChip(Table::ihpVlan, 20), ElementsAre(1, port));
  EXPECT_EQ(heldOut(), (std::map<U16, Ports>{{10, {port, 6}}}));
  post(10, {.members = {1, port, 6, 7, 130}, .tagged = {port, 6, 7}, .verify = true});
  EXPECT_THAT(takeVlansToAskAgain(), IsEmpty());

  // Another client's tag counts as well. The main client is asked to post again, and hears.
  post(20, {.members = {port}, .tagged = {port}}, subIntfApp);
  settle();
  EXPECT_THAT(onChip(Table::ihpVlan, 20), ElementsAre(1));
  EXPECT_EQ(heldOut(subIntfApp), (std::map<U16, Ports>{{20, {port}}}));
  EXPECT_EQ(completed().back(), 0);
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(20)));
  post(20, {.members = {1, port}});
  EXPECT_EQ(heldOut(), (std::map<U16, Ports>{{10, {port, 6}}, {20, {port}}}));

  // So is it for each VLAN that a role leaves out of step.
  mirror(port, false);
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(10), Bridging::VlanId(20)));
  vCable(6, 10, false);
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(10)));
  // Withdrawal alone changes no membership: ports 5 and 6 stay out until VLAN 10 is posted again.
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1, 7));
  post(10, {.members = {1, port, 6, 7, 130}, .tagged = {port, 6, 7}});
  post(20, {.members = {1, port}});
  post(20, {.members = {port}}, subIntfApp);
  settle();
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1, port, 6, 7));
  EXPECT_THAT(onChip(Table::ihpVlan, 20), ElementsAre(1, port));
  EXPECT_THAT(heldOut(), IsEmpty());
  EXPECT_THAT(takeVlansToAskAgain(), IsEmpty());

  mirror(port, true);
  // VLAN 20 is not named, since its clients now ask for the port without a tag.
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(10)));
}

TEST_F(Writer, ARoleFindsItsPortATaggedMemberWhereTheMergedRequestsMakeItOne) {
  // What the three clients ask of the port in each VLAN, and whether that makes a tagged member.
  const struct {
    U16 vlan;
    Request main, subIntf, mapping;
    bool taggedMember;
  } vlans[] = {
      {10, {.members = {port}, .tagged = {port}}, {}, {}, true},
      {11, {.members = {port}}, {.tagged = {port}}, {}, true},
      {12, {.tagged = {port}}, {}, {.members = {port}}, true},
      {13, {.members = {port}}, {}, {}, false},
      {14, {.members = {1}}, {.tagged = {port}}, {}, false},
      {15, {.members = {port}, .tagged = {port}}, {.excluded = {port}}, {}, false},
  };
  std::vector<Bridging::VlanId> taggedIn;
  std::map<U16, Ports> heldOutOf;
  for (const auto& [vlan, main, subIntf, mapping, taggedMember] : vlans) {
    post(vlan, main);
    post(vlan, subIntf, subIntfApp);
    post(vlan, mapping, mappingApp);
    // In VLANs 13 to 15 the port is untagged, no member, or excluded, so only 10, 11 and 12 are
    // expected below.
    if (!taggedMember) continue;
    taggedIn.emplace_back(vlan);
    heldOutOf[vlan] = {port};
  }
  settle();
  mirror(port, true);
  EXPECT_EQ(takeVlansToAskAgain(), taggedIn);

  // Once the writer holds the port out of those, as the whole merge says, a second role of the
  // port leaves every VLAN in step.
  for (const auto& [vlan, main, subIntf, mapping, taggedMember] : vlans) post(vlan, main);
  settle();
  EXPECT_EQ(heldOut(), heldOutOf);
  for (const auto& [vlan, main, subIntf, mapping, taggedMember] : vlans) {
    vCable(port, vlan, true);
    EXPECT_THAT(takeVlansToAskAgain(), IsEmpty()) << vlan;
  }

  // An exclusion keeps the port out of the egress entry too, but it is no longer a tagged member.
  post(10, {.excluded = {port}}, mappingApp);
  settle();
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(10)));
  // The mirror still stands, but the exclusion has ended the conflict and the main client has not
  // posted since, so it is asked once more.
  vCable(port, 10, false);
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(10)));
}

TEST_F(Writer, AConflictMayComeAndGoWhileItsVlanIsInFlight) {
  mirror(port, true);
  settle();
  post(10, {.members = {port}, .tagged = {port}});
  board.holdRing();
  mirror(port, false);
  post(10, {.members = {1, port}, .tagged = {port}});
  mirror(port, true);
  // Apart from the client's own repost of a dirty request, nothing is posted after this. The final
  // entry must not leave the port out because of a role that came and went while commands waited
  // on the ring.
  mirror(port, false);
  board.releaseRing();
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1, port));
}

TEST_F(Writer, AnotherClientThatExcludesTheIngressOfAPortLeftOutDoesNotLetItBackIntoTheEgress) {
  mirror(port, true);
  settle();
  post(10, {.members = {1, port}, .tagged = {port}});
  settle();
  EXPECT_EQ(heldOut(), (std::map<U16, Ports>{{10, {port}}}));

  // Without the conflict the port may come back, but only as the main client has it again.
  post(10, {.excluded = {port}}, mappingApp);
  settle();
  EXPECT_THAT(onChip(Table::egqVsi, 10), ElementsAre(1));
  EXPECT_THAT(takeVlansToAskAgain(), ElementsAre(Bridging::VlanId(10)));
  post(10, {.members = {1, port}, .tagged = {port}});
  settle();
  // The exclusion acts on the ingress alone here: the new request brings port 5 back into the
  // egress entry only.
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1));
  EXPECT_THAT(onChip(Table::egqVsi, 10), ElementsAre(1, port));
  EXPECT_THAT(heldOut(), IsEmpty());
}

TEST_F(Writer, AVlanThatLeavesAPortOutIsWrittenOnTheRingAndCompletesWhenThatLands) {
  post(10, {.members = {1, 2}});
  mirror(port, true);
  settle();
  board.holdRing();
  post(10, {.members = {1, port}, .tagged = {port}});
  settle();
  // The single 10 belongs to the first request. The second stays open while its command waits on
  // the ring, and the chip keeps ports 1 and 2.
  EXPECT_THAT(completed(), ElementsAre(10));
  EXPECT_THAT(chips().ports(0, Table::ihpVlan, 10), ElementsAre(1, 2));

  board.releaseRing();
  settle();
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1));
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(port));
  EXPECT_THAT(completed(), ElementsAre(10, 10));
  EXPECT_THAT(heldOut(), (std::map<U16, Ports>{{10, {port}}}));
}

TEST_F(Writer, TheMainClientHearsOnceOfWithdrawalsThatCompleteTogether) {
  mirror(port, true);
  vCable(6, 10, true);
  settle();
  board.holdRing();
  mirror(port, false);
  vCable(6, 10, false);
  settle();
  // Adding the roles gave the main client no completion, so the list is empty until the
  // withdrawals land. Then one completion for VLAN none, recorded as 0, covers both.
  EXPECT_THAT(completed(), IsEmpty());
  board.releaseRing();
  settle();
  EXPECT_THAT(completed(), ElementsAre(0));
}

TEST_F(Writer, ACompletionForVlanNoneThatTheMainClientHasNotTakenGathersTheVlansToAskAgain) {
  post(10, {.members = {6}, .tagged = {6}});
  post(20, {.members = {7}, .tagged = {7}});
  settle();
  // The main client stops listening, and its completions wait.
  clients[mainApp] = nullptr;
  // With the client gone nothing takes the first completion, so the second cable has to add VLAN
  // 20 to it. Helpers that go through the main client can't be used from here on, as its entry is
  // null.
  vCable(6, 10, true);
  vCable(7, 20, true);
  const XactStatus* const waiting = writer->xactStatusAppDir()->xactStatusApp(mainApp)->xactStatus(
      Bridging::VlanIdOrAnyOrNone::none());
  ASSERT_TRUE(waiting);
  EXPECT_THAT(waiting->vlansToAskAgain(), ElementsAre(Bridging::VlanId(10), Bridging::VlanId(20)));
}

TEST_F(Writer, AVirtualCableOfAnEarlierRunCanBeWithdrawn) {
  vCable(port, 10, true);
  start();
  replayDone();
  // This writer was never told of the cable, so it has to clear a tag that its predecessor set.
  vCable(port, 10, false);
  EXPECT_THAT(onChip(Table::epniTx, 10), IsEmpty());
}

TEST_F(Writer, AMuxIdThatIsNoVlanChangesNothing) {
  // A mux id of 0 is ignored without an error, while `recircPortIndex` raises one. The fixture
  // reset the write counters, so zero covers both calls and the empty request.
  vCable(port, 0, true);
  EXPECT_THROW(vCable(port, TopoSchanSm::recircPortIndex, true), Mox::RangeException);
  post(10, {});
  EXPECT_EQ(vlanTableWrites(), 0U);
}

TEST_F(Writer, RecirculationPortsMaySwapShareAndLeavePlaces) {
  const std::pair<Ports, Ports> versions[] = {{{1, 2}, {1, 2}}, {{2, 1}, {1, 2}}, {{3, 3}, {3}},
                                              {{3}, {3}},       {{4, 3}, {3, 4}}, {{3}, {3}}};
  for (const auto& [places, tagged] : versions) {
    // The position in the list is the recirculation port's number. From {3} to {4, 3}, number 0
    // moves to port 4 while number 1 takes port 3, which must end up tagged although number 0 has
    // left it. After {3, 3}, dropping one of the two sharers must keep the tag.
    recircPorts(places);
    EXPECT_EQ(onChip(Table::epniTx, 4094), tagged);
  }
}

TEST_F(Writer, ARecirculationPortThatIsTaggedAlreadyEnqueuesNothing) {
  mirror(port, true);
  const U64 version = writer->cmdRingConfig()->enqueueVersion();
  // The mirror already wants port 5 tagged in VLANs 1 to 4094, so the second role has no entry to
  // change.
  recircPorts({port});
  EXPECT_EQ(writer->cmdRingConfig()->enqueueVersion(), version);
}

TEST_F(Writer, AVersionWaitsForThePortMapToBeValid) {
  box->portMapValidIs(false);
  recircPorts({port});
  EXPECT_EQ(vlanTableWrites(), 0U);
  // No new version is raised here: validity alone must make the writer take up the one that
  // waited.
  box->portMapValidIs(true);
  EXPECT_THAT(onChip(Table::epniTx, 1), ElementsAre(port));
}

TEST_F(AradWriter, ARecirculationPortBeyondItsFapTagsNoPortOfTheNext) {
  // System port ids run on from one FAP to the next, so a place of 40, simply added to the first
  // FAP's base, could name a port of the second Arad.
  recircPorts({40});
  post(10, {});
  EXPECT_EQ(vlanTableWrites(), 0U);
}

TEST_F(MixedWriter, RecirculationPortsOfPetrasAndEmptySlotsAreIgnored) {
  recircPorts({port}, SimTest::petraFap);
  recircPorts({port}, SimTest::emptySlot);
  post(10, {});
  // The counter is made anew with each writer, so zero covers its start and replay as well as
  // these ports.
  EXPECT_EQ(writer->kelpTopoMiscStats()->numSchanCmds(), 0U);
}

}  // namespace
}  // namespace Hardware::KelpTopo
