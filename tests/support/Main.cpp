// Every test starts on virtual time, and fails if a handler raises an error that it didn't expect.
#include <sys/resource.h>

#include "mox/EventLoop.h"
#include "support/Checks.h"

namespace {

class Housekeeping : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { Mox::activityManager().useVirtualTime(); }

  void OnTestEnd(const testing::TestInfo&) override {
    EXPECT_EQ(Support::takeHandlerError(), "") << "a handler raised an error";
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Death tests shouldn't leave core files.
  const rlimit noCore{};
  setrlimit(RLIMIT_CORE, &noCore);

  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new Housekeeping);
  return RUN_ALL_TESTS();
}
