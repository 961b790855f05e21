/*
 * Follows a request from a directory entry to the reply on its socket: the state machine over the
 * directory hands the command to a callback, which passes the socket and a Reply to a ReplySender.
 * The LargeReply tests leave the directory out and give the sender 4000 deferred pieces, so that
 * pacing, stalls, hang-ups and errors show in how many pieces have been produced and how many are
 * still held. Time moves through the activity manager, so stall limits pass without real waiting.
 */
#include <memory>

#include "agentcommand/ReplySender.h"
#include "support/Checks.h"
#include "support/Requester.h"

namespace Agent {
namespace {

using Support::Requester;

MOX_TRACE_FACILITY("ChannelTest");

struct Echo : AgentCommandCallback {
  Echo() : AgentCommandCallback("", "Echo::") {}

  void handleCommand(U32 socket, Mox::String8 command) override {
    Reply reply;
    reply.add(command);
    // The new FileDescriptor takes over the socket number, so the socket's lifetime follows that
    // object from here on.
    sender->send(Mox::make<Mox::FileDescriptor>(static_cast<int>(socket)), std::move(reply));
  }

  Mox::Ptr<ReplySender> sender = Mox::make<ReplySender>(Mox::activityManager().clock(), moxTrace);
};

TEST(CommandChannel, RequestWaitsForTheCallbackUnlessItIsWithdrawn) {
  const auto dir = Mox::make<Mox::Dir>();
  const Requester withdrawn(*dir, "never");
  // No state machine exists yet, so emptying the directory withdraws the request unanswered, and
  // its requester reads an end without text.
  dir->entityDelAll();
  EXPECT_EQ(withdrawn.read(), "");

  const Requester early(*dir, "one");
  // Made without a callback on purpose: the request already in the directory must stay open until
  // a callback is set, and then be answered.
  const auto sm = Mox::make<AgentCommandRequestDirSm>(dir);
  EXPECT_EQ(early.read(), "<still open>");
  sm->agentCommandCallbackIs(Mox::make<Echo>());
  EXPECT_EQ(early.read(), "one");
  EXPECT_EQ(Requester(*dir, "two").read(), "two");
  EXPECT_EQ(dir->entitys(), 0U);
}

/// A reply far larger than any socket buffer, on a blocking socket with the default buffer.
struct LargeReply : testing::Test {
  static constexpr int pieces = 4000;
  // The number is padded with blanks to 3000 characters, so the 4000 pieces make 12,000,000 bytes.
  static std::string piece(int number) { return Mox::format("%3000d", number); }

  LargeReply() {
    Reply reply;
    for (int i = 0; i < pieces; ++i) {
      // The closure copies `held` but reaches the other members through `this`, so a test can
      // still set `failingPiece` after the constructor has sent the reply.
      reply.addDeferred([this, i, held = held] {
        if (i == failingPiece) Mox::throwRangeException("bad piece");
        ++spelledOut;
        return piece(i);
      });
    }
    sender->send(Mox::make<Mox::FileDescriptor>(requester.agentEnd), std::move(reply));
  }

  static std::string whole() {
    std::string text;
    for (int i = 0; i < pieces; ++i) text += piece(i);
    return text;
  }
  static void pause(Mox::Seconds duration) { Mox::activityManager().advance(duration); }

  Requester requester;
  Mox::Ptr<ReplySender> sender = Mox::make<ReplySender>(Mox::activityManager().clock(), moxTrace);
  /// Each piece that the sender still holds holds this too.
  const std::shared_ptr<int> held = std::make_shared<int>();
  int spelledOut = 0;
  int failingPiece = -1;
};

TEST_F(LargeReply, WaitsForARequesterThatPausesAndThenArrivesWhole) {
  std::string taken;
  for (int pauses = 0; pauses < 3; ++pauses) {
    // Three such pauses together exceed the limit, but the reading between them starts the wait
    // afresh, so the sender must not hang up.
    pause(ReplySender::stallLimit - 0.5);
    taken += requester.take(50'000);
  }
  // Only 150,000 bytes, or 50 pieces, were taken; a low count shows that pieces are spelled out as
  // the socket drains, not all at once.
  EXPECT_LT(spelledOut, pieces / 2);

  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
  EXPECT_TRUE(taken + requester.read(7001) == whole());
  EXPECT_EQ(sender->sockets(), 0U);
}

TEST_F(LargeReply, IsCutShortAndDroppedWhenTheRequesterStopsReading) {
  const Support::TraceCapture traces("ChannelTest");
  const std::string taken = requester.take(50'000);
  // The 50,000 bytes taken count as progress at the first look, so the hang-up comes only after a
  // second full limit.
  pause(ReplySender::stallLimit);
  EXPECT_EQ(sender->sockets(), 1U) << "it has read since the last look";
  EXPECT_THAT(traces.texts, testing::IsEmpty());
  pause(ReplySender::stallLimit);
  EXPECT_EQ(sender->sockets(), 0U);
  EXPECT_THAT(traces.texts, testing::ElementsAre(testing::MatchesRegex(
                                "Hanging up on socket [0-9]+: nothing read for 10 seconds, "
                                "[0-9]+ bytes of the reply sent")));
  // Just the fixture's own pointer is left, so the closures of the unsent pieces have been
  // destroyed.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_LT(spelledOut, pieces / 2);

  const std::string rest = requester.read();
  // What did arrive must be an unbroken beginning of the reply.
  EXPECT_TRUE(whole().starts_with(taken + rest));
  EXPECT_LT(taken.size() + rest.size(), whole().size());
}

TEST_F(LargeReply, IsDroppedWhenTheRequesterHangsUp) {
  requester.hangUp();
  Mox::activityManager().runTurn();
  EXPECT_EQ(sender->sockets(), 0U);
}

TEST_F(LargeReply, EndsWithACloseAfterAnError) {
  // The last piece fails, long after the sending began, so the requester must see a close instead
  // of waiting for the rest.
  failingPiece = pieces - 1;
  EXPECT_FALSE(requester.read().ends_with("<still open>"));
  EXPECT_THAT(Support::takeHandlerError(), testing::HasSubstr("bad piece"));
}

}  // namespace
}  // namespace Agent
