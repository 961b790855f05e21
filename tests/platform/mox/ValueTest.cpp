/*
 * These tests drive the value layer through its text forms: an enumeration and two records are
 * read from and written to strings, and an entity is created and called by name alone. Painter
 * exposes itself and its one operation through moxExpose, so a call has to find the object, find
 * the operation, convert each string to a parameter type and then run paint. The result is left in
 * a field that the last test reads back.
 */
#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Mox.h"
#include "mox/Operations.h"
#include "support/Checks.h"

namespace Sample {

// Numbers continue from the last one given, so red is 0, green 3 and blue 4, with a gap at 1 and
// 2.
MOX_ENUM(Colour, U8, red, green = 3, blue);

struct Limits : Mox::ConstantsRecord<Limits> {
  using ConstantsRecord::ConstantsRecord;
};

struct Painter : Mox::Entity {
  using Entity::Entity;

  void paint(Bridging::VlanId vlan, Fabra::IntfId intf, Colour colour, U16 coats) {
    painted = Mox::join({vlan, " ", intf, " ", colour, " ", coats});
  }
  void moxExpose(Mox::Operations& operations) override {
    operations.object("painter", this);
    operations.operation("paint", this, &Painter::paint);
  }

  std::string painted;
};

namespace {

using Mox::RangeException;
using Mox::ValueText;

TEST(Enumeration, ConvertsBetweenNumbersAndNames) {
  EXPECT_EQ(ColourInstance(4), Colour::blue);
  EXPECT_EQ(valueToStrep(ColourInstance("green")), "'green'");
  // The plain cast makes no check, unlike ColourInstance, so a number without a name must still
  // print.
  EXPECT_EQ(stringValue(Colour(7)), "Colour(7)");
  EXPECT_RAISES(ColourInstance(1), RangeException, "Colour");
  EXPECT_RAISES(ColourInstance("Red"), RangeException, "Colour");

  std::string_view text = " 'blue' red";
  Colour colour{};
  // Parsing moves the view past what it read, here the blank and the quoted name, and leaves the
  // rest for the next reader.
  sequenceToValue(text, &colour);
  EXPECT_EQ(colour, Colour::blue);
  EXPECT_EQ(text, " red");
}

TEST(ValueRecord, IsReadFromItsGenericTextAndKeepsItsRange) {
  using Bridging::VlanId;
  EXPECT_EQ(VlanId(ValueText{"Value('Bridging::VlanId', **{ 'value' : 10 })"}), VlanId(10));
  EXPECT_EQ(Limits(ValueText{" Value ( 'Sample::Limits' , ** { } ) "}), Limits());
  // Cut to sixteen bits, 65537 would be 1 and in range, so the check has to see the full number.
  EXPECT_RAISES(VlanId(65537), RangeException, "VlanId::value < 1 or > 4094 not allowed");
  EXPECT_RAISES(VlanId(ValueText{"Value('Bridging::VlanId', **{'value': 0})"}), RangeException,
                "VlanId::value < 1 or > 4094 not allowed");
  EXPECT_RAISES(Limits(ValueText{"Value('Sample::Limits', **{'size': 1})"}), RangeException,
                "Limits has no such attribute: size");
  EXPECT_RAISES(Limits(ValueText{"Value('Sample::Limits', **{"}), RangeException,
                "premature end of value type Limits");
}

TEST(Operations, CreatesAndCallsByNameAndRefusesWhatDoesNotFit) {
  const auto registration = Mox::TypeRegistration::of<Painter>();
  const Mox::Ptr<Mox::Entity> root = Mox::newInstance("Sample::Painter", "p");
  const auto call = [&](const char* object, const char* operation,
                        const std::vector<std::string>& arguments) {
    Mox::Operations::call(*root, object, operation, arguments);
  };
  call("painter", "paint", {"10", "Et3/1", "blue", "2"});

  EXPECT_RAISES(Mox::newInstance("Sample::Plumber", ""), RangeException,
                "no such type: Sample::Plumber");
  EXPECT_RAISES(call("plumber", "paint", {}), RangeException, "no such object: plumber");
  EXPECT_RAISES(call("painter", "weld", {}), RangeException, "painter has no such operation: weld");
  EXPECT_RAISES(call("painter", "paint", {"10"}), RangeException,
                "paint takes 4 argument(s), not 1");
  EXPECT_RAISES(call("painter", "paint", {"1x", "Et1", "red", "1"}), RangeException,
                "not a number: 1x");
  EXPECT_RAISES(call("painter", "paint", {"1", "Et1", "red", "65536"}), RangeException,
                "out of range: 65536");
  // Checked after the refused calls, so it also shows that none of them reached paint.
  EXPECT_EQ(dynamic_cast<Painter&>(*root).painted, "10 Ethernet3/1 blue 2");
}

}  // namespace
}  // namespace Sample
