#include "mox/Slots.h"

namespace Mox {

void throwArgumentDiffers(std::string_view names, size_t index, const String8& given,
                          const String8& current) {
  for (; index > 0; --index) names.remove_prefix(names.find(',') + 1);
  throwNameInUseException(
      join({"Reinstantiating the pointer interface where constructor parameter attribute _",
            readToken(names), " has a different value of ", given, " than the current value of ",
            current, " not allowed"}));
}

void throwNullParameter(const PtrInterface& owner, const Attribute& attribute) {
  throwRangeException(join({"null _", attribute.name, " parameter to mutator for ",
                            typeName(typeid(owner)), "::", attribute.name, " not allowed\""}));
}

ObjectSlot::~ObjectSlot() {
  if (object_) abandon(*object_);
}

Ptr<PtrInterface> ObjectSlot::put(Ptr<PtrInterface> object) {
  Ptr<PtrInterface> replaced = std::exchange(object_, std::move(object));
  if (replaced) retire(*replaced);
  if (object_) adopt(*object_);
  return replaced;
}

void ObjectSlot::switchAll(Switch operation, bool value) {
  // The operation may drop the slot's own reference.
  if (const Ptr<PtrInterface> object = object_) (*object.*operation)(value);
}

}  // namespace Mox
